/*
 * Builds real Qt dialogs from small templates and checks their layout, keyboard and radio button
 * behaviour, the reading of fields with its refusals, and the colours and message boxes that go
 * with them. Controls are found again by the numeric ids of the template, and input is sent as
 * simulated clicks and keys. The tests share one piece of state, the messageBox service: a test
 * that expects a refusal puts a recorder there, and an empty service lets the real box open.
 * Table-driven tests take their rows from the function of the same name ending in _data.
 */
#include <cmath>
#include <optional>

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "platform/ddx.h"
#include "platform/dialogtemplate.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "resources/platformtexts.h"
#include "tests/support/testservices.h"

namespace {

// The controls of the two test templates.
enum : int {
    IdOther = 5,
    IdName = 10,
    IdOne = 20,
    IdTwo = 21,
    IdThree = 30,
    IdFour = 31,
    // From here on the ids belong to the second template, which is local to the test of text
    // widths.
    IdKind = 40,
    IdLongChoice = 50,
    IdOtherChoice = 51,
    IdGo = 52,
};

// The four numbers of a control are x, y, width and height in dialog units. The order of the
// entries matters: "&Name" stands directly before the edit field it names, and a radio button with
// the Group style starts a group that the following ones without it join, so One and Two form one
// group, Three and Four another.
const DialogTemplate kTemplate{
    900,
    "Test",
    200,
    100,
    {
        {-1, CtlKind::Static, "&Name", 4, 4, 40, 10},
        {IdName, CtlKind::Edit, "", 50, 4, 80, 12, CtlStyle::TabStop},
        {IdOne, CtlKind::Radio, "One", 4, 20, 40, 10, CtlStyle::Group | CtlStyle::TabStop},
        {IdTwo, CtlKind::Radio, "Two", 4, 32, 40, 10},
        {IdThree, CtlKind::Radio, "Three", 60, 20, 40, 10, CtlStyle::Group | CtlStyle::TabStop},
        {IdFour, CtlKind::Radio, "Four", 60, 32, 40, 10},
        {IdOther, CtlKind::Button, "&Other", 140, 40, 50, 14, CtlStyle::TabStop},
        {CtlId::Ok, CtlKind::DefButton, "&OK", 140, 60, 50, 14, CtlStyle::TabStop},
        {CtlId::Cancel, CtlKind::Button, "&Cancel", 140, 80, 50, 14, CtlStyle::TabStop},
    }};

}  // namespace

