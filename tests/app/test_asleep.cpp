// The main window's beat while nothing of the program can be seen: asleep, woken only for the
// planned alarm event and once a minute, and up to date again before anything is painted.

#include <QSignalSpy>
#include <QTest>

#include "tests/support/alarmtestutil.h"
#include "tests/support/appfixture.h"
#include "tests/support/testservices.h"

using namespace appfixture;

namespace {

// The two ways the tests put the main window out of sight. They part ways when an alarm is due:
// its box brings a minimised window back, while a hidden one stays hidden and its beat asleep.
enum class Hiding { Minimised, Hidden };

// Callers wait with QTRY_VERIFY for the beat to sleep, since it need not be asleep yet when this
// returns.
void HideFrame(CMainFrame* pFrame, Hiding how)
{
    if (how == Hiding::Minimised)
        pFrame->showMinimized();
    else
        pFrame->hide();
}

// Takes the same value as the HideFrame before it, so that each way of hiding is undone by its own
// counterpart.
void ShowFrame(CMainFrame* pFrame, Hiding how)
{
    if (how == Hiding::Minimised)
        pFrame->showNormal();
    else
        pFrame->show();
}

// The timer of a sleeping beat is aimed at the wall clock's second that lies nSeconds ahead.
bool AimedAt(const CMainFrame* pFrame, int nSeconds)
{
    // The cast only gives access to Ticks(); nothing is changed through it.
    CMainFrame* pMutable = const_cast<CMainFrame*>(pFrame);
    const QTimer& timer = pMutable->Ticks().Timer();
    // The interval must fall in a span one second wide: for 40 seconds ahead, above 39000 and up
    // to 40000 ms, each plus kTickLateMs. A beat aimed a whole second early or late fails.
    return pMutable->Ticks().IsAsleep() && timer.isActive() && timer.interval() > (nSeconds - 1) * 1000 + kTickLateMs &&
        timer.interval() <= nSeconds * 1000 + kTickLateMs;
}

bool Beating(CMainFrame* pFrame)
{
    // Both states are asked for, because a beat that was never started is not asleep either.
    return !pFrame->Ticks().IsAsleep() && pFrame->Ticks().IsActive() &&
        pFrame->Ticks().Timer().interval() <= 1000 + kTickLateMs;
}


void SetNow(const QDateTime& t)
{
    // The qualification is needed: inside this namespace a plain SetNow finds only this overload,
    // which takes no separate fields.
    fixture::SetNow(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                    t.time().second());
}

// A moment in July 1995, the month all the tests play in; the 14th is the day they start on.
QDateTime At(int nDay, int nHour, int nMinute, int nSecond = 0)
{
    return QDateTime(QDate(1995, 7, nDay), QTime(nHour, nMinute, nSecond));
}

// The files and the time are in place before Start(), so the first plan is made from them. A test
// that needs alarms writes its alarm file before calling this.
void StartWithTwoClocks(StartedApp& app, int nHour, int nMinute, int nSecond)
{
    WriteWorldCities(app.Folder());
    WriteClocks(app.Folder(), {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan")});
    fixture::SetNow(1995, 7, 14, nHour, nMinute, nSecond);
    QVERIFY(app.Start());
    QVERIFY(QTest::qWaitForWindowExposed(app.Frame()));
    // One beat is run by hand at the time just set, so the tests go on from a beat that has taken
    // place.
    app.Frame()->Ticks().Tick();
}

// Counts the paints of the widgets it watches, and what the seconds indicator said at its first.
struct PaintRecorder : QObject {
    QHash<QObject*, int> counts;
    const CQvToolBar* pBar = nullptr;
    // Null when no pane is watched; strFirstIndicator then stays empty.
    QObject* pPane = nullptr;
    QString strFirstIndicator;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint) {
            // Asked before the count goes up, as a pane without a count is how the first paint is
            // known. The filter runs ahead of the widget's own handling, so the text is the one
            // the bar holds as that paint begins.
            if (pWatched == pPane && !counts.contains(pPane))
                strFirstIndicator = pBar->IndicatorText();
            ++counts[pWatched];
        }
        // The event goes on to the widget, which paints as usual.
        return false;
    }
};

// Finds the pane by its place: the visible direct child of the bar that covers exactly the
// indicator's rectangle. Null when there is none, which the caller checks.
QWidget* IndicatorPane(const CQvToolBar* pBar)
{
    for (QWidget* pChild : pBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (pChild->isVisible() && pChild->geometry() == pBar->IndicatorRect())
            return pChild;
    return nullptr;
}

}  // namespace

class TestAsleep : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row, so no message box service set for an earlier row is left over.
    void init() { fixture::SetService(&CServices::messageBox, {}); }

