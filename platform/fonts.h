#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// Face names the program asks for that Linux doesn't have map to their metric twins: "Times New
// Roman" to Liberation Serif, "MS Sans Serif" and "MS Serif" to a sans and a serif face. Called
// once at start-up (and by tests that draw).
void InstallFontSubstitutions();

// The 8-point "MS Sans Serif" font every dialog uses.
QFont DialogFont();

// Light grey (192, 192, 192) background with black text, as every dialog and message box has.
inline const QColor kDialogGrey(192, 192, 192);
void ApplyDialogColors(QWidget* pWidget);

// A 0x00BBGGRR colour of the record files as a QColor, and back.
QColor ColorFromRef(quint32 cr);
quint32 ColorToRef(const QColor& color);
