#include <cerrno>
#include <functional>
#include <string>

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include "app/app.h"
#include "app/clocksaver.h"
#include "app/mainframe.h"
#include "app/noticebar.h"
#include "app/renameclockdlg.h"
#include "app/sessionend.h"
#include "platform/dialogtemplate.h"
#include "resources/appresources.h"
#include "resources/dlg_renameclock.h"
#include "tests/support/appfixture.h"
#include "tests/support/firetimer.h"
#include "tests/support/iofaults.h"

using namespace appfixture;

// The clocks saved while the program runs: each change reaches actvclks.dat shortly after, as the
// exit would write it, so a display that goes away or a kill loses nothing.
class TestClockSaver : public QObject {
    Q_OBJECT

    static void StartWithThreeClocks(StartedApp& app)
    {
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(),
                    {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"), StoredClock("Lima", "Peru")});
        SetNow(2026, 7, 1, 12, 0, 0);
        QVERIFY(app.Start());
        QVERIFY(app.pApp->Saver());
        QVERIFY(!app.pApp->Saver()->Pending());
    }

    // The saver's own timer fired, as its timeout would.
    static bool FireSaver(StartedApp& app) { return FireTimer(app.pApp->Saver(), CClockSaver::kDelayMs); }

private slots:
    void changeIsSavedWhenTheTimerFires_data()
    {
        QTest::addColumn<std::function<void(ClockList&)>>("change");
        using Change = std::function<void(ClockList&)>;
        QTest::newRow("a clock opened") << Change(
            [](ClockList& clocks) { clocks.Append(MakeNewClock("New Delhi", "India", WestOffset{})); });
        QTest::newRow("a clock closed") << Change([](ClockList& clocks) { clocks.CloseClock(1); });
        QTest::newRow("another base clock") << Change([](ClockList& clocks) { clocks.SetBaseClock(2); });
        QTest::newRow("a clock renamed") << Change([](ClockList& clocks) { clocks.RenameClock(1, "Office", true); });
        QTest::newRow("a clock for the small display")
            << Change([](ClockList& clocks) { clocks.SetSmallShown(2, false); });
    }
    void changeIsSavedWhenTheTimerFires()
    {
        QFETCH(std::function<void(ClockList&)>, change);
        StartedApp app;
        StartWithThreeClocks(app);
        const std::string before = fixture::FileBytes(app.Folder().ClockFile());
        change(app.Clocks());
        QVERIFY(app.pApp->Saver()->Pending());
        // Nothing is written before the delay is up.
        QCOMPARE(fixture::FileBytes(app.Folder().ClockFile()), before);
        QVERIFY(FireSaver(app));
        QVERIFY(!app.pApp->Saver()->Pending());
        const std::string after = fixture::FileBytes(app.Folder().ClockFile());
        QVERIFY(after != before);
        // The bytes the exit writes.
        QCOMPARE(after, app.Clocks().OpenClocksImage());
        QCOMPARE(app.pApp->ExitInstance(), 0);
        QCOMPARE(fixture::FileBytes(app.Folder().ClockFile()), after);
    }

    void burstSharesOneWrite()
    {
        StartedApp app;
        StartWithThreeClocks(app);
        const IoFaults counted;
        ClockList& clocks = app.Clocks();
        clocks.Append(MakeNewClock("New Delhi", "India", WestOffset{}));
        clocks.RenameClock(3, "Team", true);
        clocks.SetBaseClock(3);
        clocks.CloseClock(0);
        QCOMPARE(counted.Count("rename"), 0);
        QVERIFY(FireSaver(app));
        QCOMPARE(counted.Count("rename"), 1);
        QVERIFY(!FireSaver(app));  // nothing left pending
        QCOMPARE(SavedCities(app.Folder()), (std::vector<std::string>{"New Delhi", "Tokyo", "Lima"}));
    }

    // A clock file kept because the city database knows none of its cities is never written
    // over, however the clocks change.
    void keptFileIsNeverWritten()
    {
        StartedApp app;
        WriteCities({City("Oslo", "Norway", 1, 0, true)}, app.Folder().CityFile());
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan")});
        const std::string before = fixture::FileBytes(app.Folder().ClockFile());
        SetNow(2026, 7, 1, 12, 0, 0);
        const BoxRecorder boxes;
        QVERIFY(app.Start());
        QVERIFY(app.Clocks().KeepsClockFile());
        const IoFaults counted;
        app.Clocks().Append(MakeNewClock("Oslo", "Norway", WestOffset{}));
        QVERIFY(FireSaver(app));
        QCOMPARE(counted.Count("rename"), 0);
        QCOMPARE(counted.Count("write"), 0);
        QCOMPARE(fixture::FileBytes(app.Folder().ClockFile()), before);
        QVERIFY(!app.Frame()->NoticeBar()->HasNotice(CQvApp::kClockSaveNotice));
    }

    // A failed save is a notice, told once: closed by the user, it does not come back at the next
    // failure; a save that succeeds takes it away, and the next failure is told again.
    void failureIsToldOnceAndRetried()
    {
        StartedApp app;
        StartWithThreeClocks(app);
        CNoticeBar* pBar = app.Frame()->NoticeBar();
        const std::string before = fixture::FileBytes(app.Folder().ClockFile());
        SetIoFaultHook([](std::string_view op) { return op == "write" ? ENOSPC : 0; });
        app.Clocks().CloseClock(2);
        QVERIFY(FireSaver(app));
        QVERIFY(pBar->HasNotice(CQvApp::kClockSaveNotice));
        QVERIFY(pBar->NoticeText(CQvApp::kClockSaveNotice).contains(QStringLiteral("actvclks.dat")));
        QCOMPARE(fixture::FileBytes(app.Folder().ClockFile()), before);
        pBar->RemoveNotice(CQvApp::kClockSaveNotice);
        app.Clocks().CloseClock(1);
        QVERIFY(FireSaver(app));
        QVERIFY(!pBar->HasNotice(CQvApp::kClockSaveNotice));
        // The disk has room again: the next change saves everything since.
        SetIoFaultHook({});
        app.Clocks().RenameClock(0, "Home", true);
        QVERIFY(FireSaver(app));
        QCOMPARE(fixture::FileBytes(app.Folder().ClockFile()), app.Clocks().OpenClocksImage());
        QCOMPARE(SavedCities(app.Folder()), (std::vector<std::string>{"Paris"}));
        SetIoFaultHook([](std::string_view op) { return op == "write" ? ENOSPC : 0; });
        app.Clocks().RenameClock(0, "Away", true);
        QVERIFY(FireSaver(app));
        QVERIFY(pBar->HasNotice(CQvApp::kClockSaveNotice));
        SetIoFaultHook({});
        app.Clocks().RenameClock(0, "Home", true);
        QVERIFY(FireSaver(app));
        QVERIFY(!pBar->HasNotice(CQvApp::kClockSaveNotice));
    }

    // A name typed in Rename Clock and not confirmed is no one's choice: the session's end does
    // not give it to the clock, and says so at the exit; a dialog left as it opened says nothing.
    void unconfirmedRenameAtTheSessionsEndIsTold_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("a name typed") << true;
        QTest::newRow("nothing typed") << false;
    }
    void unconfirmedRenameAtTheSessionsEndIsTold()
    {
        QFETCH(bool, typed);
        StartedApp app;
        StartWithThreeClocks(app);
        const BoxRecorder boxes;
        QString title;
        bool bRan = false;
        WhenModal<CRenameClockDlg>([&](CRenameClockDlg* pDlg) {
            bRan = true;
            title = pDlg->windowTitle();
            QVERIFY(!pDlg->HasUnsavedEdits());
            if (typed)
                Control<QLineEdit>(pDlg, IdRenameClock::AltName)->setText(QStringLiteral("Not confirmed"));
            QCOMPARE(pDlg->HasUnsavedEdits(), typed);
            app.pApp->SessionEnd()->OnCommitDataRequest();
            QCOMPARE(boxes.Count(), 0);
            pDlg->reject();
        });
        app.Frame()->Action(QvCmd::RenameClock)->trigger();
        QVERIFY(bRan);
        for (int i = 0; i < app.Clocks().Count(); ++i)
            QCOMPARE(app.Clocks().At(i).bUseAltName, false);
        QCOMPARE(app.pApp->ExitInstance(), 0);
        if (typed) {
            QCOMPARE(boxes.Count(), 1);
            QCOMPARE(boxes.Last().strText, QString::fromUtf8(kEditsNotSavedAtSessionEnd).arg(title));
        } else {
            QCOMPARE(boxes.Count(), 0);
        }
    }
};

QTEST_MAIN(TestClockSaver)
#include "test_clocksaver.moc"