class TestDialogTemplate : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, also after a failed one. The recorders hold
    // references to local variables of their test, so one left in place would write to variables
    // that are gone.
    void cleanup() { fixture::SetService(&CServices::messageBox, {}); }

    void placesControlsInDialogUnits()
    {
        QDialog dlg;
        BuildDialog(&dlg, kTemplate);
        // Expected positions are computed from the same dialog font as the layout, so the test
        // holds for whatever font size the machine has.
        const DialogUnits du(DialogFont());
        QCOMPARE(dlg.size(), QSize(du.X(200), du.Y(100)));
        QCOMPARE(Control<QLineEdit>(&dlg, IdName)->geometry(), du.Rect(50, 4, 80, 12));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Test"));
        QCOMPARE(dlg.palette().color(QPalette::Window), QColor(192, 192, 192));
        // A label names the control after it, for screen readers and for its mnemonic.
        QCOMPARE(Control<QLineEdit>(&dlg, IdName)->accessibleName(), QStringLiteral("Name"));
    }

    void dropDownListsAndRadioButtonsFitTheirTexts()
    {
        // The first radio button starts at 4 and the second at 60, which leaves it 56 units in
        // place of the 20 it asks for; the second has 28 units before the Go button at 88.
        const DialogTemplate tmpl{
            901,
            "Fit",
            200,
            100,
            {
                {-1, CtlKind::Static, "Kind", 4, 4, 30, 10},
                {IdKind, CtlKind::ComboDropList, "", 40, 4, 60, 60, CtlStyle::TabStop},
                {-1, CtlKind::Static, "System", 4, 70, 30, 10},
                // Template widths too narrow for the texts; the second radio button has a
                // neighbour 8 units to its right, the first the other radio button.
                {IdLongChoice, CtlKind::Radio, "A rather long choice", 4, 84, 20, 10, CtlStyle::Group},
                {IdOtherChoice, CtlKind::Radio, "Another long choice", 60, 84, 20, 10},
                {IdGo, CtlKind::Button, "Go", 88, 84, 30, 12},
            }};
        QDialog dlg;
        BuildDialog(&dlg, tmpl);
        const DialogUnits du(DialogFont());
        auto* list = Control<QComboBox>(&dlg, IdKind);
        // The template's 60 units are only a ceiling for the closed list; where its own size hint
        // is smaller, that decides.
        QCOMPARE(list->height(), std::min(du.Y(60), list->sizeHint().height()));
        QVERIFY(list->maxVisibleItems() >= 3);
        auto* first = Control<QRadioButton>(&dlg, IdLongChoice);
        auto* second = Control<QRadioButton>(&dlg, IdOtherChoice);
        QVERIFY(first->width() > du.X(20));
        // right() is x + width - 1, so the strict comparison still lets neighbours touch: a button
        // at 10 with width 20 ends at 29 and passes beside one at 30.
        QVERIFY(first->geometry().right() < second->x());
        QVERIFY(second->geometry().right() < Control<QPushButton>(&dlg, IdGo)->x());
        // A label names the field after it, never a radio button, which names itself.
        QCOMPARE(list->accessibleName(), QStringLiteral("Kind"));
        // The label "System" stands directly before this radio button, so the check would fail if
        // labels named whatever control came next.
        QVERIFY(first->accessibleName().isEmpty());
    }

    void radioButtonsAreExclusiveWithinTheirGroupOnly()
    {
        QDialog dlg;
        BuildDialog(&dlg, kTemplate);
        auto* one = Control<QRadioButton>(&dlg, IdOne);
        auto* two = Control<QRadioButton>(&dlg, IdTwo);
        auto* three = Control<QRadioButton>(&dlg, IdThree);
        // Qt by default makes all radio buttons with the same parent exclusive. One click in each
        // group shows that the groups are kept apart: without that, choosing Three would clear
        // One.
        QTest::mouseClick(one, Qt::LeftButton);
        QTest::mouseClick(three, Qt::LeftButton);
        QVERIFY(one->isChecked());
        QVERIFY(three->isChecked());
        QTest::mouseClick(two, Qt::LeftButton);
        QVERIFY(!one->isChecked());
        QVERIFY(three->isChecked());
        // A screen reader hears radio buttons, not check boxes.
        QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(two);
        QVERIFY(pAccessible);
        QCOMPARE(pAccessible->role(), QAccessible::RadioButton);
        // Arrow keys move within the group and choose as they go.
        dlg.show();
        // Focus is reported only for a window that is active, so the key checks below have to wait
        // for it.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Two is the chosen button at this point; Up must move both the focus and the choice to
        // One, and leave the other group alone.
        two->setFocus();
        QTest::keyClick(two, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), one);
        QVERIFY(one->isChecked());
        QVERIFY(!two->isChecked());
        QVERIFY(three->isChecked());
    }

    void enterPressesTheFocusedButtonElseTheDefault()
    {
        QDialog dlg;
        BuildDialog(&dlg, kTemplate);
        // The spies count from here to the end of the test, so the later checks also show that the
        // second Enter did not press OK again.
        QSignalSpy ok(Control<QPushButton>(&dlg, CtlId::Ok), &QPushButton::clicked);
        QSignalSpy other(Control<QPushButton>(&dlg, IdOther), &QPushButton::clicked);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // An edit field does not act as a button, so Enter goes to the dialog's default button,
        // the DefButton entry of the template.
        Control<QLineEdit>(&dlg, IdName)->setFocus();
        QTest::keyClick(Control<QLineEdit>(&dlg, IdName), Qt::Key_Return);
        QCOMPARE(ok.count(), 1);
        QCOMPARE(other.count(), 0);
        Control<QPushButton>(&dlg, IdOther)->setFocus();
        QTest::keyClick(Control<QPushButton>(&dlg, IdOther), Qt::Key_Return);
        QCOMPARE(other.count(), 1);
        QCOMPARE(ok.count(), 1);
    }

    void dataExchangeRefusesAndKeepsTheField()
    {
        QDialog dlg;
        BuildDialog(&dlg, kTemplate);
        auto* edit = Control<QLineEdit>(&dlg, IdName);
        QList<MessageBoxRequest> boxes;
        // The recorder answers at once. Without it a refusal would open a modal box and the test
        // would wait for somebody to close it.
        fixture::SetService(&CServices::messageBox, [&](const MessageBoxRequest& r) {
            boxes << r;
            return MsgResult::Ok;
        });
        // Not a whole number: a plain box; out of range: a warning.
        struct Row {
            const char* text;
            bool bOk;
            const char* message;
            MsgIcon icon;
        };
        // The range is 0 to 23, so 24 and -1 are the nearest values outside either end. Blanks
        // around a number are accepted, but an empty field is refused rather than read as 0.
        const Row rows[] = {
            {" 12 ", true, "", MsgIcon::None},
            {"", false, "Please enter an integer.", MsgIcon::None},
            {"1x", false, "Please enter an integer.", MsgIcon::None},
            {"24", false, "Please enter an integer between 0 and 23.", MsgIcon::Warning},
            {"-1", false, "Please enter an integer between 0 and 23.", MsgIcon::Warning},
        };
        for (const Row& r : rows) {
            // Emptied for each row, so that the count of one below means one box for this text.
            boxes.clear();
            edit->setText(QString::fromUtf8(r.text));
            const auto value = DdxInt(&dlg, edit, 0, 23, DataExchangeTexts());
            QCOMPARE(value.has_value(), r.bOk);
            if (!r.bOk) {
                QCOMPARE(boxes.size(), 1);
                QCOMPARE(boxes[0].strText, QString::fromUtf8(r.message));
                // The caption names the field, by its label.
                QCOMPARE(boxes[0].strCaption, QStringLiteral("Quorvel - Name"));
                QCOMPARE(boxes[0].icon, r.icon);
                // The refused text stays in the field and is selected whole, so that typing
                // replaces it. For the empty row both sides are empty.
                QCOMPARE(edit->selectedText(), edit->text());
            }
        }
    }

    // Text limits count the bytes a record field holds: "é" is two, a Japanese letter three. A
    // refusal of plain English text says characters (the same count); any other says bytes.
    void textLimitsCountBytesAndSaySo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("nMax");
        QTest::addColumn<QString>("refusal");  // empty: taken
        QTest::newRow("plain text at the limit") << QString(25, u'a') << 25 << QString();
        QTest::newRow("plain text one past")
            << QString(26, u'a') << 25 << QStringLiteral("Please enter no more than 25 characters.");
        // 23 letters of one byte and one of two make exactly 25. The next row has 25 letters but
        // 24 + 2 = 26 bytes, so counting letters would wrongly accept it.
        QTest::newRow("accented letter at the limit") << QString(23, u'a') + QStringLiteral("é") << 25 << QString();
        QTest::newRow("accented letter one byte past")
            << QString(24, u'a') + QStringLiteral("é") << 25
            << QStringLiteral("Please enter no more than 25 bytes. Letters beyond plain English take 2 to 4 bytes "
                              "each (a Japanese or Chinese letter 3), and this text takes 26.");
        // 8 letters of 3 bytes: 24.
        QTest::newRow("Japanese name of 8 letters") << QStringLiteral("東京都千代田区丸") << 25 << QString();
        // Nine letters look far below the limit, but 9 x 3 = 27 bytes are over it.
        QTest::newRow("Japanese name of 9 letters")
            << QStringLiteral("東京都千代田区丸の") << 25
            << QStringLiteral("Please enter no more than 25 bytes. Letters beyond plain English take 2 to 4 bytes "
                              "each (a Japanese or Chinese letter 3), and this text takes 27.");
    }

    void textLimitsCountBytesAndSaySo()
    {
        QFETCH(QString, text);
        QFETCH(int, nMax);
        QFETCH(QString, refusal);
        QDialog dlg;
        auto* edit = new QLineEdit(&dlg);
        QList<MessageBoxRequest> boxes;
        fixture::SetService(&CServices::messageBox, [&boxes](const MessageBoxRequest& r) {
            boxes.append(r);
            return MsgResult::Ok;
        });
        edit->setText(text);
        const std::optional<QString> taken = DdxText(&dlg, edit, nMax, DataExchangeTexts());
        // A failed check leaves the function at once, so the recorder, which refers to the local
        // list, is taken out before the first one.
        fixture::SetService(&CServices::messageBox, {});
        QCOMPARE(taken.has_value(), refusal.isEmpty());
        // Accepted text must come back unchanged. In the other case value(0) gives a default
        // request if no box was shown, so the comparison fails instead of reading past the end of
        // the list.
        if (taken)
            QCOMPARE(*taken, text);
        else
            QCOMPARE(boxes.value(0).strText, refusal);
    }

    // The contrast of text on its background, and the colour that keeps text readable.
    void contrastOfColours_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("ratio");
        // The ratios follow the WCAG formula, (lighter + 0.05) / (darker + 0.05) on relative
        // luminance: white on black gives 1.05 / 0.05 = 21, and equal colours give 1.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same grey") << QColor(128, 128, 128) << QColor(128, 128, 128) << 1.0;
        QTest::newRow("clock green on white") << QColor(0, 127, 0) << QColor(Qt::white) << 5.2;
        // The green has a luminance of about 0.152 and this grey about 0.026, so 0.202 / 0.076
        // gives about 2.65.
        QTest::newRow("clock green on a dark theme's base") << QColor(0, 127, 0) << QColor(45, 45, 45) << 2.65;
    }

    void contrastOfColours()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(double, ratio);
        // The table holds rounded ratios, hence the tolerance of 0.1.
        QVERIFY2(std::abs(ContrastRatio(text, background) - ratio) < 0.1,
                 qPrintable(QString::number(ContrastRatio(text, background))));
        // The lighter colour is put on top whichever argument it is, so callers may pass the two
        // in either order.
        QCOMPARE(ContrastRatio(background, text), ContrastRatio(text, background));
    }

    // The grey of the dialogs belongs to a light theme; under a dark one a dialog keeps the
    // palette's colours, so its ground and its fields belong together.
    void dialogsTakeADarkPalettesColours()
    {
        // This dialog keeps the palette the application started with, so the check needs a light
        // theme in the test run.
        QDialog light;
        ApplyDialogColors(&light);
        QCOMPARE(light.palette().color(QPalette::Window), kDialogGrey);
        QDialog dark;
        QPalette pal = dark.palette();
        pal.setColor(QPalette::Window, QColor(53, 53, 53));
        pal.setColor(QPalette::WindowText, QColor(238, 238, 236));
        pal.setColor(QPalette::Base, QColor(45, 45, 45));
        // The dark palette has to be in place before the call, because the choice depends on the
        // colours the dialog already has.
        dark.setPalette(pal);
        ApplyDialogColors(&dark);
        QCOMPARE(dark.palette().color(QPalette::Window), QColor(53, 53, 53));
        QCOMPARE(dark.palette().color(QPalette::WindowText), QColor(238, 238, 236));
    }

    // A box with a short text is still wide enough for its caption (an alarm's names the day and
    // time), measured on the real box rather than through the seam.
    void shortTextKeepsTheCaptionWhole()
    {
        fixture::SetService(&CServices::messageBox, {});
        const QString caption = QStringLiteral("Alarm - 07/14/1995 06:00 PM");
        int nWidth = 0;
        // ShowMessageBox returns only once the box is closed, so the measuring is queued
        // beforehand and runs in the box's own event loop. The Escape at its end closes the box
        // and lets the call return.
        QTimer::singleShot(0, [&] {
            QWidget* pBox = QApplication::activeModalWidget();
            QVERIFY(pBox);
            nWidth = pBox->width();
            QTest::keyClick(pBox, Qt::Key_Escape);
        });
        ShowMessageBox(nullptr, QStringLiteral("Tea"), caption, MsgIcon::Warning);
        QVERIFY(nWidth >= MessageBoxWidthForCaption(caption));
        // Gives the check above its meaning: the required width must exceed the bare caption text,
        // leaving room for the rest of the title bar.
        QVERIFY(MessageBoxWidthForCaption(caption) > QFontMetrics(QApplication::font()).horizontalAdvance(caption));
    }

    void readableTextColourKeepsItsHue_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("bUnchanged");
        // The green has a ratio of about 5.2 on white, above the 4.5 asked for below, so it is
        // returned as it came.
        QTest::newRow("white: as it is") << QColor(Qt::white) << true;
        QTest::newRow("Adwaita dark base") << QColor(45, 45, 45) << false;
        // Even on pure black the green reaches only 0.202 / 0.05, about 4.0, so it has to be
        // lightened.
        QTest::newRow("black") << QColor(Qt::black) << false;
        QTest::newRow("dark blue") << QColor(0, 0, 96) << false;
        // Lightening cannot help here: even white reaches only about 3.5 on this green, while
        // black reaches about 6, so the text must become darker.
        QTest::newRow("a middle green, darker") << QColor(0, 160, 0) << false;
    }

    void readableTextColourKeepsItsHue()
    {
        QFETCH(QColor, background);
        QFETCH(bool, bUnchanged);
        const QColor green(0, 127, 0);
        const QColor shown = ReadableTextColor(green, background);
        // 4.5 is the WCAG minimum for text of normal size.
        QVERIFY2(ContrastRatio(shown, background) >= 4.5, qPrintable(shown.name()));
        // Checks both directions: a readable colour must not be touched, and an unreadable one
        // must not be passed through.
        QCOMPARE(shown == green, bUnchanged);
        // Still green: the green channel leads.
        QVERIFY(shown.green() >= shown.red() && shown.green() >= shown.blue());
    }
};

// The test class is declared in a source file and has Q_OBJECT, so the moc output has to be
// included after it.
QTEST_MAIN(TestDialogTemplate)
#include "test_dialogtemplate.moc"
