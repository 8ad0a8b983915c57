#pragma once

#include <QRgb>

// The font dialog of the clock windows: the system's font page and a colour list.

inline constexpr const char* kFontDialogCaption = "Font";
inline constexpr const char* kColorLabel = "&Color:";
inline constexpr const char* kOtherColor = "Other...";
inline constexpr const char* kCustomColor = "Custom (%1, %2, %3)";
// What a screen reader calls the colour list and the font page's three lists.
inline constexpr const char* kColorListName = "Color";
inline constexpr const char* kFontListNames[] = {"Font list", "Font style list", "Size list"};

struct NamedColor {
    const char* pName;
    QRgb rgb;
};

// The sixteen colours of the system's font dialog, in its order.
inline constexpr NamedColor kFontDialogColors[] = {
    {"Black", qRgb(0, 0, 0)},       {"Maroon", qRgb(128, 0, 0)},    {"Green", qRgb(0, 128, 0)},
    {"Olive", qRgb(128, 128, 0)},   {"Navy", qRgb(0, 0, 128)},      {"Purple", qRgb(128, 0, 128)},
    {"Teal", qRgb(0, 128, 128)},    {"Gray", qRgb(128, 128, 128)},  {"Silver", qRgb(192, 192, 192)},
    {"Red", qRgb(255, 0, 0)},       {"Lime", qRgb(0, 255, 0)},      {"Yellow", qRgb(255, 255, 0)},
    {"Blue", qRgb(0, 0, 255)},      {"Fuchsia", qRgb(255, 0, 255)}, {"Aqua", qRgb(0, 255, 255)},
    {"White", qRgb(255, 255, 255)},
};
