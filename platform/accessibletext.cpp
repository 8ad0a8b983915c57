/*
 * Answers a screen reader's questions about line edits, spin boxes and text edits, reading the
 * widget at each question. TextFieldAccessible picks the interface by the widget's type. A
 * question for the character, word or line at an offset goes through the class's Piece, which
 * turns -2 into the cursor's place, to FindTextPiece, which cuts the text at a list of piece
 * starts. Those come from the text alone, or for a text edit's lines and paragraphs from its
 * document. A spin box hands its text questions to a line edit interface of its own. Offsets count
 * QString units, and an end is one past the last.
 */
#include "platform/accessibletext.h"

#include <algorithm>
#include <memory>

#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QValidator>

namespace {

// The boundaries the finder gives, less 0 and the end; for words only those where a word begins
// or ends, so that a run of spaces and signs is one piece.
QList<int> FinderStarts(const QString& strText, QTextBoundaryFinder::BoundaryType type, bool bItemsOnly)
{
    QList<int> starts;
    const qsizetype nLength = strText.size();
    // An empty text has no starts at all; FindTextPiece then answers the piece at offset 0 with an
    // empty one from 0 to 0.
    if (nLength == 0)
        return starts;
    // The first piece starts at 0 even where the text begins with a space and no word starts
    // there.
    starts.append(0);
    QTextBoundaryFinder finder(type, strText);
    // Each step goes at least one place on, and the end stops it.
    for (qsizetype nAt = finder.toNextBoundary(); nAt > 0 && nAt < nLength; nAt = finder.toNextBoundary()) {
        const QTextBoundaryFinder::BoundaryReasons reasons = finder.boundaryReasons();
        // In "ab, cd" the finder stops at 2, 3 and 4. Between the comma and the space, at 3, no
        // word begins or ends, so the starts are 0, 2 and 4 and ", " is one piece.
        if (bItemsOnly && !(reasons & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)))
            continue;
        starts.append(static_cast<int>(nAt));
    }
    return starts;
}

// Tells whether an offset at the very end of the text still lies in the last piece. A cursor after
// the last letter is still on the last line, but it is past the last character, word and sentence.
bool EndsInLastPiece(QAccessible::TextBoundaryType boundary)
{
    return boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary ||
        boundary == QAccessible::NoBoundary;
}

// Copies the range to the caller's two places, which must not be null, and hands the piece on so
// that its text can be taken in the same expression.
TextPiece Answer(const TextPiece& piece, int* pStart, int* pEnd)
{
    *pStart = piece.nStart;
    *pEnd = piece.nEnd;
    return piece;
}

