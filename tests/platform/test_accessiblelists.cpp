// What a screen reader learns of a drop-down list and of a simple combo box: the name its label
// gives, the choice as its value and text, its parts as its children, and how to open it.

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/accessibility.h"
#include "platform/simplecombo.h"

// Puts combo boxes and a simple combo box on screen, or just in memory, and compares what their
// accessibility interfaces answer with what the widgets hold. The interfaces are installed once,
// before the first query; after that each test builds its own widgets, asks Qt for the interface
// and reads role, name, value, text, children or actions from it. The tests share no state, so
// they can run alone or in any order. Functions ending in _data fill the rows that the test of the
// same name runs through.
class TestAccessibleLists : public QObject {
    Q_OBJECT

private slots:
    // Qt keeps the interface it has made for a widget, so this has to run before any test asks for
    // one; an interface already handed out wouldn't change afterwards.
    void initTestCase() { InstallAccessibility(); }

    // A label that points to a list names it, and so does a name of the list's own; the choice
    // never does.
    void listIsNamedByItsLabel_data()
    {
        // The columns are read back by name in the test, and each row streams its values in this
        // order.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("ownName");
        QTest::addColumn<QString>("name");
        QTest::newRow("label with a mnemonic") << "&Frequency"
                                               << ""
                                               << "Frequency";
        QTest::newRow("own name over the label") << "&Frequency"
                                                 << "How often"
                                                 << "How often";
        QTest::newRow("no label") << ""
                                  << ""
                                  << "";
    }
    void listIsNamedByItsLabel()
    {
        QFETCH(QString, label);
        QFETCH(QString, ownName);
        QFETCH(QString, name);
        QWidget window;
        // The layout hands the label and the list to the window as their parent, so the window on
        // the stack deletes both when the test ends.
        auto* pLayout = new QVBoxLayout(&window);
        auto* pList = new QComboBox;
        pList->addItems({QStringLiteral("Daily"), QStringLiteral("Weekly")});
        // The second entry is chosen since a filled list starts at its first: a value of "Weekly"
        // shows that the current choice is read.
        pList->setCurrentIndex(1);
        // With an empty label no QLabel is made at all, so nothing points to the list and the
        // expected name can't come from a buddy.
        if (!label.isEmpty()) {
            auto* pLabel = new QLabel(label);
            pLabel->setBuddy(pList);
            pLayout->addWidget(pLabel);
        }
        pLayout->addWidget(pList);
        pList->setAccessibleName(ownName);
        window.show();
        QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(pList);
        QCOMPARE(pIface->role(), QAccessible::ComboBox);
        QCOMPARE(pIface->text(QAccessible::Name), name);
        QCOMPARE(pIface->text(QAccessible::Value), QStringLiteral("Weekly"));
        QAccessibleTextInterface* pText = pIface->textInterface();
        QVERIFY(pText);
        // The text is the choice alone, not all entries. An end of -1 means up to the end, and the
        // end is exclusive: 2 to 4 takes the letters at 2 and 3, "ek".
        QCOMPARE(pText->characterCount(), 6);
        QCOMPARE(pText->text(0, -1), QStringLiteral("Weekly"));
        QCOMPARE(pText->text(2, 4), QStringLiteral("ek"));
        QVERIFY(!pIface->state().readOnly);
        QVERIFY(!pIface->state().editable);
    }

    // The choice is read as a text, by words too; it can't be edited or selected.
    void choiceIsReadPieceByPiece()
    {
        QComboBox list;
        // The first entry added becomes the choice, so there is a text to read without setting an
        // index.
        list.addItem(QStringLiteral("Daylight Saving Time"));
        QAccessibleTextInterface* pText = QAccessible::queryAccessibleInterface(&list)->textInterface();
        QVERIFY(pText);
        int nStart = 0;
        int nEnd = 0;
        // "Saving" fills places 9 to 14, so asking at 10 gives start 9 and the exclusive end 15.
        QCOMPARE(pText->textAtOffset(10, QAccessible::WordBoundary, &nStart, &nEnd), QStringLiteral("Saving"));
        QCOMPARE(nStart, 9);
        QCOMPARE(nEnd, 15);
        // -1 stands for the end, place 20, where no letter lies: the answer is an empty piece at
        // 20, and the piece before it is the last word.
        QCOMPARE(pText->textAtOffset(-1, QAccessible::WordBoundary, &nStart, &nEnd), QString());
        QCOMPARE(nStart, 20);
        QCOMPARE(pText->textBeforeOffset(-1, QAccessible::WordBoundary, &nStart, &nEnd), QStringLiteral("Time"));
        QCOMPARE(pText->textAtOffset(0, QAccessible::LineBoundary, &nStart, &nEnd),
                 QStringLiteral("Daylight Saving Time"));
        QCOMPARE(pText->selectionCount(), 0);
        QCOMPARE(pText->cursorPosition(), 0);
        QVERIFY(!QAccessible::queryAccessibleInterface(&list)->editableTextInterface());
    }

