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
// ground around dark fields would be neither theme. Either way its texts stay readable.
inline const QColor kDialogGrey(192, 192, 192);
void ApplyDialogColors(QWidget* pWidget);
// The ground of a box that paints its own texts inside a dialog: the dialog grey under a light
// theme, the palette's window colour under a dark one.
QColor DialogGround(const QPalette& pal);
// The pale yellow ground of a notice and its text; under a dark theme a dark amber of the same
// hue with the palette's own text.
QColor NoticeGroundColor(const QPalette& pal);
QColor NoticeTextColor(const QPalette& pal);

// True when the palette's window colour is dark (a dark desktop theme).
bool IsDarkPalette(const QPalette& pal);

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it, from
// 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// The contrast that text needs to be read comfortably, and the least that a disabled control's
// text keeps so that it is still seen.
inline constexpr double kReadableContrast = 4.5;
inline constexpr double kDisabledContrast = 3.0;
// The colour itself when it keeps dRatio against the background, else the nearest colour of the
// same hue, lighter on a dark background and darker on a light one, that does.
QColor ReadableTextColor(const QColor& wanted, const QColor& background, double dRatio = kReadableContrast);

// The palette with each text colour readable against the ground it is drawn on: enabled and
// inactive texts at kReadableContrast, disabled ones (greyed buttons, dimmed panes) at
// kDisabledContrast. Colours that already do are kept.
QPalette ReadablePalette(const QPalette& pal);
// Keeps the application's palette readable, now and whenever the desktop's theme or a caller
// changes it. Run once, by InitPlatform.
void InstallReadablePalette();

// A 0x00BBGGRR colour of the record files as a QColor, and back.
QColor ColorFromRef(quint32 cr);
quint32 ColorToRef(const QColor& color);