// A line edit's text, selection and cursor, each passed to the QLineEdit itself. It serves as the
// interface of a line edit and, inside CAccessibleSpinBox, as the reader of a spin box's text.
class CAccessibleLineEdit : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit CAccessibleLineEdit(QLineEdit* pEdit) : QAccessibleWidget(pEdit, QAccessible::EditableText)
    {
        // Objects connected to these signals are reported as controlled by the edit. The names
        // must be those of signals the widget has.
        addControllingSignal(QStringLiteral("textChanged(QString)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QString text(QAccessible::Text t) const override
    {
        QString str;
        // A password is told as one asterisk a character, "abc" as "***". With NoEcho the string
        // stays empty, as the edit itself shows nothing.
        if (t == QAccessible::Value) {
            if (Edit()->echoMode() == QLineEdit::Normal)
                str = Edit()->text();
            else if (Edit()->echoMode() != QLineEdit::NoEcho)
                str = QString(Edit()->text().size(), QLatin1Char('*'));
        }
        // Names and descriptions come this way too: str is filled for the value alone, and
        // whatever is left empty goes to the base class.
        return str.isEmpty() ? QAccessibleWidget::text(t) : str;
    }

    void setText(QAccessible::Text t, const QString& str) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, str);
            return;
        }
        QString strNew = str;
        int nPos = 0;
        // The validator gets a copy it may change, and the changed copy is what is set. A text
        // that is only a possible beginning of a valid one (Intermediate) is refused like an
        // invalid one.
        if (const QValidator* pValidator = Edit()->validator();
            pValidator && pValidator->validate(strNew, nPos) != QValidator::Acceptable)
            return;
        Edit()->setText(strNew);
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        if (Edit()->isReadOnly())
            st.readOnly = true;
        else
            st.editable = true;
        // Each echo mode but Normal counts as a password, the same test that keeps the text and
        // its pieces from being told.
        if (Edit()->echoMode() != QLineEdit::Normal)
            st.passwordEdit = true;
        st.selectableText = true;
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast is needed because the result is a void pointer: each base class lies at its own
        // address inside the object, and a plain "this" would be read as the wrong type.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int nSelection, int* pStart, int* pEnd) const override
    {
        *pStart = *pEnd = 0;
        // A line edit has at most one selection, numbered 0. Another number, or no selection,
        // leaves the range at 0 and 0.
        if (nSelection != 0 || !Edit()->hasSelectedText())
            return;
        *pStart = Edit()->selectionStart();
        *pEnd = *pStart + static_cast<int>(Edit()->selectedText().size());
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    // Replaces the present selection, as the edit can't hold a second one.
    void addSelection(int nStart, int nEnd) override { setSelection(0, nStart, nEnd); }
    void removeSelection(int nSelection) override
    {
        if (nSelection == 0)
            Edit()->deselect();
    }
    void setSelection(int nSelection, int nStart, int nEnd) override
    {
        // The edit takes a length, not an end. A reversed range gives a negative one, which
        // selects backwards: from 5 to 2 is a length of -3 and leaves the cursor at 2.
        if (nSelection == 0)
            Edit()->setSelection(nStart, nEnd - nStart);
    }

    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int nPosition) override { Edit()->setCursorPosition(nPosition); }

    QString text(int nStart, int nEnd) const override
    {
        // A reversed range has to stop here: from 3 to 2 would ask mid for a length of -1, which
        // means the rest of the text. For a hidden text the empty answer also makes characterRect
        // return an empty rectangle.
        if (nStart > nEnd || Edit()->echoMode() != QLineEdit::Normal)
            return {};
        return Edit()->text().mid(nStart, nEnd - nStart);
    }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }

    QRect characterRect(int nOffset) const override
    {
        // At the end of the text there is no character to measure, and the answer is an empty
        // rectangle.
        const QString strChar = text(nOffset, nOffset + 1);
        if (strChar.isEmpty())
            return {};
        // Measured from the cursor, which the edit places itself (margins, alignment, scrolling).
        const QLineEdit* pEdit = Edit();
        const QRect cursor = pEdit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics metrics(pEdit->font());
        const QString strShown = pEdit->displayText();
        // The cursor's x, plus the width of the text before the character, less the width of the
        // text before the cursor. With letters 7 pixels wide, the cursor at offset 4 and x 30, the
        // character at offset 2 is at 30 + 14 - 28 = 16.
        const int nX = cursor.x() + metrics.horizontalAdvance(strShown.left(nOffset)) -
            metrics.horizontalAdvance(strShown.left(pEdit->cursorPosition()));
        const QRect rect(nX, cursor.y(), metrics.horizontalAdvance(strChar), metrics.height());
        // From the edit's coordinates to the screen's, in which the accessibility interfaces
        // speak.
        return rect.translated(pEdit->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        // The answer is the nearest cursor position, so a point beside the text still gives an
        // offset.
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int nStart, int nEnd) override
    {
        // The edit scrolls to follow its cursor. The end comes first and the start last, so that
        // the start is in view when the range is wider than the edit; the cursor stays at the
        // start.
        Edit()->setCursorPosition(nEnd);
        Edit()->setCursorPosition(nStart);
    }
    // A line edit has no formatting by character: the answer is empty, with an empty range at the
    // offset.
    QString attributes(int nOffset, int* pStart, int* pEnd) const override
    {
        *pStart = *pEnd = nOffset;
        return {};
    }

    QString textBeforeOffset(int nOffset, QAccessible::TextBoundaryType boundary, int* pStart, int* pEnd) const override
    {
        return Piece(nOffset, boundary, PieceWhere::Before, pStart, pEnd);
    }
    QString textAtOffset(int nOffset, QAccessible::TextBoundaryType boundary, int* pStart, int* pEnd) const override
    {
        return Piece(nOffset, boundary, PieceWhere::At, pStart, pEnd);
    }
    QString textAfterOffset(int nOffset, QAccessible::TextBoundaryType boundary, int* pStart, int* pEnd) const override
    {
        return Piece(nOffset, boundary, PieceWhere::After, pStart, pEnd);
    }

    // The edits below build the whole new text and set it, which moves the cursor to the end and
    // clears the undo history. The range becomes a start and a count: deleting 1 to 3 from "abcd"
    // removes two characters and leaves "ad".
    void deleteText(int nStart, int nEnd) override { Edit()->setText(Edit()->text().remove(nStart, nEnd - nStart)); }
    void insertText(int nOffset, const QString& str) override { Edit()->setText(Edit()->text().insert(nOffset, str)); }
    void replaceText(int nStart, int nEnd, const QString& str) override
    {
        Edit()->setText(Edit()->text().replace(nStart, nEnd - nStart, str));
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(object()); }

    QString Piece(int nOffset, QAccessible::TextBoundaryType boundary, PieceWhere where, int* pStart, int* pEnd) const
    {
        // A hidden text (a password) tells nothing of its pieces.
        if (Edit()->echoMode() != QLineEdit::Normal)
            return Answer({}, pStart, pEnd).strText;
        // -2 is the cursor, by the accessibility interfaces' convention.
        if (nOffset == -2)
            nOffset = cursorPosition();
        // An offset of -1, the end of the text, is left as it is here; FindTextPiece resolves it.
        return Answer(FindTextPiece(Edit()->text(), boundary, nOffset, where), pStart, pEnd).strText;
    }
};

