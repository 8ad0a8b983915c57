// What a screen reader reads of a text field piece by piece: every boundary, at, before and after
// every kind of offset, answered (a loop for ever fails by the test's time-out) and right.

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>

#include "platform/accessibility.h"
#include "platform/accessibletext.h"
#include "platform/simplecombo.h"

// Checks how a text is cut into pieces on two levels. A table of cases calls FindTextPiece() on
// bare strings, with no widget; the other tests build real fields, fetch their text interface and
// put the same kind of question through Ask(). Both levels answer with a TextPiece: the text, its
// start and its exclusive end, where -1 and -1 mean that there is no such piece, while an empty
// piece with equal places is a real answer. The accessibility interfaces must be installed before
// a field is queried. The two declarations here let the enums travel through QTest's data columns.
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(PieceWhere)

namespace {

// The loop over questions in everyFieldAnswersEveryQuestion() runs through this list, so a
// boundary left out of it would go unasked there.
const QAccessible::TextBoundaryType kBoundaries[] = {QAccessible::CharBoundary,     QAccessible::WordBoundary,
                                                     QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                                                     QAccessible::LineBoundary,     QAccessible::NoBoundary};
const PieceWhere kWheres[] = {PieceWhere::Before, PieceWhere::At, PieceWhere::After};

// Used just in failure messages. The switch has no default, so a compiler can warn of an
// enumerator without a case; the "?" serves a value outside the enum.
const char* BoundaryName(QAccessible::TextBoundaryType boundary)
{
    switch (boundary) {
    case QAccessible::CharBoundary: return "char";
    case QAccessible::WordBoundary: return "word";
    case QAccessible::SentenceBoundary: return "sentence";
    case QAccessible::ParagraphBoundary: return "paragraph";
    case QAccessible::LineBoundary: return "line";
    case QAccessible::NoBoundary: return "none";
    }
    return "?";
}

const char* WhereName(PieceWhere where)
{
    return where == PieceWhere::Before ? "before" : where == PieceWhere::At ? "at" : "after";
}

// Folds Qt's three calls into one, so that tests can loop over the direction. The offset goes
// through untouched, with -1 for the end and -2 for the cursor left to the interface to work out.
// The interface fills start and end through the pointers.
TextPiece Ask(QAccessibleTextInterface* pText, int nOffset, QAccessible::TextBoundaryType boundary, PieceWhere where)
{
    TextPiece piece;
    switch (where) {
    case PieceWhere::Before:
        piece.strText = pText->textBeforeOffset(nOffset, boundary, &piece.nStart, &piece.nEnd);
        break;
    case PieceWhere::At: piece.strText = pText->textAtOffset(nOffset, boundary, &piece.nStart, &piece.nEnd); break;
    case PieceWhere::After:
        piece.strText = pText->textAfterOffset(nOffset, boundary, &piece.nStart, &piece.nEnd);
        break;
    }
    return piece;
}

// A field of each kind the program's windows have, showing a text, and its accessible text.
struct Field {
    // Owns the whole field; deleting it deletes the inner edit as well.
    std::unique_ptr<QWidget> pWidget;
    // The widget that holds the text: the field itself, or an edit inside it. It isn't owned, so
    // it is valid just as long as pWidget lives.
    QWidget* pTextWidget = nullptr;
};

// Builds the field, gives it the text and shows it. The kind has to be one of the six names below,
// since the widget shown at the end exists only when a branch has made it.
Field MakeField(const QString& kind, const QString& strText)
{
    Field field;
    if (kind == QLatin1String("line edit")) {
        auto* pEdit = new QLineEdit(strText);
        field.pWidget.reset(pEdit);
        field.pTextWidget = pEdit;
    } else if (kind == QLatin1String("drop-down list")) {
        auto* pCombo = new QComboBox;
        // Has to come before the text is set: a list that isn't editable has no line edit, so
        // there would be nothing to write to and nothing to return.
        pCombo->setEditable(true);
        pCombo->setEditText(strText);
        field.pWidget.reset(pCombo);
        field.pTextWidget = pCombo->lineEdit();
    } else if (kind == QLatin1String("simple list")) {
        auto* pCombo = new CSimpleComboBox;
        // The text goes straight into the edit, with no entries in the list, so what is read back
        // comes from the edit.
        pCombo->Edit()->setText(strText);
        field.pWidget.reset(pCombo);
        field.pTextWidget = pCombo->Edit();
    } else if (kind == QLatin1String("plain text edit")) {
        auto* pEdit = new QPlainTextEdit(strText);
        field.pWidget.reset(pEdit);
        field.pTextWidget = pEdit;
    } else if (kind == QLatin1String("browser")) {
        auto* pBrowser = new QTextBrowser;
        pBrowser->setPlainText(strText);
        field.pWidget.reset(pBrowser);
        field.pTextWidget = pBrowser;
    } else if (kind == QLatin1String("spin box")) {
        // The colour dialog's numbers; at its least value a spin box shows any text.
        auto* pSpin = new QSpinBox;
        // A new spin box stands at 0, which is also its minimum, so the special text shows at
        // once. An empty one turns the feature off, and the box shows "0" instead.
        pSpin->setSpecialValueText(strText);
        field.pWidget.reset(pSpin);
        field.pTextWidget = pSpin;
    }
    field.pWidget->show();
    return field;
}

}  // namespace