    void beatSleepsWhileNothingIsSeenAndBeatsWhenSeenAgain_data()
    {
        QTest::addColumn<Hiding>("how");
        QTest::addColumn<bool>("bSmall");
        QTest::newRow("main window minimised") << Hiding::Minimised << false;
        QTest::newRow("main window hidden") << Hiding::Hidden << false;
        QTest::newRow("strip of the small display minimised") << Hiding::Minimised << true;
    }

    void beatSleepsWhileNothingIsSeenAndBeatsWhenSeenAgain()
    {
        QFETCH(Hiding, how);
        QFETCH(bool, bSmall);
        StartedApp app;
        StartWithTwoClocks(app, 10, 0, 7);
        CMainFrame* pFrame = app.Frame();
        if (bSmall)
            pFrame->Action(QvCmd::SmallDisplay)->trigger();
        // The strip is a window mapped anew: seen once the window system shows it.
        QTRY_VERIFY(pFrame->Exposure().IsSeen());
        QVERIFY(Beating(pFrame));

        fixture::SetNow(1995, 7, 14, 10, 0, 20);
        HideFrame(pFrame, how);
        QTRY_VERIFY(pFrame->Ticks().IsAsleep());
        QVERIFY(!pFrame->Exposure().IsSeen());
        // The next full minute comes before the half hour.
        QVERIFY(AimedAt(pFrame, 40));

        // A wake-up repaints nothing and leaves the indicator as it was.
        const QString indicator = ToolBar(pFrame)->IndicatorText();
        QList<int> repaints;
        for (CClockFrame* pClock : pFrame->ClockFrames())
            repaints << pClock->View()->RepaintRequests();
        QSignalSpy ticked(&pFrame->Ticks(), &CTickSource::ticked);
        for (int nMinute = 1; nMinute <= 29; ++nMinute) {
            fixture::SetNow(1995, 7, 14, 10, nMinute, 0);
            pFrame->Ticks().Fire();
            QVERIFY(AimedAt(pFrame, 60));
        }
        // A wake-up a little late still aims at the next full minute, or the half hour.
        fixture::SetNow(1995, 7, 14, 10, 29, 50);
        pFrame->Ticks().Fire();
        QVERIFY(AimedAt(pFrame, 10));
        QCOMPARE(ticked.size(), 0);
        QCOMPARE(ToolBar(pFrame)->IndicatorText(), indicator);
        for (qsizetype i = 0; i < repaints.size(); ++i)
            QCOMPARE(pFrame->ClockFrames()[i]->View()->RepaintRequests(), repaints[i]);

        fixture::SetNow(1995, 7, 14, 10, 29, 55);
        ShowFrame(pFrame, how);
        QTRY_VERIFY(Beating(pFrame));
        QVERIFY(pFrame->Exposure().IsSeen());
        QCOMPARE(ToolBar(pFrame)->IndicatorText(), QStringLiteral(" : 55 "));
    }

    // The wake-ups are aimed at the alarm's second; its box comes then, as with the window shown.
    void alarmDueWhileHiddenGoesOffAtItsSecond_data()
    {
        QTest::addColumn<Hiding>("how");
        QTest::newRow("minimised") << Hiding::Minimised;
        QTest::newRow("hidden") << Hiding::Hidden;
    }