// A spin box's text is its line edit's, read through an interface of its own (as Qt's spin box
// does, so the edit does not show as a child of its own).
class CAccessibleSpinBox : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    // The signal's signature depends on the kind of box. Another kind, such as a date edit,
    // registers none.
    explicit CAccessibleSpinBox(QAbstractSpinBox* pBox) : QAccessibleWidget(pBox, QAccessible::SpinBox)
    {
        if (qobject_cast<QSpinBox*>(pBox))
            addControllingSignal(QStringLiteral("valueChanged(int)"));
        else if (qobject_cast<QDoubleSpinBox*>(pBox))
            addControllingSignal(QStringLiteral("valueChanged(double)"));
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        // The value in the box's own number format, without prefix or suffix: 2.5 with two
        // decimals and the suffix " kg" is told as "2.50" where the locale uses a point. Other
        // boxes tell their text as shown, suffix included.
        if (const auto* pDouble = qobject_cast<const QDoubleSpinBox*>(Box()))
            return pDouble->textFromValue(pDouble->value());
        return Box()->text();
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        // The text interfaces are offered only when the box has a line edit. The text methods
        // below rely on this and use Edit() without a test of their own.
        if (Edit() && t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (Edit() && t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The value and its limits are read as properties by name, since QAbstractSpinBox has no value
    // of its own and the integer and decimal boxes hold different types. A property the box lacks
    // reads as an invalid QVariant.
    QVariant currentValue() const override { return Box()->property("value"); }
    void setCurrentValue(const QVariant& value) override { Box()->setProperty("value", value); }
    QVariant maximumValue() const override { return Box()->property("maximum"); }
    QVariant minimumValue() const override { return Box()->property("minimum"); }
    QVariant minimumStepSize() const override { return Box()->property("singleStep"); }

    // From here on the line edit interface answers. Its offsets count the edit's whole text, so a
    // prefix or suffix counts too.
    void selection(int nSelection, int* pStart, int* pEnd) const override
    {
        Edit()->selection(nSelection, pStart, pEnd);
    }
    int selectionCount() const override { return Edit()->selectionCount(); }
    void addSelection(int nStart, int nEnd) override { Edit()->addSelection(nStart, nEnd); }
    void removeSelection(int nSelection) override { Edit()->removeSelection(nSelection); }
    void setSelection(int nSelection, int nStart, int nEnd) override { Edit()->setSelection(nSelection, nStart, nEnd); }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int nPosition) override { Edit()->setCursorPosition(nPosition); }
    QString text(int nStart, int nEnd) const override { return Edit()->text(nStart, nEnd); }
    int characterCount() const override { return Edit()->characterCount(); }
    QRect characterRect(int nOffset) const override { return Edit()->characterRect(nOffset); }
    int offsetAtPoint(const QPoint& point) const override { return Edit()->offsetAtPoint(point); }
    void scrollToSubstring(int nStart, int nEnd) override { Edit()->scrollToSubstring(nStart, nEnd); }
    QString attributes(int nOffset, int* pStart, int* pEnd) const override
    {
        return Edit()->attributes(nOffset, pStart, pEnd);
    }
    QString textBeforeOffset(int nOffset, QAccessible::TextBoundaryType boundary, int* pStart, int* pEnd) const override
    {
        return Edit()->textBeforeOffset(nOffset, boundary, pStart, pEnd);
    }
    QString textAtOffset(int nOffset, QAccessible::TextBoundaryType boundary, int* pStart, int* pEnd) const override
    {
        return Edit()->textAtOffset(nOffset, boundary, pStart, pEnd);
    }
    QString textAfterOffset(int nOffset, QAccessible::TextBoundaryType boundary, int* pStart, int* pEnd) const override
    {
        return Edit()->textAfterOffset(nOffset, boundary, pStart, pEnd);
    }
    void deleteText(int nStart, int nEnd) override { Edit()->deleteText(nStart, nEnd); }
    void insertText(int nOffset, const QString& str) override { Edit()->insertText(nOffset, str); }
    void replaceText(int nStart, int nEnd, const QString& str) override { Edit()->replaceText(nStart, nEnd, str); }

private:
    QAbstractSpinBox* Box() const { return static_cast<QAbstractSpinBox*>(object()); }

    // Made at the first question and never put in Qt's cache: Qt's spin box does the same.
    CAccessibleLineEdit* Edit() const
    {
        // Only direct children are searched, and no name is asked for. While none is found the
        // pointer stays null and the next call searches again; once found, the interface is kept,
        // which relies on the box keeping the same line edit.
        if (!m_pEdit) {
            if (auto* pEdit = Box()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
                m_pEdit = std::make_unique<CAccessibleLineEdit>(pEdit);
        }
        return m_pEdit.get();
    }

    // Mutable because the const questions make it on first use. It is owned here, as no cache will
    // delete it.
    mutable std::unique_ptr<CAccessibleLineEdit> m_pEdit;
};

// A text edit's text is its document's, one place a character, each paragraph ended by a line
// feed; its lines are as the edit lays them out.
class CAccessibleTextEdit : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    // The widget must be a QPlainTextEdit or a QTextEdit: the private helpers try the first and
    // cast to the second without a check.
    CAccessibleTextEdit(QAbstractScrollArea* pEdit, QAccessible::Role role) : QAccessibleWidget(pEdit, role) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? Document()->toPlainText() : QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& str) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, str);
            return;
        }
        // A read-only edit keeps its text; a name or description, handled above, can still be set.
        if (ReadOnly())
            return;
        // The two kinds differ in more than the call: QTextEdit::setText guesses the format, so a
        // string that looks like HTML is shown as rich text, while the plain edit shows it letter
        // by letter.
        if (auto* pPlain = qobject_cast<QPlainTextEdit*>(object()))
            pPlain->setPlainText(str);
        else if (auto* pRich = qobject_cast<QTextEdit*>(object()))
            pRich->setText(str);
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.multiLine = true;
        if (ReadOnly())
            st.readOnly = true;
        else
            st.editable = true;
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int nSelection, int* pStart, int* pEnd) const override
    {
        *pStart = *pEnd = 0;
        // The start is the smaller position whichever way the user selected: an anchor at 8 and a
        // cursor at 3 give 3 to 8.
        const QTextCursor cursor = Cursor();
        if (nSelection != 0 || !cursor.hasSelection())
            return;
        *pStart = cursor.selectionStart();
        *pEnd = cursor.selectionEnd();
    }
    int selectionCount() const override { return Cursor().hasSelection() ? 1 : 0; }
    void addSelection(int nStart, int nEnd) override { setSelection(0, nStart, nEnd); }
    void removeSelection(int nSelection) override
    {
        if (nSelection != 0)
            return;
        // Cursor() gives a copy. Clearing the selection in it changes nothing on the screen until
        // SetCursor hands it back.
        QTextCursor cursor = Cursor();
        cursor.clearSelection();
        SetCursor(cursor);
    }
    void setSelection(int nSelection, int nStart, int nEnd) override
    {
        if (nSelection != 0)
            return;
        QTextCursor cursor = Cursor();
        // The first call places the anchor and the second moves only the cursor, so the cursor
        // ends at nEnd and a reversed range is selected too.
        cursor.setPosition(Clamped(nStart));
        cursor.setPosition(Clamped(nEnd), QTextCursor::KeepAnchor);
        SetCursor(cursor);
    }

    int cursorPosition() const override { return Cursor().position(); }
    void setCursorPosition(int nPosition) override
    {
        QTextCursor cursor = Cursor();
        cursor.setPosition(Clamped(nPosition));
        SetCursor(cursor);
    }

    QString text(int nStart, int nEnd) const override
    {
        if (nStart > nEnd)
            return {};
        // The plain text has one line feed for each paragraph's end, so an offset into it is also
        // a position in the document. The whole text is built at each call, as it is in
        // characterCount, which makes loops over single characters costly in a long document.
        return Document()->toPlainText().mid(nStart, nEnd - nStart);
    }
    int characterCount() const override { return static_cast<int>(Document()->toPlainText().size()); }

    QRect characterRect(int nOffset) const override
    {
        const QString strChar = text(nOffset, nOffset + 1);
        if (strChar.isEmpty() || nOffset < 0)
            return {};
        QTextCursor cursor(Document());
        cursor.setPosition(nOffset);
        QRect rect = CursorRect(cursor);
        // A cursor's format is that of the character before it, so it has to step past the
        // character to get that character's font. The cursor rectangle taken before the step gives
        // the place and height, and only the width is measured.
        cursor.setPosition(nOffset + 1);
        const QFontMetrics metrics(cursor.charFormat().font());
        rect.setWidth(metrics.horizontalAdvance(strChar));
        // Cursor rectangles are relative to the viewport, not to the edit with its frame, so the
        // viewport does the mapping.
        return rect.translated(Viewport()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint at = Viewport()->mapFromGlobal(point);
        if (auto* pPlain = qobject_cast<QPlainTextEdit*>(object()))
            return pPlain->cursorForPosition(at).position();
        return static_cast<QTextEdit*>(object())->cursorForPosition(at).position();
    }
    void scrollToSubstring(int nStart, int nEnd) override
    {
        // Brought into view without moving the cursor: a rich text edit scrolls by pixels.
        auto* pRich = qobject_cast<QTextEdit*>(object());
        if (!pRich)
            return;
        QTextCursor cursor(Document());
        cursor.setPosition(Clamped(nStart));
        const QRect first = pRich->cursorRect(cursor);
        cursor.setPosition(Clamped(nEnd));
        const QRect last = pRich->cursorRect(cursor);
        QScrollBar* pBar = pRich->verticalScrollBar();
        // A start above the view has a negative top, which scrolls back: the bar at 100 and a top
        // of -30 give 70.
        if (first.top() < 0)
            pBar->setValue(pBar->value() + first.top());
        else if (last.bottom() > Viewport()->height())
            pBar->setValue(pBar->value() + std::min(first.top(), last.bottom() - Viewport()->height()));
    }

    // The font of the run of like characters the offset is in.
    QString attributes(int nOffset, int* pStart, int* pEnd) const override
    {
        *pStart = *pEnd = -1;
        // Outside the text the range stays -1 and -1, with no attributes.
        if (nOffset < 0 || nOffset >= characterCount())
            return {};
        const QTextBlock block = Document()->findBlock(nOffset);
        *pStart = *pEnd = nOffset;
        // The paragraph's own format is the answer where no fragment holds the offset, as at the
        // line feed that ends a paragraph; the range is then empty at the offset.
        QTextCharFormat format = block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The fragment gives both the font and the range, so a reader can go on from the
            // range's end to the next run instead of asking for each character.
            if (fragment.contains(nOffset)) {
                *pStart = fragment.position();
                *pEnd = fragment.position() + fragment.length();
                format = fragment.charFormat();
                break;
            }
        }
        const QFont font = format.font();
        QString str = QStringLiteral("font-family:\"%1\";").arg(font.family());
        // A font sized in pixels has a point size of -1, and its size is left out. A bold 10 point
        // font gives a family, then "font-size:10pt;font-weight:bold;".
        if (font.pointSizeF() > 0)
            str += QStringLiteral("font-size:%1pt;").arg(font.pointSizeF());
        if (font.bold())
            str += QStringLiteral("font-weight:bold;");
        if (font.italic())
            str += QStringLiteral("font-style:italic;");
        return str;
    }

    QString textBeforeOffset(int nOffset, QAccessible::TextBoundaryType boundary, int* pStart, int* pEnd) const override
    {
        return Piece(nOffset, boundary, PieceWhere::Before, pStart, pEnd);
    }
    QString textAtOffset(int nOffset, QAccessible::TextBoundaryType boundary, int* pStart, int* pEnd) const override
    {
        return Piece(nOffset, boundary, PieceWhere::At, pStart, pEnd);
    }
    QString textAfterOffset(int nOffset, QAccessible::TextBoundaryType boundary, int* pStart, int* pEnd) const override
    {
        return Piece(nOffset, boundary, PieceWhere::After, pStart, pEnd);
    }

    void deleteText(int nStart, int nEnd) override
    {
        // The three edits work through a cursor of their own on the document, so the user's
        // selection is not used for them, and they join the document's undo history.
        QTextCursor cursor = Selecting(nStart, nEnd);
        cursor.removeSelectedText();
    }
    void insertText(int nOffset, const QString& str) override
    {
        // Equal ends select nothing, so the text is inserted and nothing is replaced.
        QTextCursor cursor = Selecting(nOffset, nOffset);
        cursor.insertText(str);
    }
    void replaceText(int nStart, int nEnd, const QString& str) override
    {
        QTextCursor cursor = Selecting(nStart, nEnd);
        // Inserting over a selection removes it first, which makes this a replacement.
        cursor.insertText(str);
    }

