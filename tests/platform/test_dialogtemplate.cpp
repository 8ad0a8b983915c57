#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "platform/ddx.h"
#include "platform/dialogtemplate.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"

namespace {

const DialogTemplate kTemplate{900,
                               "Test",
                               200,
                               100,
                               {
                                   {-1, CtlKind::Static, "&Name", 4, 4, 40, 10},
                                   {10, CtlKind::Edit, "", 50, 4, 80, 12, CtlStyle::TabStop},
                                   {20, CtlKind::Radio, "One", 4, 20, 40, 10, CtlStyle::Group | CtlStyle::TabStop},
                                   {21, CtlKind::Radio, "Two", 4, 32, 40, 10},
                                   {30, CtlKind::Radio, "Three", 60, 20, 40, 10, CtlStyle::Group | CtlStyle::TabStop},
                                   {31, CtlKind::Radio, "Four", 60, 32, 40, 10},
                                   {5, CtlKind::Button, "&Other", 140, 40, 50, 14, CtlStyle::TabStop},
                                   {CtlId::Ok, CtlKind::DefButton, "&OK", 140, 60, 50, 14, CtlStyle::TabStop},
                                   {CtlId::Cancel, CtlKind::Button, "&Cancel", 140, 80, 50, 14, CtlStyle::TabStop},
                               }};

}  // namespace

class TestDialogTemplate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void cleanup() { SetMessageBoxResponder({}); }

    void placesControlsInDialogUnits()
    {
        QDialog dlg;
        BuildDialog(&dlg, kTemplate);
        const DialogUnits du(DialogFont());
        QCOMPARE(dlg.size(), QSize(du.X(200), du.Y(100)));
        QCOMPARE(Control<QLineEdit>(&dlg, 10)->geometry(), du.Rect(50, 4, 80, 12));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Test"));
        QCOMPARE(dlg.palette().color(QPalette::Window), QColor(192, 192, 192));
        // A label names the control after it, for screen readers and for its mnemonic.
        QCOMPARE(Control<QLineEdit>(&dlg, 10)->accessibleName(), QStringLiteral("Name"));
    }

    void dropDownListsAndRadioButtonsFitTheirTexts()
    {
        const DialogTemplate tmpl{901,
                                  "Fit",
                                  200,
                                  100,
                                  {
                                      {-1, CtlKind::Static, "Kind", 4, 4, 30, 10},
                                      {40, CtlKind::ComboDropList, "", 40, 4, 60, 60, CtlStyle::TabStop},
                                      {-1, CtlKind::Static, "System", 4, 70, 30, 10},
                                      // Template widths too narrow for the texts; the second radio button has a
                                      // neighbour 8 units to its right, the first the other radio button.
                                      {50, CtlKind::Radio, "A rather long choice", 4, 84, 20, 10, CtlStyle::Group},
                                      {51, CtlKind::Radio, "Another long choice", 60, 84, 20, 10},
                                      {52, CtlKind::Button, "Go", 88, 84, 30, 12},
                                  }};
        QDialog dlg;
        BuildDialog(&dlg, tmpl);
        const DialogUnits du(DialogFont());
        auto* list = Control<QComboBox>(&dlg, 40);
        QCOMPARE(list->height(), std::min(du.Y(60), list->sizeHint().height()));
        QVERIFY(list->maxVisibleItems() >= 3);
        auto* first = Control<QRadioButton>(&dlg, 50);
        auto* second = Control<QRadioButton>(&dlg, 51);
        QVERIFY(first->width() > du.X(20));
        QVERIFY(first->geometry().right() < second->x());
        QVERIFY(second->geometry().right() < Control<QPushButton>(&dlg, 52)->x());
        // A label names the field after it, never a radio button, which names itself.
        QCOMPARE(list->accessibleName(), QStringLiteral("Kind"));
        QVERIFY(first->accessibleName().isEmpty());
    }

    void radioButtonsAreExclusiveWithinTheirGroupOnly()
    {
        QDialog dlg;
        BuildDialog(&dlg, kTemplate);
        auto* one = Control<QRadioButton>(&dlg, 20);
        auto* two = Control<QRadioButton>(&dlg, 21);
        auto* three = Control<QRadioButton>(&dlg, 30);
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
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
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
        QSignalSpy ok(Control<QPushButton>(&dlg, CtlId::Ok), &QPushButton::clicked);
        QSignalSpy other(Control<QPushButton>(&dlg, 5), &QPushButton::clicked);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Control<QLineEdit>(&dlg, 10)->setFocus();
        QTest::keyClick(Control<QLineEdit>(&dlg, 10), Qt::Key_Return);
        QCOMPARE(ok.count(), 1);
        QCOMPARE(other.count(), 0);
        Control<QPushButton>(&dlg, 5)->setFocus();
        QTest::keyClick(Control<QPushButton>(&dlg, 5), Qt::Key_Return);
        QCOMPARE(other.count(), 1);
        QCOMPARE(ok.count(), 1);
    }

    void dataExchangeRefusesAndKeepsTheField()
    {
        QDialog dlg;
        BuildDialog(&dlg, kTemplate);
        auto* edit = Control<QLineEdit>(&dlg, 10);
        QList<MessageBoxRequest> boxes;
        SetMessageBoxResponder([&](const MessageBoxRequest& r) {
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
        const Row rows[] = {
            {" 12 ", true, "", MsgIcon::None},
            {"", false, "Please enter an integer.", MsgIcon::None},
            {"1x", false, "Please enter an integer.", MsgIcon::None},
            {"24", false, "Please enter an integer between 0 and 23.", MsgIcon::Warning},
            {"-1", false, "Please enter an integer between 0 and 23.", MsgIcon::Warning},
        };
        for (const Row& r : rows) {
            boxes.clear();
            edit->setText(QString::fromUtf8(r.text));
            const auto value = DdxInt(&dlg, edit, 0, 23);
            QCOMPARE(value.has_value(), r.bOk);
            if (!r.bOk) {
                QCOMPARE(boxes.size(), 1);
                QCOMPARE(boxes[0].strText, QString::fromUtf8(r.message));
                // The caption names the field, by its label.
                QCOMPARE(boxes[0].strCaption, QStringLiteral("Quorvel - Name"));
                QCOMPARE(boxes[0].icon, r.icon);
                QCOMPARE(edit->selectedText(), edit->text());
            }
        }
        // Text limits count the bytes a record field holds: "é" is two.
        edit->setText(QString(28, QLatin1Char('a')) + QString::fromUtf8("\xC3\xA9"));
        QVERIFY(!DdxText(&dlg, edit, 29).has_value());
        QCOMPARE(boxes.last().strText, QStringLiteral("Please enter no more than 29 characters."));
        edit->setText(QString(27, QLatin1Char('a')) + QString::fromUtf8("\xC3\xA9"));
        QVERIFY(DdxText(&dlg, edit, 29).has_value());
    }
};

QTEST_MAIN(TestDialogTemplate)
#include "test_dialogtemplate.moc"
