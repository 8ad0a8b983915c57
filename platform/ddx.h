#pragma once

#include <optional>

#include <QString>

class QLineEdit;
class QWidget;

// Data exchange of edit fields. Each check that fails shows its refusal in a box captioned with
// the application's title and the field's accessible name (DdxCaption), gives the field the
// focus with its text selected, and returns nothing: the caller keeps the dialog open.

// The texts of the refusals, in the caller's words. Placeholders are %1, %2.
struct DdxTexts {
    QString strAppTitle;
    QString strFieldCaption;      // %1 the application's title, %2 the field's name
    QString strEnterInteger;      // shown without an icon
    QString strIntegerBetween;    // %1 the least, %2 the greatest
    QString strNoMoreCharacters;  // %1 the limit
    QString strNoMoreBytes;       // %1 the limit, %2 the bytes the text takes
};

// The field's value as an integer in [nMin, nMax] (blanks around the number are allowed).
std::optional<int> DdxInt(QWidget* pDialog, QLineEdit* pEdit, int nMin, int nMax, const DdxTexts& texts);
// The field's text when it holds at most nMaxChars characters (UTF-8 bytes, see DdxCharCount);
// the refusal of a text with letters beyond plain English counts in bytes (strNoMoreBytes).
std::optional<QString> DdxText(QWidget* pDialog, QLineEdit* pEdit, int nMaxChars, const DdxTexts& texts);
// A text the dialog took from pField and prepared for storing, when it holds at most nMaxChars.
std::optional<QString> DdxText(QWidget* pDialog, QWidget* pField, const QString& text, int nMaxChars,
                               const DdxTexts& texts);

// Refuses a field: shows the message, focuses the field and selects its text.
// "Quorvel - Time is, hours"; "Quorvel" for a field without a name.
QString DdxCaption(const QWidget* pField, const DdxTexts& texts);
void DdxFail(QWidget* pDialog, QWidget* pField, const QString& strMessage, const DdxTexts& texts,
             bool bWarningIcon = true);

// The number of characters the data exchange counts in a text: its UTF-8 bytes, the units the
// record fields hold (the same as characters for plain ASCII).
int DdxCharCount(const QString& text);