private:
    // The plain and the rich edit share no base class with a document or a cursor, so this helper
    // and those after it ask for the type each time.
    QTextDocument* Document() const
    {
        if (auto* pPlain = qobject_cast<QPlainTextEdit*>(object()))
            return pPlain->document();
        return static_cast<QTextEdit*>(object())->document();
    }
    QTextCursor Cursor() const
    {
        if (auto* pPlain = qobject_cast<QPlainTextEdit*>(object()))
            return pPlain->textCursor();
        return static_cast<QTextEdit*>(object())->textCursor();
    }
    void SetCursor(const QTextCursor& cursor)
    {
        if (auto* pPlain = qobject_cast<QPlainTextEdit*>(object()))
            pPlain->setTextCursor(cursor);
        else
            static_cast<QTextEdit*>(object())->setTextCursor(cursor);
    }
    QRect CursorRect(const QTextCursor& cursor) const
    {
        if (auto* pPlain = qobject_cast<QPlainTextEdit*>(object()))
            return pPlain->cursorRect(cursor);
        return static_cast<QTextEdit*>(object())->cursorRect(cursor);
    }
    bool ReadOnly() const
    {
        if (auto* pPlain = qobject_cast<QPlainTextEdit*>(object()))
            return pPlain->isReadOnly();
        return static_cast<QTextEdit*>(object())->isReadOnly();
    }
    QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(object())->viewport(); }
    // Keeps a reader's position within 0 and the text's length, which are all places a cursor can
    // take; QTextCursor refuses a position outside the document.
    int Clamped(int nPosition) const { return std::clamp(nPosition, 0, characterCount()); }
    // A cursor over the range that is not the edit's own: nothing is seen to be selected. Both
    // ends are clamped, so a range past the end shrinks to what there is.
    QTextCursor Selecting(int nStart, int nEnd) const
    {
        QTextCursor cursor(Document());
        cursor.setPosition(Clamped(nStart));
        cursor.setPosition(Clamped(nEnd), QTextCursor::KeepAnchor);
        return cursor;
    }

    // Lines as laid out (a paragraph that is not laid out yet is one line), paragraphs as the
    // document's blocks.
    QList<int> LineStarts(bool bParagraphs) const
    {
        QList<int> starts;
        for (QTextBlock block = Document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* pLayout = block.layout();
            // Paragraphs need no layout. A block without laid out lines is added as one line, so
            // its text is not joined to the line before it.
            if (bParagraphs || !pLayout || pLayout->lineCount() == 0) {
                starts.append(block.position());
                continue;
            }
            // A line's start is counted within its paragraph. A paragraph at position 10 whose
            // second line starts after 7 characters gives 10 and 17.
            for (int i = 0; i < pLayout->lineCount(); ++i)
                starts.append(block.position() + pLayout->lineAt(i).textStart());
        }
        // FindTextPiece looks up an offset among ascending starts, and without a start at 0 the
        // first offsets would lie in no piece.
        if (starts.isEmpty() || starts.front() != 0)
            starts.prepend(0);
        return starts;
    }

    QString Piece(int nOffset, QAccessible::TextBoundaryType boundary, PieceWhere where, int* pStart, int* pEnd) const
    {
        if (nOffset == -2)
            nOffset = cursorPosition();
        const QString strText = Document()->toPlainText();
        // Only lines and paragraphs depend on the document; the other pieces are found in the text
        // alone. The true says that a cursor at the end of the text is still on its last line.
        if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary)
            return Answer(FindTextPiece(strText, LineStarts(boundary == QAccessible::ParagraphBoundary), true, nOffset,
                                        where),
                          pStart, pEnd)
                .strText;
        return Answer(FindTextPiece(strText, boundary, nOffset, where), pStart, pEnd).strText;
    }
};

}  // namespace