class TestAccessibleText : public QObject {
    Q_OBJECT

private slots:
    // Must precede the first query, because Qt goes on using the interface it made for a widget at
    // that time.
    void initTestCase() { InstallAccessibility(); }

    // Each row: a text, a boundary, an offset, where the piece lies from it, the piece.
    void pieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
        QTest::addColumn<int>("offset");
        QTest::addColumn<PieceWhere>("where");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // Texts are decoded from UTF-8 before use, so offsets count QChars and not bytes: the "ã"
        // in "São" is two bytes but one place. The values are streamed in the order of the columns
        // above.
        auto row = [](const char* pName, const char* pText, QAccessible::TextBoundaryType boundary, int nOffset,
                      PieceWhere where, const char* pPiece, int nStart, int nEnd) {
            QTest::newRow(pName) << QString::fromUtf8(pText) << boundary << nOffset << where
                                 << QString::fromUtf8(pPiece) << nStart << nEnd;
        };
        const auto word = QAccessible::WordBoundary;
        const auto sentence = QAccessible::SentenceBoundary;
        const auto chr = QAccessible::CharBoundary;
        const auto line = QAccessible::LineBoundary;
        const auto at = PieceWhere::At;
        const auto before = PieceWhere::Before;
        const auto after = PieceWhere::After;
        row("word at the start", "New York", word, 0, at, "New", 0, 3);
        row("word at its last letter", "New York", word, 2, at, "New", 0, 3);
        // What lies between two words is a piece of its own, so stepping from word to word also
        // stops at the gap: "New" 0 to 3, the space 3 to 4, "York" 4 to 8.
        row("the space between words", "New York", word, 3, at, " ", 3, 4);
        row("last word", "New York", word, 5, at, "York", 4, 8);
        // Place 8 is the length of the text: a valid place with nothing on it, so the piece is
        // empty and lies at 8. That differs from -1 and -1, which mean no piece.
        row("word at the end", "New York", word, 8, at, "", 8, 8);
        row("word at -1, the end", "New York", word, -1, at, "", 8, 8);
        row("word before the end", "New York", word, 8, before, "York", 4, 8);
        row("word before -1", "New York", word, -1, before, "York", 4, 8);
        // Place 1 is inside "New", and the search looks before the whole word, not before the
        // letter. Nothing comes before that word, hence -1 and -1.
        row("word before the first", "New York", word, 1, before, "", -1, -1);
        row("word after the first", "New York", word, 1, after, " ", 3, 4);
        row("word after the last", "New York", word, 6, after, "", -1, -1);
        row("word after the end", "New York", word, 8, after, "", -1, -1);
        // Past the end there is no piece in any direction: 9 is out of range for eight letters,
        // even though "York" does lie before it.
        row("word past the end", "New York", word, 9, at, "", -1, -1);
        row("word before a place past the end", "New York", word, 9, before, "", -1, -1);
        row("word at a place before the start", "New York", word, -3, at, "", -1, -1);
        // The full stop at 4 and the space at 5 make one piece, as neither belongs to a word.
        row("signs and spaces between words", "Oslo. Rome", word, 4, at, ". ", 4, 6);
        row("trailing spaces", "New York  ", word, 9, at, "  ", 8, 10);
        row("word before the end after spaces", "New York  ", word, 10, before, "  ", 8, 10);
        row("word with a letter outside ASCII", "São Paulo", word, 1, at, "São", 0, 3);
        row("letter outside ASCII", "São Paulo", chr, 1, at, "ã", 1, 2);
        // The "a" at 1 and the combining tilde at 2 are one character to a reader. Asking at 2, in
        // its middle, must give both, and the next character then starts at 3.
        row("letter and its accent", "Sa\u0303o", chr, 2, at, "a\u0303", 1, 3);
        row("character after the letter and its accent", "Sa\u0303o", chr, 1, after, "o", 3, 4);
        row("character at the end", "São Paulo", chr, 9, at, "", 9, 9);
        row("character before the end", "São Paulo", chr, 9, before, "o", 8, 9);
        // The spaces after a sentence belong to it: the full stop is at 9, two spaces follow, and
        // the next sentence starts at 12. The sentences thus cover the text without a gap.
        row("first sentence with its spaces", "São Paulo.  Next one! ", sentence, 3, at, "São Paulo.  ", 0, 12);
        row("second sentence", "São Paulo.  Next one! ", sentence, 12, at, "Next one! ", 12, 22);
        row("sentence at the end", "São Paulo.  Next one! ", sentence, 22, at, "", 22, 22);
        row("sentence before the end", "São Paulo.  Next one! ", sentence, 22, before, "Next one! ", 12, 22);
        row("sentence after the first", "Oslo. Rome", sentence, 0, after, "Rome", 6, 10);
        row("sentence before the first", "Oslo. Rome", sentence, 3, before, "", -1, -1);
        // Lines, paragraphs and the whole text differ from words at the end: the cursor can stand
        // behind the last letter and still be on that line, so place 8 gives all of it and not an
        // empty piece.
        row("the one line at the end", "New York", line, 8, at, "New York", 0, 8);
        row("no line before the one", "New York", line, 8, before, "", -1, -1);
        row("no line after the one", "New York", line, 0, after, "", -1, -1);
        row("paragraph at the end", "New York", QAccessible::ParagraphBoundary, 8, at, "New York", 0, 8);
        row("the whole text", "Oslo. Rome", QAccessible::NoBoundary, 10, at, "Oslo. Rome", 0, 10);
        row("nothing before the whole text", "Oslo. Rome", QAccessible::NoBoundary, 10, before, "", -1, -1);
        // The line feed at 4 counts as part of the line it ends, so the first line runs from 0 to
        // 5 and the second starts at 5.
        row("first of two lines", "Oslo\nRome", line, 4, at, "Oslo\n", 0, 5);
        row("second of two lines", "Oslo\nRome", line, 9, at, "Rome", 5, 9);
        row("line after the first", "Oslo\nRome", line, 0, after, "Rome", 5, 9);
        // Place 5 is the end of the text but also the start of a new line with nothing on it, so
        // the answer is that empty line and not "Oslo".
        row("empty line after a last line feed", "Oslo\n", line, 5, at, "", 5, 5);
        // In an empty text, place 0 is both start and end: asking at it gives an empty piece at 0,
        // and place 1 is already past the end.
        row("word in an empty text", "", word, 0, at, "", 0, 0);
        row("word before in an empty text", "", word, 0, before, "", -1, -1);
        row("line of an empty text", "", line, 0, at, "", 0, 0);
        row("whole of an empty text", "", QAccessible::NoBoundary, 0, at, "", 0, 0);
        row("past the end of an empty text", "", chr, 1, at, "", -1, -1);
    }
    void pieces()
    {
        QFETCH(QString, text);
        QFETCH(QAccessible::TextBoundaryType, boundary);
        QFETCH(int, offset);
        QFETCH(PieceWhere, where);
        QFETCH(QString, piece);
        QFETCH(int, start);
        QFETCH(int, end);
        const TextPiece found = FindTextPiece(text, boundary, offset, where);
        QCOMPARE(found.strText, piece);
        QCOMPARE(found.nStart, start);
        QCOMPARE(found.nEnd, end);
    }

    // Every kind of field, with texts of every kind, asked for every boundary at the start, a
    // middle place, the end and past it: each question is answered, with a piece of the field's
    // own text that lies at, before or after the offset as asked.
    void everyFieldAnswersEveryQuestion_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // Six kinds with five texts each make thirty rows. The texts cover nothing at all, one
        // word, two words, sentences with a letter outside ASCII, and trailing spaces.
        for (const char* pKind :
             {"line edit", "drop-down list", "simple list", "spin box", "plain text edit", "browser"})
            for (const char* pText : {"", "Paris", "New York", "São Paulo.  Next one! ", "Oslo   "})
                QTest::addRow("%s, '%s'", pKind, pText) << QString::fromLatin1(pKind) << QString::fromUtf8(pText);
        // Line feeds are tried on the two kinds that hold several lines, with one text that ends
        // in a line feed and one that starts with two.
        for (const char* pKind : {"plain text edit", "browser"})
            for (const char* pText : {"Oslo\nRome. Lima\n", "\n\nTokyo"})
                QTest::addRow("%s, lines", pKind) << QString::fromLatin1(pKind) << QString::fromUtf8(pText);
    }
    void everyFieldAnswersEveryQuestion()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        // Must stay alive to the end of the test: the interfaces fetched below belong to its
        // widget and go when it does.
        const Field field = MakeField(kind, text);
        QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(field.pTextWidget);
        QVERIFY(pIface);
        QAccessibleTextInterface* pText = pIface->textInterface();
        QVERIFY(pText);
        // The checks below measure the answers against this string, so it is first compared with
        // the text put in.
        const QString shown = pText->text(0, pText->characterCount());
        // A spin box shows its number where it has no text.
        QCOMPARE(shown, kind == QLatin1String("spin box") && text.isEmpty() ? QStringLiteral("0") : text);
        const int nLength = static_cast<int>(shown.size());
        // Every question first: one that never ends fails by the time-out, whatever the others say.
        struct Answer {
            // One question with its answer, kept so that the checks can run after all the asking
            // is done.
            QAccessible::TextBoundaryType boundary;
            PieceWhere where;
            int nOffset;
            TextPiece piece;
        };
        // Six boundaries, three directions and five offsets make ninety questions. For "New York"
        // the offsets are 0, 4, 8, 9 and -1.
        std::vector<Answer> answers;
        for (QAccessible::TextBoundaryType boundary : kBoundaries)
            for (PieceWhere where : kWheres)
                for (int nOffset : {0, nLength / 2, nLength, nLength + 1, -1})
                    answers.push_back({boundary, where, nOffset, Ask(pText, nOffset, boundary, where)});
        for (const Answer& answer : answers) {
            const QAccessible::TextBoundaryType boundary = answer.boundary;
            const PieceWhere where = answer.where;
            // -1 is the end.
            const int nOffset = answer.nOffset == -1 ? nLength : answer.nOffset;
            const TextPiece& piece = answer.piece;
            // The message shown on failure: the question, then the piece found, such as "word
            // before 8: 'York' 4 8".
            const QByteArray what = QByteArray(BoundaryName(boundary)) + ' ' + WhereName(where) + ' ' +
                QByteArray::number(nOffset) + ": '" + piece.strText.toUtf8() + "' " + QByteArray::number(piece.nStart) +
                ' ' + QByteArray::number(piece.nEnd);
            // No piece was found. Start, end and text must then agree on it, so a half-filled
            // answer fails.
            if (piece.nStart < 0) {
                QVERIFY2(piece.nEnd == -1 && piece.strText.isEmpty(), what.constData());
                // Only nothing lies past the end, and at it there is always an answer.
                QVERIFY2(nOffset > nLength || where != PieceWhere::At, what.constData());
                // The checks below compare places in the text, which an answer without a piece
                // doesn't have.
                continue;
            }
            QVERIFY2(nOffset <= nLength, what.constData());
            // Equal start and end are allowed here, as an empty piece is a proper answer at the
            // end of the text.
            QVERIFY2(piece.nStart <= piece.nEnd && piece.nEnd <= nLength, what.constData());
            // The text is cut out again from the reported places, so a right word with wrong
            // places, or the reverse, fails.
            QVERIFY2(piece.strText == shown.mid(piece.nStart, piece.nEnd - piece.nStart), what.constData());
            // The piece must hold the place asked for. The end is left out, since no letter lies
            // there and the piece may be empty.
            if (where == PieceWhere::At && nOffset < nLength)
                QVERIFY2(piece.nStart <= nOffset && nOffset < piece.nEnd, what.constData());
            // The piece may end earlier than the offset: in "Oslo. Rome", the word piece before 8
            // is ". ", which ends at 6, where "Rome" starts. It can't be empty.
            if (where == PieceWhere::Before)
                QVERIFY2(piece.nEnd <= nOffset && piece.nStart < piece.nEnd, what.constData());
            // Strictly greater, because a piece that starts at the offset is the one at it, not
            // the one after it.
            if (where == PieceWhere::After)
                QVERIFY2(piece.nStart > nOffset, what.constData());
        }
        // The screen reader's word at the end of a name: empty, at the end; the word before it is
        // the last one.
        if (text == QLatin1String("New York")) {
            QCOMPARE(Ask(pText, 8, QAccessible::WordBoundary, PieceWhere::At), (TextPiece{QString(), 8, 8}));
            QCOMPARE(Ask(pText, 8, QAccessible::WordBoundary, PieceWhere::Before),
                     (TextPiece{QStringLiteral("York"), 4, 8}));
            QCOMPARE(Ask(pText, 0, QAccessible::WordBoundary, PieceWhere::At),
                     (TextPiece{QStringLiteral("New"), 0, 3}));
        }
    }

    // A text edit's lines are those it shows, its paragraphs end at line feeds.
    void textEditLinesAreTheShownOnes()
    {
        QPlainTextEdit edit(QStringLiteral("Facts about the city of São Paulo, the largest city of Brazil.\nTel. 55"));
        // Narrow on purpose, so that the first paragraph doesn't fit on one line and has to wrap.
        edit.resize(120, 200);
        edit.show();
        // Where the lines break depends on the width the text is laid out in, so the questions
        // wait until the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QAccessibleTextInterface* pText = QAccessible::queryAccessibleInterface(&edit)->textInterface();
        const TextPiece first = Ask(pText, 0, QAccessible::LineBoundary, PieceWhere::At);
        QCOMPARE(first.nStart, 0);
        // The exact break depends on the font, so there is just an upper limit: the paragraph has
        // 63 characters, and an end below 50 shows that the wrapped line was given and not the
        // paragraph.
        QVERIFY2(first.nEnd > 0 && first.nEnd < 50, qPrintable(first.strText));
        const TextPiece second = Ask(pText, 0, QAccessible::LineBoundary, PieceWhere::After);
        // The next line starts where the first ended, so no character is lost or read twice at the
        // break.
        QCOMPARE(second.nStart, first.nEnd);
        QCOMPARE(
            Ask(pText, 3, QAccessible::ParagraphBoundary, PieceWhere::At),
            (TextPiece{QStringLiteral("Facts about the city of São Paulo, the largest city of Brazil.\n"), 0, 63}));
        QCOMPARE(Ask(pText, -1, QAccessible::ParagraphBoundary, PieceWhere::At),
                 (TextPiece{QStringLiteral("Tel. 55"), 63, 70}));
        // The line feed at 62 closes the sentence, so the sentence before the second paragraph
        // ends right where that paragraph starts.
        QCOMPARE(Ask(pText, 63, QAccessible::SentenceBoundary, PieceWhere::Before).nEnd, 63);
        QCOMPARE(pText->characterCount(), 70);
        QVERIFY(pText->characterRect(0).isValid());
        QVERIFY(QAccessible::queryAccessibleInterface(&edit)->state().multiLine);
        QCOMPARE(QAccessible::queryAccessibleInterface(&edit)->role(), QAccessible::EditableText);
        QAccessibleEditableTextInterface* pEditable =
            QAccessible::queryAccessibleInterface(&edit)->editableTextInterface();
        // The end is exclusive: places 64 to 66, "el.", give way to "Phone". The "T" at 63 stays,
        // which is why the comparison reads from 64.
        pEditable->replaceText(64, 67, QStringLiteral("Phone"));
        QCOMPARE(edit.toPlainText().mid(64), QStringLiteral("Phone 55"));
        // The first argument is the number of the selection, and the next two are its start and
        // exclusive end. The text edit's own cursor must show the same selection.
        pText->setSelection(0, 0, 5);
        int nStart = 0;
        int nEnd = 0;
        pText->selection(0, &nStart, &nEnd);
        QCOMPARE(nEnd, 5);
        QCOMPARE(edit.textCursor().selectedText(), QStringLiteral("Facts"));
    }

    // -2 asks at the cursor; a password tells nothing of its pieces.
    void cursorAndPassword()
    {
        QLineEdit edit(QStringLiteral("New York"));
        edit.show();
        // Place 5 is inside "York", so the word at the cursor differs from the one at the start or
        // the end of the text.
        edit.setCursorPosition(5);
        QAccessibleTextInterface* pText = QAccessible::queryAccessibleInterface(&edit)->textInterface();
        QCOMPARE(Ask(pText, -2, QAccessible::WordBoundary, PieceWhere::At), (TextPiece{QStringLiteral("York"), 4, 8}));
        edit.setEchoMode(QLineEdit::Password);
        // Place 0 would give "New" in normal mode; under a password the answer is a default
        // TextPiece, and reading the range directly gives nothing either.
        QCOMPARE(Ask(pText, 0, QAccessible::WordBoundary, PieceWhere::At), TextPiece{});
        QCOMPARE(pText->text(0, 8), QString());
        // The value is the mask as shown on screen, one sign for each of the eight characters, so
        // the length can be heard but not the text.
        QCOMPARE(QAccessible::queryAccessibleInterface(&edit)->text(QAccessible::Value), QStringLiteral("********"));
        QVERIFY(QAccessible::queryAccessibleInterface(&edit)->state().passwordEdit);
    }

    // What a line edit told before stays: its role, value, states, editing through the interface,
    // the controlling signals that make Qt send its events.
    void lineEditTellsWhatQtsDid()
    {
        QLineEdit edit(QStringLiteral("Oslo"));
        edit.show();
        QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(&edit);
        QCOMPARE(pIface->role(), QAccessible::EditableText);
        QCOMPARE(pIface->text(QAccessible::Value), QStringLiteral("Oslo"));
        QVERIFY(pIface->state().editable);
        QVERIFY(!pIface->state().readOnly);
        QVERIFY(pIface->state().selectableText);
        edit.setReadOnly(true);
        QVERIFY(pIface->state().readOnly);
        // Switched back before the edits below, which have to reach a field that accepts changes.
        edit.setReadOnly(false);
        // Place 4 is the length of "Oslo", so inserting there appends. Each edit builds on the one
        // before: "Oslo Lund", then "Bergen Lund", then "Bergen" once places 6 to 10 are deleted.
        pIface->editableTextInterface()->insertText(4, QStringLiteral(" Lund"));
        QCOMPARE(edit.text(), QStringLiteral("Oslo Lund"));
        pIface->editableTextInterface()->replaceText(0, 4, QStringLiteral("Bergen"));
        QCOMPARE(edit.text(), QStringLiteral("Bergen Lund"));
        pIface->editableTextInterface()->deleteText(6, 11);
        QCOMPARE(edit.text(), QStringLiteral("Bergen"));
        pIface->textInterface()->setSelection(0, 1, 3);
        int nStart = 0;
        int nEnd = 0;
        pIface->textInterface()->selection(0, &nStart, &nEnd);
        QCOMPARE(nStart, 1);
        QCOMPARE(nEnd, 3);
        QCOMPARE(pIface->textInterface()->selectionCount(), 1);
        QVERIFY(pIface->textInterface()->characterRect(0).isValid());
        // "Bergen" has places 0 to 5. Place 6 is its end, where no character is drawn, so the
        // rectangle is null.
        QVERIFY(pIface->textInterface()->characterRect(6).isNull());
        // Setting the value replaces the whole text, unlike the range edits above.
        pIface->setText(QAccessible::Value, QStringLiteral("Lima"));
        QCOMPARE(edit.text(), QStringLiteral("Lima"));

        QDoubleSpinBox spin;
        // Set before the value, since a spin box forces a value into the range it has at that
        // moment.
        spin.setRange(0, 360);
        spin.setValue(42.5);
        spin.show();
        QAccessibleInterface* pSpin = QAccessible::queryAccessibleInterface(&spin);
        QCOMPARE(pSpin->role(), QAccessible::SpinBox);
        // The expected text is taken from the spin box itself, because the decimal sign follows
        // the locale.
        QCOMPARE(pSpin->text(QAccessible::Value), spin.textFromValue(42.5));
        QCOMPARE(pSpin->valueInterface()->currentValue().toDouble(), 42.5);
        QCOMPARE(pSpin->valueInterface()->maximumValue().toDouble(), 360.0);
        // A write through the interface must reach the widget, and the character count afterwards
        // must match the new text and not the one for 42.5.
        pSpin->valueInterface()->setCurrentValue(7.0);
        QCOMPARE(spin.value(), 7.0);
        QCOMPARE(pSpin->textInterface()->characterCount(), spin.text().size());
    }
};

// Supplies main() and the QApplication without which no widget can be made; the include below
// brings in the moc output for the class above.
QTEST_MAIN(TestAccessibleText)
#include "test_accessibletext.moc"
