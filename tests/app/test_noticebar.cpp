// The notice bar of the main window: the computer's zone against the base clock, with the
// computer's offset injected.

#include <algorithm>
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "app/clocknotices.h"
#include "app/noticebar.h"
#include "resources/appresources.h"
#include "resources/messages.h"
#include "tests/support/appfixture.h"
#include "tests/support/testappservices.h"
#include "timemodel/rulerefresh.h"
#include "timemodel/zonerule.h"

using namespace appfixture;

namespace {

CityRecord Zoned(const char* pName, const char* pCountry, const char* pZone)
{
    CityRecord rec = City(pName, pCountry, 0, 0, false, (std::string("Time zone: ") + pZone).c_str());
    const auto fit = DeriveZoneRule(pZone, CLocalTime::FromFields(2026, 12, 16));
    if (fit)
        ApplyZoneRule(rec, fit->rule);
    return rec;
}

EastComputerZone Computer(int nEastHours, const char* pZone)
{
    return EastComputerZone{nEastHours * 3600LL, pZone};
}

// Paris is the base clock on 15 January 2027 at noon; the computer keeps New York's time.
void Prepare(StartedApp& app)
{
    WriteCities({Zoned("UTC", "Universal Time", "Etc/UTC"), Zoned("Paris", "France", "Europe/Paris"),
                 Zoned("New York", "United States", "America/New_York"), Zoned("Tokyo", "Japan", "Asia/Tokyo")},
                app.Folder().CityFile());
    WriteClocks(app.Folder(), {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan")});
    SetNow(2027, 1, 15, 12, 0, 0);
    // Today's rules check has run: only the zone notice is wanted here.
    std::ofstream(app.Folder().RuleStateFile()) << "checked 2027-01-15\n";
    app.bOwnComputerZone = true;
    SetService(&CAppServices::computerZone, [] { return Computer(-5, "America/New_York"); });
}

const QString kNotice =
    QStringLiteral("This computer's clock keeps UTC-5 (America/New_York), but the base clock, Paris, is at UTC+1: "
                   "every clock shows the wrong time.");

}  // namespace

class TestNoticeBar : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetService(&CAppServices::computerZone, {}); }