// The starts are in ascending order and begin with 0. The list is empty only for the characters,
// words or sentences of an empty text.
QList<int> PieceStarts(const QString& strText, QAccessible::TextBoundaryType boundary)
{
    switch (boundary) {
    // Graphemes, not QString units: a letter with a combining mark, or a sign that takes two
    // units, is one piece and is read as one.
    case QAccessible::CharBoundary: return FinderStarts(strText, QTextBoundaryFinder::Grapheme, false);
    case QAccessible::WordBoundary: return FinderStarts(strText, QTextBoundaryFinder::Word, true);
    case QAccessible::SentenceBoundary: return FinderStarts(strText, QTextBoundaryFinder::Sentence, false);
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary: {
        // A line ends after its line feed; a text that ends with one has an empty last line.
        QList<int> starts{0};
        // In "ab\ncd\n" the starts are 0, 3 and 6. The text is 6 long, so the last line runs from
        // 6 to 6 and is empty.
        for (qsizetype nAt = strText.indexOf(QLatin1Char('\n')); nAt >= 0;
             nAt = strText.indexOf(QLatin1Char('\n'), nAt + 1))
            starts.append(static_cast<int>(nAt + 1));
        return starts;
    }
    case QAccessible::NoBoundary: return {0};
    }
    // Reached only by a value outside the enumeration; the whole text is then one piece, as with
    // NoBoundary.
    return {0};
}