    // The dropped part is the list's first child, its edit (when it has one) the second; either
    // knows the list as its parent.
    void partsAreChildren_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::newRow("choose only") << false;
        QTest::newRow("editable") << true;
    }
    void partsAreChildren()
    {
        QFETCH(bool, editable);
        QComboBox list;
        list.setEditable(editable);
        list.addItems({QStringLiteral("am"), QStringLiteral("pm")});
        list.show();
        QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(&list);
        QCOMPARE(pIface->childCount(), editable ? 2 : 1);
        QAccessibleInterface* pDropped = pIface->child(0);
        QVERIFY(pDropped);
        QCOMPARE(pDropped->object(), list.view());
        // Comparing pointers works because Qt holds one interface for each object; the way up from
        // a part and the way down to it must meet in the same one.
        QCOMPARE(pDropped->parent(), pIface);
        QCOMPARE(pIface->indexOfChild(pDropped), 0);
        QCOMPARE(pIface->state().editable, editable);
        if (editable) {
            QAccessibleInterface* pEdit = pIface->child(1);
            QVERIFY(pEdit);
            QCOMPARE(pEdit->object(), list.lineEdit());
            QCOMPARE(pIface->indexOfChild(pEdit), 1);
            // childAt() takes screen coordinates, so the edit's rectangle is mapped from its own
            // first.
            const QRect onScreen(list.lineEdit()->mapToGlobal(QPoint(0, 0)), list.lineEdit()->size());
            QCOMPARE(pIface->childAt(onScreen.center().x(), onScreen.center().y()), pEdit);
            // "p" is no entry of the list, so this value can come from the edit's text but not
            // from the chosen entry.
            list.lineEdit()->setText(QStringLiteral("p"));
            QCOMPARE(pIface->text(QAccessible::Value), QStringLiteral("p"));
        }
        // Index 2 lies past the last child in both rows, with one part or two, and must give null.
        QVERIFY(!pIface->child(2));
    }

    // Opening and closing by its action, told by its state; a read-only list has no action and
    // stays shut.
    void actionOpensTheList()
    {
        QComboBox list;
        list.addItems({QStringLiteral("Enabled"), QStringLiteral("Disabled")});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(&list);
        QAccessibleActionInterface* pActions = pIface->actionInterface();
        QVERIFY(pActions);
        // The order counts too: showing the menu comes first, pressing second.
        QCOMPARE(
            pActions->actionNames(),
            (QStringList{QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()}));
        QVERIFY(pIface->state().expandable);
        QVERIFY(!pIface->state().expanded);
        pActions->doAction(QAccessibleActionInterface::showMenuAction());
        QVERIFY(list.view()->isVisible());
        QVERIFY(pIface->state().expanded);
        // Pressing an open list shuts it, so the two calls take the list through open and closed
        // again.
        pActions->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!list.view()->isVisible());
        QVERIFY(!pIface->state().expanded);

        // The interfaces fetched above stay in use, so state and action names must be worked out
        // at each call, not kept from the first.
        SetListReadOnly(&list, true);
        QVERIFY(pIface->state().readOnly);
        QVERIFY(pActions->actionNames().isEmpty());
        // The action is called although it is no longer offered: a reader may hold an old name, so
        // doAction() itself has to refuse.
        pActions->doAction(QAccessibleActionInterface::showMenuAction());
        QVERIFY(!list.view()->isVisible());
        SetListReadOnly(&list, false);
        QVERIFY(!pIface->state().readOnly);
        QCOMPARE(pActions->actionNames().size(), 2);
    }

    // A simple combo box is one combo box: its edit and its list are its children, and what the
    // edit shows is its value.
    void simpleComboIsOneComboBox()
    {
        CSimpleComboBox box;
        box.setAccessibleName(QStringLiteral("City"));
        box.SetStrings({QStringLiteral("Oslo"), QStringLiteral("Paris")});
        box.SetCurSel(1);
        box.resize(150, 200);
        box.show();
        QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(&box);
        QCOMPARE(pIface->role(), QAccessible::ComboBox);
        QCOMPARE(pIface->text(QAccessible::Name), QStringLiteral("City"));
        QCOMPARE(pIface->text(QAccessible::Value), QStringLiteral("Paris"));
        QAccessibleInterface* pEdit = QAccessible::queryAccessibleInterface(box.Edit());
        QAccessibleInterface* pList = QAccessible::queryAccessibleInterface(box.List());
        QCOMPARE(pEdit->parent(), pIface);
        QCOMPARE(pList->parent(), pIface);
        // The place among the children is left open; what counts is that each part is found, and
        // that the list's index leads back to it.
        QVERIFY(pIface->indexOfChild(pEdit) >= 0);
        QVERIFY(pIface->indexOfChild(pList) >= 0);
        QCOMPARE(pIface->child(pIface->indexOfChild(pList)), pList);
    }
};

// Supplies main() with the QApplication that widgets need. The class has Q_OBJECT in a .cpp file,
// so its moc output is included below.
QTEST_MAIN(TestAccessibleLists)
#include "test_accessiblelists.moc"
