// The alarm box with OK and "Snooze": its real widgets, driven by the keyboard and the mouse, and
// an answer given elsewhere while it is open.

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/messagebox.h"

namespace {

// Opens the real modal box with ShowSnoozeBox and answers it from inside its own event loop. That
// call returns only once the box is closed, so a test that answers first queues its action with
// WhenOpen, then makes the call and compares the result and the choice's nChosen. Lengths and
// SnoozeButton find the widgets by accessible name, which ties the tests to those names.
const QStringList kLengths = {"5 minutes", "10 minutes", "15 minutes", "30 minutes"};

// Runs act on the box once it is open.
void WhenOpen(std::function<void(QMessageBox*)> act)
{
    // The timer fires only when an event loop runs, here the box's own, so WhenOpen must come
    // before ShowSnoozeBox.
    QTimer::singleShot(0, [act = std::move(act)] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        act(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
    });
}

QComboBox* Lengths(QMessageBox* pBox)
{
    for (QComboBox* pCombo : pBox->findChildren<QComboBox*>())
        if (pCombo->accessibleName() == QLatin1String("Snooze for"))
            return pCombo;
    return nullptr;
}

QAbstractButton* SnoozeButton(QMessageBox* pBox)
{
    for (QAbstractButton* pButton : pBox->buttons())
        if (pButton->accessibleName() == QLatin1String("Snooze"))
            return pButton;
    return nullptr;
}

}  // namespace

class TestSnoozeBox : public QObject {
    Q_OBJECT
private slots:
    void snoozeTakesTheLengthChosen()
    {
        SnoozeChoice choice{kLengths, 1};
        int nShown = -1;
        WhenOpen([&](QMessageBox* pBox) {
            QComboBox* pLengths = Lengths(pBox);
            QVERIFY(pLengths);
            nShown = pLengths->currentIndex();
            pLengths->setFocus();
            // One step down from entry 1 is entry 2, "15 minutes", which nChosen must hold after
            // Snooze.
            QTest::keyClick(pLengths, Qt::Key_Down);
            QAbstractButton* pSnooze = SnoozeButton(pBox);
            QVERIFY(pSnooze);
            QTest::mouseClick(pSnooze, Qt::LeftButton);
        });
        QCOMPARE(ShowSnoozeBox(nullptr, "Wake up", "Alarm - 07:30:00 AM", MsgIcon::Warning, choice), MsgResult::Snooze);
        QCOMPARE(nShown, 1);
        QCOMPARE(choice.nChosen, 2);
    }

    void escapeDismissesAsOk()
    {
        SnoozeChoice choice{kLengths, 0};
        WhenOpen([](QMessageBox* pBox) { QTest::keyClick(pBox, Qt::Key_Escape); });
        QCOMPARE(ShowSnoozeBox(nullptr, "Wake up", "Alarm", MsgIcon::Warning, choice), MsgResult::Ok);
        QCOMPARE(choice.nChosen, 0);
    }

    void anAnswerGivenElsewhereClosesTheBox()
    {
        SnoozeChoice choice{kLengths, 3};
        CBoxCloser closer;
        // The box itself gets no input: its answer can come only from the closer.
        WhenOpen([&closer](QMessageBox*) { closer.Close(MsgResult::Snooze); });
        QCOMPARE(ShowSnoozeBox(nullptr, "Wake up", "Alarm", MsgIcon::Warning, choice, &closer), MsgResult::Snooze);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(choice.nChosen, 3);
    }

    void heldBackItAnswersOk()
    {
        SnoozeChoice choice{kLengths, 0};
        // While this object lives no box waits for an answer, so no WhenOpen is needed; the call
        // returns Ok and is counted.
        const CHeldBackBoxes heldBack;
        QCOMPARE(ShowSnoozeBox(nullptr, "Wake up", "Alarm", MsgIcon::Warning, choice), MsgResult::Ok);
        QCOMPARE(heldBack.Count(), 1);
    }
};

QTEST_MAIN(TestSnoozeBox)
#include "test_snoozebox.moc"