    void differentZoneIsShownAndTheButtonMakesItsCityTheBase()
    {
        StartedApp app;
        Prepare(app);
        QVERIFY(app.Start());
        CNoticeBar* pBar = app.Frame()->NoticeBar();
        QVERIFY(pBar->isVisible());
        QCOMPARE(pBar->Count(), 1);
        QCOMPARE(pBar->NoticeText(CClockNotices::kZoneNotice), kNotice);
        // Plain text, readable by a screen reader, and never in the way of the keyboard.
        const QLabel* pText = pBar->findChild<QLabel*>();
        QCOMPARE(pText->textFormat(), Qt::PlainText);
        QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<QLabel*>(pText))->text(QAccessible::Name), kNotice);
        QPushButton* pButton = pBar->ActionButton(CClockNotices::kZoneNotice);
        QVERIFY(pButton);
        QCOMPARE(pButton->text(), QStringLiteral("Make New York the Base Clock"));
        // Both buttons are on the Tab path.
        QVERIFY(pButton->focusPolicy() & Qt::TabFocus);
        QVERIFY(pBar->CloseButton(CClockNotices::kZoneNotice)->focusPolicy() & Qt::TabFocus);
        // The status bar keeps its idle prompt.
        QCOMPARE(app.Frame()->statusBar()->currentMessage(), QString::fromUtf8(kIdlePrompt));

        BoxRecorder boxes;
        boxes.AnswerNext({MsgResult::Yes, MsgResult::Ok});
        QTest::mouseClick(pButton, Qt::LeftButton);
        // New York had no clock: it is opened, then made the base through the usual change.
        QCOMPARE(boxes.Count(), 2);
        QCOMPARE(boxes.Boxes()[0].strCaption, kCaptionConfirmation);
        QCOMPARE(boxes.Boxes()[1].strCaption, kCaptionReminder);
        const int nBase = app.Clocks().FindBaseClock();
        QCOMPARE(app.Clocks().At(nBase).strCity, std::string("New York"));
        QCOMPARE(app.Clocks().BaseHours(), std::int16_t(5));
        QVERIFY(app.Frame()->FrameOfClock(nBase) != nullptr);
        QVERIFY(!pBar->HasNotice(CClockNotices::kZoneNotice));
        QVERIFY(!pBar->isVisible());
    }

    // A clock window opened between two notices comes before the second notice's buttons on the
    // Tab path; still Tab goes from the first notice to the second, and Enter presses their
    // buttons as Space does.
    void twoNoticesAreOneTabPathAndEnterPressesTheirButtons()
    {
        StartedApp app;
        Prepare(app);
        QVERIFY(app.Start());
        CNoticeBar* pBar = app.Frame()->NoticeBar();
        // The frame opens the new clock's window when the list tells it.
        app.Clocks().Append(MakeNewClock("New York", "United States", WestOffset{5, 0}));
        bool bActed = false;
        pBar->SetNotice(QStringLiteral("second"), QStringLiteral("A second notice"), QStringLiteral("Act"),
                        [&bActed] { bActed = true; });
        app.Frame()->show();
        QApplication::setActiveWindow(app.Frame());
        QVERIFY(QTest::qWaitForWindowActive(app.Frame()));
        QVERIFY(pBar->FocusFirstButton());
        const QList<QWidget*> path = {
            pBar->ActionButton(CClockNotices::kZoneNotice), pBar->CloseButton(CClockNotices::kZoneNotice),
            pBar->ActionButton(QStringLiteral("second")), pBar->CloseButton(QStringLiteral("second"))};
        for (qsizetype i = 0; i < path.size(); ++i) {
            QCOMPARE(QApplication::focusWidget(), path[i]);
            if (i + 1 < path.size())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), path[2]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(bActed);
        // Enter on a close button closes its notice; the focus goes on to the other notice.
        pBar->CloseButton(QStringLiteral("second"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!pBar->HasNotice(QStringLiteral("second")));
        QCOMPARE(QApplication::focusWidget(), pBar->ActionButton(CClockNotices::kZoneNotice));
        // Enter with Ctrl is not a press.
        BoxRecorder boxes;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(boxes.Count(), 0);
        QVERIFY(pBar->HasNotice(CClockNotices::kZoneNotice));
    }

    // A clock window is a Tab scope of its own; Tab there goes on to the bar while it is shown,
    // and, with no notice, stays in the window.
    void tabFromAClockReachesTheBar()
    {
        StartedApp app;
        Prepare(app);
        QVERIFY(app.Start());
        CNoticeBar* pBar = app.Frame()->NoticeBar();
        app.Frame()->show();
        QApplication::setActiveWindow(app.Frame());
        QVERIFY(QTest::qWaitForWindowActive(app.Frame()));
        QWidget* pView = app.Frame()->ClockFrames().first()->View();
        pView->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), pView);
        QTest::keyClick(pView, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pBar->ActionButton(CClockNotices::kZoneNotice));
        pView->setFocus();
        QTest::keyClick(pView, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), pBar->ActionButton(CClockNotices::kZoneNotice));
        QTest::mouseClick(pBar->CloseButton(CClockNotices::kZoneNotice), Qt::LeftButton);
        QVERIFY(!pBar->isVisible());
        pView->setFocus();
        QTest::keyClick(pView, Qt::Key_Tab);
        QVERIFY(!pBar->HasFocusInside());
    }

    void closedNoticeStaysClosedUntilTheZoneChanges()
    {
        StartedApp app;
        Prepare(app);
        QVERIFY(app.Start());
        CNoticeBar* pBar = app.Frame()->NoticeBar();
        // A multiplication sign (the texts are UTF-8), named for a screen reader.
        QCOMPARE(pBar->CloseButton(CClockNotices::kZoneNotice)->text(), QString(QChar(0x00D7)));
        QCOMPARE(pBar->CloseButton(CClockNotices::kZoneNotice)->accessibleName(), QStringLiteral("Close this notice"));
        QTest::mouseClick(pBar->CloseButton(CClockNotices::kZoneNotice), Qt::LeftButton);
        QVERIFY(!pBar->HasNotice(CClockNotices::kZoneNotice));
        QVERIFY(!pBar->isVisible());
        // The half-hourly check: the same situation stays dismissed.
        app.pApp->Notices()->CheckComputerZone();
        QVERIFY(!pBar->HasNotice(CClockNotices::kZoneNotice));
        // The computer moves on to another zone: the notice comes back.
        SetService(&CAppServices::computerZone, [] { return Computer(9, "Asia/Tokyo"); });
        app.pApp->Notices()->CheckComputerZone();
        QVERIFY(pBar->HasNotice(CClockNotices::kZoneNotice));
        QVERIFY(pBar->NoticeText(CClockNotices::kZoneNotice)
                    .startsWith(QStringLiteral("This computer's clock keeps UTC+9 (Asia/Tokyo)")));
        QCOMPARE(pBar->ActionButton(CClockNotices::kZoneNotice)->text(), QStringLiteral("Make Tokyo the Base Clock"));
        // The computer keeps the base clock's time again: nothing to say.
        SetService(&CAppServices::computerZone, [] { return Computer(1, "Europe/Paris"); });
        app.pApp->Notices()->CheckComputerZone();
        QVERIFY(!pBar->HasNotice(CClockNotices::kZoneNotice));
    }

    void halfHourEventChecksTheComputerZoneAgain()
    {
        StartedApp app;
        Prepare(app);
        SetNow(2027, 1, 15, 12, 29, 50);
        QVERIFY(app.Start());
        CNoticeBar* pBar = app.Frame()->NoticeBar();
        QVERIFY(pBar->HasNotice(CClockNotices::kZoneNotice));
        // The computer now keeps the base clock's time; the notice goes at the next half hour.
        SetService(&CAppServices::computerZone, [] { return Computer(1, "Europe/Paris"); });
        SetNow(2027, 1, 15, 12, 29, 59);
        app.Frame()->Ticks().Tick();
        QVERIFY(pBar->HasNotice(CClockNotices::kZoneNotice));
        SetNow(2027, 1, 15, 12, 30, 0);
        app.Frame()->Ticks().Tick();
        QVERIFY(!pBar->HasNotice(CClockNotices::kZoneNotice));
    }

    // The button changes the base clock through the same path as Choose as Base Clock: every
    // clock is asked to repaint (not only laid out again as the bar goes) and the mark moves.
    void theButtonRepaintsEveryClockAndMovesTheMark()
    {
        StartedApp app;
        Prepare(app);
        WriteClocks(app.Folder(),
                    {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"),
                     StoredClock("New York", "United States")});
        QVERIFY(app.Start());
        const QList<CClockFrame*> frames = app.Frame()->ClockFrames();
        QCOMPARE(frames.size(), 3);
        QVERIFY(frames[0]->HasBaseMark());
        QList<int> before;
        for (CClockFrame* pClock : frames)
            before << pClock->View()->RepaintRequests();
        BoxRecorder boxes;
        boxes.AnswerNext({MsgResult::Yes, MsgResult::Ok});
        // The bar stays: another notice keeps it where it is, so no relayout repaints anything.
        app.Frame()->NoticeBar()->SetNotice(QStringLiteral("other"), QStringLiteral("Another notice"), QString(), {});
        QTest::mouseClick(app.Frame()->NoticeBar()->ActionButton(CClockNotices::kZoneNotice), Qt::LeftButton);
        QCOMPARE(app.Clocks().FindBaseClock(), 2);
        for (int i = 0; i < frames.size(); ++i) {
            QVERIFY2(frames[i]->View()->RepaintRequests() > before[i], qPrintable(frames[i]->windowTitle()));
            QCOMPARE(frames[i]->View()->LastRepaintRect(), frames[i]->View()->rect());
            QCOMPARE(frames[i]->HasBaseMark(), i == 2);
        }
        QCOMPARE(frames[2]->accessibleDescription(), QStringLiteral("Base clock"));
        QCOMPARE(frames[0]->accessibleDescription(), QString());
        QCOMPARE(frames[2]->windowTitle(), QStringLiteral("New York, United States"));
    }

    // Tiled clocks are tiled again when the bar comes or goes, so no row is pushed out of sight;
    // clocks the user arranged otherwise stay where they are.
    void theBarTilesTiledClocksAgain()
    {
        StartedApp app;
        Prepare(app);
        WriteClocks(app.Folder(),
                    {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"),
                     StoredClock("New York", "United States"), StoredClock("UTC", "Universal Time")});
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        CNoticeBar* pBar = pFrame->NoticeBar();
        QWidget* pArea = MdiArea(pFrame)->viewport();
        // The lowest and the rightmost edge of the clock windows against the area's size.
        auto fills = [&] {
            int nBottom = 0;
            int nRight = 0;
            for (CClockFrame* pClock : pFrame->ClockFrames()) {
                nBottom = std::max(nBottom, pClock->geometry().bottom() + 1);
                nRight = std::max(nRight, pClock->geometry().right() + 1);
            }
            // Within the pixels left over when the area doesn't divide evenly.
            auto fits = [](int nEdge, int nSize) { return nEdge <= nSize && nSize - nEdge < 4; };
            return fits(nBottom, pArea->height()) && fits(nRight, pArea->width());
        };
        QVERIFY(pBar->isVisible());
        QTRY_VERIFY(fills());
        const int nWithBar = pArea->height();

        QTest::mouseClick(pBar->CloseButton(CClockNotices::kZoneNotice), Qt::LeftButton);
        QTRY_VERIFY(pArea->height() > nWithBar);
        QTRY_VERIFY(fills());
        const int nWithoutBar = pArea->height();

        SetService(&CAppServices::computerZone, [] { return Computer(9, "Asia/Tokyo"); });
        app.pApp->Notices()->CheckComputerZone();
        QTRY_VERIFY(pArea->height() < nWithoutBar);
        QTRY_VERIFY(fills());
        const int nWithOtherBar = pArea->height();

        // Cascaded by the user: the bar going leaves them as they are.
        pFrame->Action(QvCmd::Cascade)->trigger();
        QList<QRect> cascaded;
        for (CClockFrame* pClock : pFrame->ClockFrames())
            cascaded << pClock->geometry();
        QTest::mouseClick(pBar->CloseButton(CClockNotices::kZoneNotice), Qt::LeftButton);
        QTRY_VERIFY(pArea->height() > nWithOtherBar);
        for (int i = 0; i < cascaded.size(); ++i)
            QCOMPARE(pFrame->ClockFrames()[i]->geometry(), cascaded[i]);
    }

    void smallDisplayHidesTheBar()
    {
        StartedApp app;
        Prepare(app);
        QVERIFY(app.Start());
        CNoticeBar* pBar = app.Frame()->NoticeBar();
        QVERIFY(pBar->isVisible());
        app.Frame()->Action(QvCmd::SmallDisplay)->trigger();
        QVERIFY(!pBar->isVisible());
        app.Frame()->Action(QvCmd::RegularDisplay)->trigger();
        QVERIFY(pBar->isVisible());
    }

    void aReadOnlyRuleStateFileIsKeptAndToldOnce()
    {
        StartedApp app;
        Prepare(app);
        const std::string strState = app.Folder().RuleStateFile();
        QCOMPARE(::chmod(strState.c_str(), 0400), 0);
        SetNow(2027, 1, 16, 12, 0, 0);  // the day of the check is due to be noted
        QVERIFY(app.Start());
        CNoticeBar* pBar = app.Frame()->NoticeBar();
        QVERIFY(pBar->HasNotice(CClockNotices::kRuleStateNotice));
        const QString text = pBar->NoticeText(CClockNotices::kRuleStateNotice);
        QVERIFY2(text.startsWith(QStringLiteral("The daylight-saving check could not be noted")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("dstrules.txt")) && text.contains(QStringLiteral("read-only")),
                 qPrintable(text));
        QCOMPARE(FileBytes(strState), std::string("checked 2027-01-15\n"));
        // The next check meets the same file and says nothing more.
        QTest::mouseClick(pBar->CloseButton(CClockNotices::kRuleStateNotice), Qt::LeftButton);
        app.pApp->Notices()->CheckRules(true);
        QVERIFY(!pBar->HasNotice(CClockNotices::kRuleStateNotice));
        QCOMPARE(FileBytes(strState), std::string("checked 2027-01-15\n"));
    }

    void outOfDateRulesOfTheProgramAreNoticedOnceADay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("in a copy of the program") << QStringLiteral(QV_PROGRAM);
        QTest::newRow("in a thread when no copy starts") << QStringLiteral("/nonexistent/quorvel");
    }

    void outOfDateRulesOfTheProgramAreNoticedOnceADay()
    {
        QFETCH(QString, program);
        StartedApp app;
        Prepare(app);
        // Havana as made for the 365 days from 2026-12-16, a year later.
        WriteCities({Zoned("Paris", "France", "Europe/Paris"), Zoned("Tokyo", "Japan", "Asia/Tokyo"),
                     Zoned("Havana", "Cuba", "America/Havana")},
                    app.Folder().CityFile());
        SetNow(2027, 12, 22, 12, 0, 0);
        SetService(&CAppServices::computerZone, [] { return Computer(1, "Europe/Paris"); });
        QVERIFY(app.Start(program));
        CNoticeBar* pBar = app.Frame()->NoticeBar();
        QTRY_VERIFY_WITH_TIMEOUT(pBar->HasNotice(CClockNotices::kRulesNotice), 30000);
        QCOMPARE(pBar->ActionButton(CClockNotices::kRulesNotice)->text(),
                 QStringLiteral("Update Daylight Saving Rules..."));
        // The release of the zone data is kept with the day, so a rule no yearly rule can follow is
        // told of once for it.
        const std::string zoneData = ReadZoneDataVersion(kZoneDataVersionFile);
        QCOMPARE(FileBytes(app.Folder().RuleStateFile()),
                 "checked 2027-12-22\n" + (zoneData.empty() ? std::string() : "told-zone-data " + zoneData + "\n"));
        // Once a day: the same day's check does not run again.
        QTest::mouseClick(pBar->CloseButton(CClockNotices::kRulesNotice), Qt::LeftButton);
        app.pApp->Notices()->CheckRules(true);
        QVERIFY(!pBar->HasNotice(CClockNotices::kRulesNotice));
    }
};

QTEST_MAIN(TestNoticeBar)
#include "test_noticebar.moc"
