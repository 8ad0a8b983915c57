#pragma once

#include <optional>

#include <QString>

class QLineEdit;
class QWidget;

// Data exchange of edit fields. Each check that fails shows its refusal in a box captioned with
// the application's title and the field's accessible name (DdxCaption), gives the field the
// focus with its text selected, and returns nothing: the caller keeps the dialog open.
// The refusals (resources/messages.h): kEnterInteger (no icon), kEnterIntegerBetween and
// kEnterNoMoreCharacters (warning icon).

// The field's value as an integer in [nMin, nMax] (blanks around the number are allowed).
std::optional<int> DdxInt(QWidget* pDialog, QLineEdit* pEdit, int nMin, int nMax);
// The field's text when it holds at most nMaxChars characters (UTF-8 bytes, see DdxCharCount);
// the refusal of a text with letters beyond plain English counts in bytes (kEnterNoMoreBytes).
std::optional<QString> DdxText(QWidget* pDialog, QLineEdit* pEdit, int nMaxChars);
// A text the dialog took from pField and prepared for storing, when it holds at most nMaxChars.
std::optional<QString> DdxText(QWidget* pDialog, QWidget* pField, const QString& text, int nMaxChars);

// Refuses a field: shows the message, focuses the field and selects its text.
// "Quorvel - Time is, hours"; "Quorvel" for a field without a name.
QString DdxCaption(const QWidget* pField);
void DdxFail(QWidget* pDialog, QWidget* pField, const QString& strMessage, bool bWarningIcon = true);

// The number of characters the data exchange counts in a text: its UTF-8 bytes, the units the
// record fields hold (the same as characters for plain ASCII).
int DdxCharCount(const QString& text);