TextPiece FindTextPiece(const QString& strText, QAccessible::TextBoundaryType boundary, int nOffset, PieceWhere where)
{
    // Here the pieces come from the text alone. A caller that knows the lines as laid out uses the
    // overload below with its own starts.
    return FindTextPiece(strText, PieceStarts(strText, boundary), EndsInLastPiece(boundary), nOffset, where);
}

TextPiece FindTextPiece(const QString& strText, const QList<int>& starts, bool bEndInLastPiece, int nOffset,
                        PieceWhere where)
{
    const int nLength = static_cast<int>(strText.size());
    // An offset of -1 stands for the end of the text. The cursor's -2 must be resolved by the
    // caller; it is turned away below like any offset outside the text.
    if (nOffset == -1)
        nOffset = nLength;
    if (nOffset < 0 || nOffset > nLength)
        return {};
    const int nPieces = static_cast<int>(starts.size());
    // The piece the offset lies in; at the end, one past the last unless the end belongs to it.
    int nAt = static_cast<int>(std::upper_bound(starts.begin(), starts.end(), nOffset) - starts.begin()) - 1;
    // In "ab cd" the words start at 0, 2 and 3. Offset 2 gives index 1, the space. Offset 5 is the
    // end and gives index 3, one past the last, so the piece before it is "cd", 3 to 5. An empty
    // list of starts gives index 0, also one past the last.
    if (nAt < 0 || (nOffset == nLength && !bEndInLastPiece))
        nAt = nPieces;
    const int nPiece = where == PieceWhere::Before ? nAt - 1 : where == PieceWhere::After ? nAt + 1 : nAt;
    if (nPiece < 0 || nPiece >= nPieces) {
        // At the end of the text the piece there is empty but has a place, the text's length.
        // Before the first piece and after the last there is none, and a default piece is
        // returned.
        if (where == PieceWhere::At)
            return {QString(), nLength, nLength};
        return {};
    }
    // The starts may come from a layout and not from strText, so both ends are held within the
    // text and the end never falls before the start.
    const int nStart = std::clamp(static_cast<int>(starts[nPiece]), 0, nLength);
    // A piece runs to the start of the next, so pieces meet without gaps and a line keeps its line
    // feed.
    const int nEnd = nPiece + 1 < nPieces ? std::clamp(static_cast<int>(starts[nPiece + 1]), nStart, nLength) : nLength;
    return {strText.mid(nStart, nEnd - nStart), nStart, nEnd};
}

// Picks the interface by type, for ProgramFactory. The caller takes over the new object.
QAccessibleInterface* TextFieldAccessible(QObject* pObject)
{
    if (auto* pEdit = qobject_cast<QLineEdit*>(pObject))
        return new CAccessibleLineEdit(pEdit);
    // Tested by the common base class, so date and time edits come here as well as number boxes.
    if (auto* pBox = qobject_cast<QAbstractSpinBox*>(pObject))
        return new CAccessibleSpinBox(pBox);
    if (auto* pPlain = qobject_cast<QPlainTextEdit*>(pObject))
        return new CAccessibleTextEdit(pPlain, QAccessible::EditableText);
    // A browser is read, not edited: the role Qt gives it.
    if (auto* pBrowser = qobject_cast<QTextBrowser*>(pObject))
        return new CAccessibleTextEdit(pBrowser, QAccessible::StaticText);
    // Must come after the browser, which is a QTextEdit too: tested first, this would give a
    // browser the role of editable text.
    if (auto* pRich = qobject_cast<QTextEdit*>(pObject))
        return new CAccessibleTextEdit(pRich, QAccessible::EditableText);
    // Null for any other object, so that ProgramFactory goes on to ask for a list's interface.
    return nullptr;
}
