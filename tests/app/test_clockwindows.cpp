// The clock windows follow the clock list: a clock opened there gets its window, a clock closed
// there loses it, and a window is never deleted inside a call that runs on it.

#include <functional>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "app/clockdoc.h"
#include "app/clockview.h"
#include "app/renameclockdlg.h"
#include "resources/commandids.h"
#include "tests/support/appfixture.h"
#include "tests/support/testappservices.h"
#include "tests/support/testservices.h"

using namespace appfixture;

namespace {

// Paris (the base), Tokyo, Lima.
void PrepareThreeClocks(const WorkFolder& folder)
{
    WriteWorldCities(folder);
    WriteClocks(folder,
                {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"), StoredClock("Lima", "Peru")});
    SetNow(1995, 7, 14, 10, 0, 30);
}

// The clock list's Closed events, by clock.
struct ClosedEvents {
    explicit ClosedEvents(ClockList& clocks) : m_clocks(clocks)
    {
        m_nListener = clocks.AddListener([this](ClockChange change, int nClock) {
            if (change == ClockChange::Closed)
                closed.append(nClock);
        });
    }
    ~ClosedEvents() { m_clocks.RemoveListener(m_nListener); }
    ClosedEvents(const ClosedEvents&) = delete;
    ClosedEvents& operator=(const ClosedEvents&) = delete;

    QList<int> closed;

private:
    ClockList& m_clocks;
    int m_nListener = 0;
};

void Activate(CClockFrame* pClock)
{
    pClock->mdiArea()->setActiveSubWindow(pClock);
}

using CloseWay = std::function<void(StartedApp&, CClockFrame*)>;

}  // namespace

Q_DECLARE_METATYPE(CloseWay)

class TestClockWindows : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetService(&CAppServices::now, {}); }

    void closingAClockFreesItsWindowOnlyAfterTheCall_data()
    {
        QTest::addColumn<CloseWay>("way");
        QTest::newRow("Close command") << CloseWay([](StartedApp& app, CClockFrame* pClock) {
            Activate(pClock);
            app.Frame()->Action(QvCmd::CloseClock)->trigger();
        });
        // The command runs inside an event the clock's own view is handling.
        QTest::newRow("Close command from inside the window") << CloseWay([](StartedApp& app, CClockFrame* pClock) {
            Activate(pClock);
            QMetaObject::invokeMethod(
                pClock->View(), [&app] { app.Frame()->Action(QvCmd::CloseClock)->trigger(); }, Qt::QueuedConnection);
            QCoreApplication::processEvents();
        });
        QTest::newRow("the frame's CloseClockWindow")
            << CloseWay([](StartedApp& app, CClockFrame* pClock) { app.Frame()->CloseClockWindow(pClock->Clock()); });
    }
    void closingAClockFreesItsWindowOnlyAfterTheCall()
    {
        QFETCH(CloseWay, way);
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        const QPointer<CClockFrame> pTokyo = pFrame->FrameOfClock(1);
        const QPointer<CQvView> pView = pTokyo->View();
        const QPointer<CQvDoc> pDoc = pTokyo->Doc();
        ClosedEvents events(app.Clocks());

        way(app, pTokyo);
        // Out of the client area at once, the clock closed in the list once; the window itself
        // lives on until the event loop turns.
        QVERIFY(pTokyo);
        QVERIFY(!pTokyo->isVisible());
        QCOMPARE(events.closed, QList<int>{1});
        QVERIFY(!pFrame->FrameOfClock(1));
        QCOMPARE(pFrame->ClockFrames().size(), 2);
        QVERIFY(!MdiArea(pFrame)->subWindowList().contains(pTokyo.data()));
        QVERIFY(!app.Clocks().At(1).bOpen);
        QVERIFY(!app.Clocks().At(1).bSmallShown);
        QVERIFY(pFrame->ActiveClockFrame());
        QVERIFY(pFrame->Action(QvCmd::CloseClock)->isEnabled());

        // The beat and a repaint of the others touch nothing of it.
        emit pFrame->Ticks().ticked();
        pFrame->grab();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!pTokyo);
        QVERIFY(!pView);
        QVERIFY(!pDoc);
        QCOMPARE(events.closed, QList<int>{1});

