#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

class QAccessibleInterface;
class QObject;

// What a screen reader reads of a text field, piece by piece: the character, word, sentence, line
// or paragraph at, before or after an offset. Qt's own answer loops for ever when asked for the
// word or sentence at the end of a line edit's text, and so does a spin box, which asks its line
// edit, and a text edit's answers before the start and past the end are wrong; these answers never
// call Qt's.

// A piece of a text and where it lies in it; none is an empty text at -1, -1.
struct TextPiece {
    QString strText;
    int nStart = -1;
    int nEnd = -1;

    bool operator==(const TextPiece&) const = default;
};

enum class PieceWhere { Before, At, After };

// Where the pieces of a text begin, in rising order, the first at 0: characters as the user sees
// them, words and the runs of spaces and signs between them, sentences with the spaces after
// them; one line (a line edit has no other), and the text as a whole. An empty text has no
// characters, words or sentences, and one empty line.
QList<int> PieceStarts(const QString& strText, QAccessible::TextBoundaryType boundary);

// The piece at an offset, or the one before or after it; -1 is the end of the text. At the end
// of the text no character, word or sentence begins: the piece at it is empty, at the end, and
// the one before it is the last. A line goes on to the end of the text, so the end is in the last
// line. An offset outside the text has no piece at all.
TextPiece FindTextPiece(const QString& strText, QAccessible::TextBoundaryType boundary, int nOffset, PieceWhere where);
// The same over pieces given by their starts (a text edit's lines as they are laid out).
TextPiece FindTextPiece(const QString& strText, const QList<int>& starts, bool bEndInLastPiece, int nOffset,
                        PieceWhere where);

// The program's own accessible interface for a text field of the toolkit (a line edit, a spin
// box, a plain or rich text edit, a browser), or null for any other object.
QAccessibleInterface* TextFieldAccessible(QObject* pObject);
