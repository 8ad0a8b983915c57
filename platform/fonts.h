#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// Face names the program asks for that Linux doesn't have map to their metric twins: "Times New
// Roman" to Liberation Serif, "MS Sans Serif" and "MS Serif" to a sans and a serif face. Run once,
// by InitPlatform.
void InstallFontSubstitutions();

// The 8-point "MS Sans Serif" font every dialog uses.
QFont DialogFont();

// Light grey (192, 192, 192) background with black text, as every dialog and message box has
// under a light desktop theme. Under a dark one the dialog keeps the palette's colours: a grey
// ground around dark fields would be neither theme.
inline const QColor kDialogGrey(192, 192, 192);
void ApplyDialogColors(QWidget* pWidget);

// True when the palette's window colour is dark (a dark desktop theme).
bool IsDarkPalette(const QPalette& pal);

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it, from
// 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// The contrast that text needs to be read comfortably.
inline constexpr double kReadableContrast = 4.5;
// The colour itself when it keeps kReadableContrast against the background, else the nearest
// colour of the same hue, lighter on a dark background and darker on a light one, that does.
QColor ReadableTextColor(const QColor& wanted, const QColor& background);

// A 0x00BBGGRR colour of the record files as a QColor, and back.
QColor ColorFromRef(quint32 cr);
quint32 ColorToRef(const QColor& color);