    void alarmDueWhileHiddenGoesOffAtItsSecond()
    {
        QFETCH(Hiding, how);
        StartedApp app;
        // Written before the start, so that the alarm is in the first plan.
        alarmtest::WriteRecords(app.Folder().AlarmFile(),
                                std::vector<AlarmRecord>{alarmtest::DailyAlarm("Five past ten", 10, 5)});
        StartWithTwoClocks(app, 10, 3, 20);
        CMainFrame* pFrame = app.Frame();
        HideFrame(pFrame, how);
        QTRY_VERIFY(pFrame->Ticks().IsAsleep());
        // From 10:03:20 the full minute is 40 seconds ahead and the alarm 100, so the first
        // wake-up comes before the alarm and must show no box.
        QVERIFY(AimedAt(pFrame, 40));

        BoxRecorder boxes;
        fixture::SetNow(1995, 7, 14, 10, 4, 0);
        pFrame->Ticks().Fire();
        QCOMPARE(boxes.Count(), 0);
        QVERIFY(AimedAt(pFrame, 60));

        bool bAwakeWithTheBox = false;
        // Looks at the beat at the moment the box opens; after Fire() returns it would be too late
        // to tell when it woke.
        boxes.OnBox([&](const MessageBoxRequest&) { bAwakeWithTheBox = !pFrame->Ticks().IsAsleep(); });
        fixture::SetNow(1995, 7, 14, 10, 5, 0);
        pFrame->Ticks().Fire();
        QCOMPARE(boxes.Lines(), QStringList{"Alarm - 10:05:00 AM|Five past ten"});
        QCOMPARE(boxes.Last().pOwner, pFrame);
        QCOMPARE(pFrame->Scheduler().Plan().timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 10, 30, 0));
        if (how == Hiding::Minimised) {
            // The box brings the main window back, and the beat with it.
            QVERIFY(bAwakeWithTheBox);
            QVERIFY(Beating(pFrame));
        } else {
            // Still hidden, the beat is aimed at 10:06:00, as the planned 10:30 is further off.
            QVERIFY(AimedAt(pFrame, 60));
        }
    }

    // The computer's clock changed while nothing was seen (a suspend, the clock set back): the
    // next wake-up notices it, and the boxes and the plan are those of the window shown.
    void clockChangedWhileHiddenIsHandledAsWhenShown_data()
    {
        QTest::addColumn<QList<QDateTime>>("steps");
        QTest::newRow("suspended past an alarm") << QList<QDateTime>{At(14, 11, 10)};
        QTest::newRow("suspended onto an alarm's second") << QList<QDateTime>{At(14, 10, 5)};
        // Passes 10:05 on the 14th and 9:00 on the 15th.
        QTest::newRow("suspended over night past both alarms") << QList<QDateTime>{At(15, 9, 30)};
        // Goes back behind the nine o'clock alarm, which had passed before the start, and then
        // runs over its second again.
        QTest::newRow("set back before an alarm") << QList<QDateTime>{At(14, 8, 59), At(14, 9, 0), At(14, 9, 1)};
        // Only 15 seconds back from the start at 10:03:20, then forward on to the alarm.
        QTest::newRow("set back within the minute") << QList<QDateTime>{At(14, 10, 3, 5), At(14, 10, 4), At(14, 10, 5)};
    }

    void clockChangedWhileHiddenIsHandledAsWhenShown()
    {
        QFETCH(QList<QDateTime>, steps);
        QStringList shownBoxes;
        AlarmPlan shownPlan;
        // The shown pass has to come first: it records the boxes and the plan that the hidden pass
        // is compared with. Each pass starts its own program from freshly written files.
        for (const bool bShown : {true, false}) {
            StartedApp app;
            alarmtest::WriteRecords(app.Folder().AlarmFile(),
                                    std::vector<AlarmRecord>{alarmtest::DailyAlarm("Nine", 9, 0),
                                                             alarmtest::DailyAlarm("Five past ten", 10, 5)});
            StartWithTwoClocks(app, 10, 3, 20);
            CMainFrame* pFrame = app.Frame();
            if (!bShown) {
                HideFrame(pFrame, Hiding::Hidden);
                QTRY_VERIFY(pFrame->Ticks().IsAsleep());
            }
            BoxRecorder boxes;
            for (const QDateTime& step : steps) {
                SetNow(step);
                if (bShown) {
                    pFrame->Ticks().Tick();
                    continue;
                }
                pFrame->Ticks().Fire();
                // Never more than a minute to the next wake-up, and never past the plan.
                const CLocalTime now = CLocalTime::Now();
                // At 10:03:05, for example, the minute is 55 seconds ahead and the alarm 115, so
                // 55 is expected.
                const std::int64_t nAhead =
                    std::min<std::int64_t>(60 - now.ToFields().nSecond, pFrame->Scheduler().Plan().timeNextEvent - now);
                // At least one second, even if the planned event is not ahead of now.
                QVERIFY(AimedAt(pFrame, static_cast<int>(std::max<std::int64_t>(1, nAhead))));
            }
            if (bShown) {
                shownBoxes = boxes.Lines();
                shownPlan = pFrame->Scheduler().Plan();
                // Without a box in the shown pass, the comparison could hold with nothing shown at
                // all.
                QVERIFY(!shownBoxes.isEmpty());
            } else {
                QCOMPARE(boxes.Lines(), shownBoxes);
                QCOMPARE(pFrame->Scheduler().Plan().timeNextEvent, shownPlan.timeNextEvent);
                QCOMPARE(pFrame->Scheduler().Plan().strAlarmText, shownPlan.strAlarmText);
            }
        }
    }

    // Seen again after minutes: the indicator, and every clock window, paint the time of now the
    // first time they paint.
    void firstPaintAfterExposureShowsTheCurrentTime_data()
    {
        QTest::addColumn<Hiding>("how");
        QTest::addColumn<bool>("bSmall");
        QTest::newRow("main window minimised") << Hiding::Minimised << false;
        QTest::newRow("main window hidden") << Hiding::Hidden << false;
        QTest::newRow("strip of the small display minimised") << Hiding::Minimised << true;
    }

    void firstPaintAfterExposureShowsTheCurrentTime()
    {
        QFETCH(Hiding, how);
        QFETCH(bool, bSmall);
        StartedApp app;
        StartWithTwoClocks(app, 10, 0, 7);
        CMainFrame* pFrame = app.Frame();
        if (bSmall)
            pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QTest::qWait(20);
        PaintRecorder painted;
        painted.pBar = ToolBar(pFrame);
        // In the small display only the clock windows are watched.
        painted.pPane = bSmall ? nullptr : IndicatorPane(ToolBar(pFrame));
        QVERIFY(bSmall || painted.pPane);
        HideFrame(pFrame, how);
        QTRY_VERIFY(pFrame->Ticks().IsAsleep());

        // No wake-up is fired after this change, so the new time can reach the windows only
        // through their being shown again.
        fixture::SetNow(1995, 7, 14, 10, 7, 42);
        if (painted.pPane)
            painted.pPane->installEventFilter(&painted);
        // The filters go in while the beat sleeps and before the window is shown, so that the
        // first paint afterwards is caught.
        const QList<CClockFrame*> clocks = pFrame->ClockFrames();
        for (CClockFrame* pClock : clocks)
            pClock->View()->installEventFilter(&painted);
        ShowFrame(pFrame, how);
        for (CClockFrame* pClock : clocks)
            QTRY_VERIFY(painted.counts.value(pClock->View()) > 0);
        if (painted.pPane) {
            QTRY_VERIFY(painted.counts.value(painted.pPane) > 0);
            QCOMPARE(painted.strFirstIndicator, QStringLiteral(" : 42 "));
        }
        for (CClockFrame* pClock : clocks) {
            const std::array<QString, 3> lines = pClock->View()->CurrentLines();
            // The minutes are enough for both clocks, as Paris and Tokyo lie whole hours apart:
            // 10:07 and 05:07. Text left from the start would say :00. The small display has the
            // time in its third line.
            QVERIFY(lines[bSmall ? 2 : 0].contains(QStringLiteral(":07")));
        }
    }
};

QTEST_MAIN(TestAsleep)
#include "test_asleep.moc"