        BoxRecorder boxes(MsgResult::Yes);
        pFrame->Action(QvCmd::Exit)->trigger();
        QCOMPARE(app.pApp->ExitInstance(), 0);
        QCOMPARE(SavedCities(app.Folder()), (std::vector<std::string>{"Paris", "Lima"}));
    }

    // The clock closes while its window's own command waits in a dialog: the window may go in
    // the dialog's event loop, and the command returns without touching it.
    void aClockClosedWhileItsRenameDialogIsUp()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        const QPointer<CClockFrame> pTokyo = pFrame->FrameOfClock(1);
        Activate(pTokyo);
        bool bRan = false;
        WhenModal<CRenameClockDlg>([&](CRenameClockDlg* pDlg) {
            bRan = true;
            app.Clocks().CloseClock(1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Cancel), Qt::LeftButton);
        });
        pFrame->Action(QvCmd::RenameClock)->trigger();
        QVERIFY(bRan);
        QVERIFY(!pFrame->FrameOfClock(1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!pTokyo);
        QCOMPARE(pFrame->ClockFrames().size(), 2);

        BoxRecorder boxes(MsgResult::Yes);
        pFrame->Action(QvCmd::Exit)->trigger();
        QCOMPARE(app.pApp->ExitInstance(), 0);
        QCOMPARE(SavedCities(app.Folder()), (std::vector<std::string>{"Paris", "Lima"}));
    }

    // A clock window has no close box and no Close item in its system menu: a close from the
    // window system is refused, and the clock stays open.
    void theCloseBoxLeavesTheClockOpen()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        const QPointer<CClockFrame> pTokyo = pFrame->FrameOfClock(1);
        ClosedEvents events(app.Clocks());
        QVERIFY(!pTokyo->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pTokyo);
        QVERIFY(pTokyo->isVisible());
        QCOMPARE(pFrame->FrameOfClock(1), pTokyo.data());
        QVERIFY(events.closed.isEmpty());
        QVERIFY(app.Clocks().At(1).bOpen);
        for (const QAction* pAction : pTokyo->systemMenu()->actions())
            QVERIFY(QString(pAction->text()).remove(u'&') != QStringLiteral("Close"));

        BoxRecorder boxes(MsgResult::Yes);
        pFrame->Action(QvCmd::Exit)->trigger();
        QCOMPARE(app.pApp->ExitInstance(), 0);
        QCOMPARE(SavedCities(app.Folder()), (std::vector<std::string>{"Paris", "Tokyo", "Lima"}));
    }

    // A clock whose city left the database is closed in the list, but its window stays until the
    // Close command, chosen for the small display or not.
    void aClockWhoseCityWentKeepsItsWindowUntilClosed_data()
    {
        QTest::addColumn<bool>("bChosen");
        QTest::newRow("chosen for the small display") << true;
        QTest::newRow("left out of the small display afterwards") << false;
    }
    void aClockWhoseCityWentKeepsItsWindowUntilClosed()
    {
        QFETCH(bool, bChosen);
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        const QPointer<CClockFrame> pTokyo = pFrame->FrameOfClock(1);
        app.Clocks().MarkCityGone(1);
        app.Clocks().SetSmallShown(1, bChosen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pTokyo);
        QCOMPARE(pFrame->FrameOfClock(1), pTokyo.data());
        QCOMPARE(pFrame->ClockFrames().size(), 3);

        Activate(pTokyo);
        pFrame->Action(QvCmd::CloseClock)->trigger();
        QVERIFY(!pFrame->FrameOfClock(1));
        QCOMPARE(pFrame->ClockFrames().size(), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!pTokyo);

        BoxRecorder boxes(MsgResult::Yes);
        pFrame->Action(QvCmd::Exit)->trigger();
        QCOMPARE(app.pApp->ExitInstance(), 0);
        QCOMPARE(SavedCities(app.Folder()), (std::vector<std::string>{"Paris", "Lima"}));
    }

    // Whoever appends a clock to the list, its window opens, active, and the base clock's
    // protection still holds for the base clock's own window.
    void aNewClockCoversOneTileAtMostAndACutCaptionTellsItsTitle()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        const QRect area = pFrame->FrameOfClock(0)->mdiArea()->viewport()->rect();
        CClockFrame* pDelhi = pFrame->FrameOfClock(app.Clocks().Append(StoredClock("New Delhi", "India")));
        QVERIFY(pDelhi);
        QVERIFY(area.contains(pDelhi->geometry()));
        int nCovered = 0;
        for (CClockFrame* pOther : pFrame->ClockFrames())
            if (pOther != pDelhi && pOther->geometry().intersects(pDelhi->geometry()))
                ++nCovered;
        QCOMPARE(nCovered, 1);

        // The caption of a narrow window: the pointer on it shows the whole title.
        CClockFrame* pTokyo = pFrame->FrameOfClock(1);
        const QPoint caption(pTokyo->width() / 2, pTokyo->widget()->y() / 2);
        for (const int nWidth : {area.width(), 110}) {
            pTokyo->resize(nWidth, pTokyo->height());
            QHelpEvent help(QEvent::ToolTip, caption, pTokyo->mapToGlobal(caption));
            QApplication::sendEvent(pTokyo, &help);
            QCOMPARE(pTokyo->TitleCut(), nWidth == 110);
            QCOMPARE(help.isAccepted(), nWidth == 110);
        }
        QCOMPARE(QToolTip::text(), QStringLiteral("Tokyo, Japan"));
        QCOMPARE(QAccessible::queryAccessibleInterface(pTokyo)->text(QAccessible::Name),
                 QStringLiteral("Tokyo, Japan"));
    }

    void aClockOpenedInTheListGetsItsWindow()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        const int nDelhi = app.Clocks().Append(StoredClock("New Delhi", "India"));
        CClockFrame* pDelhi = pFrame->FrameOfClock(nDelhi);
        QVERIFY(pDelhi);
        QCOMPARE(pFrame->ClockFrames().size(), 4);
        QCOMPARE(pFrame->ActiveClockFrame(), pDelhi);
        QCOMPARE(pDelhi->windowTitle(), QStringLiteral("New Delhi, India"));
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel - New Delhi, India"));

        BoxRecorder boxes;
        Activate(pFrame->FrameOfClock(0));
        pFrame->Action(QvCmd::CloseClock)->trigger();
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().pOwner, static_cast<QWidget*>(pFrame->FrameOfClock(0)->View()));
        QCOMPARE(pFrame->ClockFrames().size(), 4);
        QVERIFY(app.Clocks().At(0).bOpen);
    }
};

QTEST_MAIN(TestClockWindows)
#include "test_clockwindows.moc"
