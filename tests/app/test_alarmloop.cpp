// The alarm loop on its own, without a main window: a beat, a notice bar and a window to own the
// boxes, fed as the main window feeds it.

#include <algorithm>
#include <cerrno>

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "alarms/alarmsound.h"
#include "app/alarmalert.h"
#include "app/alarmloop.h"
#include "app/clocknotices.h"
#include "app/noticebar.h"
#include "platform/ticksource.h"
#include "settings/settings.h"
#include "startup/workfolder.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/alertrecorder.h"
#include "tests/support/appfixture.h"
#include "tests/support/readfaults.h"
#include "tests/support/testappservices.h"

using namespace appfixture;

namespace {


// What the main window gives the loop, and the loop, planned at 10:03:20 with one alarm at 10:05.
struct LoopParts {
    WorkDir dir;
    ClockList clocks;
    const WorkFolder& folder = dir.Folder();
    CTickSource ticks;
    QWidget owner;
    CNoticeBar noticeBar;
    SettingsStore settings{folder.SettingsFile()};
    CAlarmLoop loop{clocks, folder, settings, ticks, noticeBar, owner};

    LoopParts()
    {
        WriteWorldCities(folder);
        alarmtest::WriteRecords(folder.AlarmFile(),
                                std::vector<AlarmRecord>{alarmtest::DailyAlarm("Five past ten", 10, 5)});
        SetNow(1995, 7, 14, 10, 3, 20);
        loop.ScheduleAlarms();
    }
};

}  // namespace

class TestAlarmLoop : public QObject {
    Q_OBJECT
private slots:
    void theNotificationNamesTheEvents_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("summary");
        QTest::newRow("one event") << QStringList{"Dentist"} << QStringLiteral("Alarm - 08:00:00 AM: Dentist");
        QTest::newRow("two, in order") << QStringList{"Dentist", "Call home"}
                                       << QStringLiteral("Alarm - 08:00:00 AM: Dentist, Call home");
        QTest::newRow("a name twice is told once")
            << QStringList{"Pills", "Walk", "Pills"} << QStringLiteral("Alarm - 08:00:00 AM: Pills, Walk");
        QTest::newRow("an empty name is left out")
            << QStringList{"", "Zürich call"} << QStringLiteral("Alarm - 08:00:00 AM: Zürich call");
        QTest::newRow("no names: the caption alone") << QStringList{""} << QStringLiteral("Alarm - 08:00:00 AM");
    }

    void theNotificationNamesTheEvents()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, summary);
        std::vector<std::string> names;
        for (const QString& event : events)
            names.push_back(event.toStdString());
        QCOMPARE(AlarmNotificationSummary(QStringLiteral("Alarm - 08:00:00 AM"), names), summary);
    }
    void cleanup() { SetService(&CAppServices::now, {}); }

    // Asleep, the beat wakes at the alarm's second; the offsets are recomputed (a stale Tokyo clock
    // is set right) before the box opens, the box is the owner's, and the beat sleeps on towards the next half hour.
    void wakeUpAtTheAlarmShowsItsBoxAndSleepsOn()
    {
        LoopParts parts;
        parts.ticks.Start();
        parts.clocks.Append(MakeNewClock("Tokyo", "Japan", WestOffset{0, 0}));
        int nOffsetChanges = 0;
        parts.clocks.AddListener([&](ClockChange change, int) {
            if (change == ClockChange::OffsetsChanged)
                ++nOffsetChanges;
        });
        parts.loop.SetSeen(false);
        QVERIFY(parts.ticks.IsAsleep());

        BoxRecorder boxes;
        int nRecomputedAtTheBox = -1;
        boxes.OnBox([&](const MessageBoxRequest&) { nRecomputedAtTheBox = nOffsetChanges; });
        SetNow(1995, 7, 14, 10, 5, 0);
        parts.ticks.Fire();
        QCOMPARE(boxes.Lines(), QStringList{"Alarm - 10:05:00 AM|Five past ten"});
        QCOMPARE(boxes.Last().pOwner, &parts.owner);
        QCOMPARE(nRecomputedAtTheBox, 1);
        QCOMPARE(parts.clocks.At(0).offset, (WestOffset{-9, 0}));
        QCOMPARE(parts.loop.Scheduler().Plan().timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 10, 30, 0));
        QVERIFY(parts.ticks.IsAsleep());
        QVERIFY(parts.ticks.Timer().interval() <= 60 * 1000 + kTickLateMs);
        QVERIFY(!parts.noticeBar.HasNotice(QStringLiteral("alarm-pass")));
    }

    // A box answered with "Snooze" for the length chosen in "Snooze for": the alarm goes off again
    // that long after the answer, marked as snoozed, with the length last chosen offered; its
    // record and its next occurrence stay as they were, and OK ends the snooze.
    void aSnoozedAlarmGoesOffAgainAfterItsLength()
    {
        LoopParts parts;
        parts.ticks.Start();
        const std::string before = FileBytes(parts.folder.AlarmFile());
        BoxRecorder boxes;
        QList<int> offered;
        boxes.OnBox([&](const MessageBoxRequest& request) {
            QCOMPARE(request.buttons, MsgButtons::OkSnooze);
            QVERIFY(request.pSnooze);
            QCOMPARE(request.pSnooze->lengths, QStringList({"5 minutes", "10 minutes", "15 minutes", "30 minutes"}));
            offered << request.pSnooze->nChosen;
            request.pSnooze->nChosen = 1;
        });
        boxes.AnswerNext({MsgResult::Snooze, MsgResult::Snooze, MsgResult::Ok});
        SetNow(1995, 7, 14, 10, 5, 0);
        parts.loop.CheckAlarmEvent(CLocalTime::Now());
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(parts.settings.Snoozes().size(), std::size_t{1});
        QCOMPARE(parts.settings.Snoozes()[0].strAlarm, std::string("Five past ten"));
        QCOMPARE(parts.settings.Snoozes()[0].nRecord, std::int64_t{0});
        QCOMPARE(parts.loop.Scheduler().Plan().timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 10, 30, 0));

        SetNow(1995, 7, 14, 10, 14, 59);
        parts.loop.CheckAlarmEvent(CLocalTime::Now());
        QCOMPARE(boxes.Count(), 1);
        SetNow(1995, 7, 14, 10, 15, 0);
        parts.loop.CheckAlarmEvent(CLocalTime::Now());
        QCOMPARE(boxes.Lines().value(1), QStringLiteral("Alarm - 10:15:00 AM|Five past ten\n(snoozed)"));
        // Snoozed again, then dismissed.
        SetNow(1995, 7, 14, 10, 25, 0);
        parts.loop.CheckAlarmEvent(CLocalTime::Now());
        QCOMPARE(boxes.Count(), 3);
        QCOMPARE(offered, QList<int>({0, 1, 1}));
        QVERIFY(parts.settings.Snoozes().empty());
        QCOMPARE(FileBytes(parts.folder.AlarmFile()), before);
        SetNow(1995, 7, 14, 10, 40, 0);
        parts.loop.CheckAlarmEvent(CLocalTime::Now());
        QCOMPARE(boxes.Count(), 3);
    }

    // An alarm that comes due while a snoozed alarm's box is open waits for it to close, then
    // shows in a box of its own, never one inside the other.
    void anAlarmDueWhileASnoozedBoxIsOpenWaitsForIt()
    {
        LoopParts parts;
        const std::int64_t nEast = CClockNotices::CurrentComputerZone().nEastSeconds;
        QVERIFY(parts.settings.SetSnoozes(
            {{"Earlier", 7, CLocalTime::FromFields(1995, 7, 14, 10, 4, 0).Seconds() - nEast}}));
        BoxRecorder boxes;
        int nOpenAtOnce = 0;
        int nOpen = 0;
        boxes.OnBox([&](const MessageBoxRequest&) {
            nOpenAtOnce = std::max(nOpenAtOnce, ++nOpen);
            if (boxes.Count() == 1) {
                // A tick inside the box's modal loop, at the alarm's second.
                SetNow(1995, 7, 14, 10, 5, 0);
                parts.loop.CheckAlarmEvent(CLocalTime::Now());
            }
            --nOpen;
        });
        SetNow(1995, 7, 14, 10, 4, 0);
        parts.loop.CheckAlarmEvent(CLocalTime::Now());
        QCOMPARE(boxes.Lines(), QStringList{"Alarm - 10:04:00 AM|Earlier\n(snoozed)"});
        SetNow(1995, 7, 14, 10, 5, 1);
        parts.loop.CheckAlarmEvent(CLocalTime::Now());
        QCOMPARE(boxes.Lines().value(1), QStringLiteral("Alarm - 10:05:01 AM|Five past ten"));
        QCOMPARE(nOpenAtOnce, 1);
    }

    // An alarm whose name is an older 8-bit text is snoozed too: the settings keep its name as
    // UTF-8, and the snoozed box shows it.
    void anEightBitNameIsSnoozedToo()
    {
        LoopParts parts;
        alarmtest::AlarmFields def;
        def.event = "Caf\xe9";
        def.message = "Coffee";
        def.nHour = 10;
        def.nMinute = 5;
        alarmtest::WriteRecords(parts.folder.AlarmFile(), std::vector<AlarmRecord>{alarmtest::MakeAlarm(def)});
        parts.loop.ScheduleAlarms();
        BoxRecorder boxes;
        boxes.AnswerNext({MsgResult::Snooze});
        SetNow(1995, 7, 14, 10, 5, 0);
        parts.loop.CheckAlarmEvent(CLocalTime::Now());
        QCOMPARE(parts.settings.Snoozes().size(), std::size_t{1});
        QCOMPARE(parts.settings.Snoozes()[0].strAlarm, std::string("Caf\uFFFD"));
        SetNow(1995, 7, 14, 10, 10, 0);
        parts.loop.CheckAlarmEvent(CLocalTime::Now());
        QCOMPARE(boxes.Lines().value(1), QString::fromUtf8("Alarm - 10:10:00 AM|Caf\uFFFD\n(snoozed)"));
    }

    // The length last chosen is kept in the settings, and a later run offers it first.
    void theLengthChosenIsOfferedInALaterRun()
    {
        int nOffered = -1;
        {
            LoopParts parts;
            QVERIFY(parts.settings.SetSnoozeMinutes(15));
            CAlarmLoop later{parts.clocks, parts.folder, parts.settings, parts.ticks, parts.noticeBar, parts.owner};
            later.ScheduleAlarms();
            BoxRecorder boxes;
            boxes.OnBox([&](const MessageBoxRequest& request) {
                nOffered = request.pSnooze->nChosen;
                request.pSnooze->nChosen = 3;
            });
            SetNow(1995, 7, 14, 10, 5, 0);
            later.CheckAlarmEvent(CLocalTime::Now());
            QCOMPARE(boxes.Count(), 1);
            QCOMPARE(parts.settings.SnoozeMinutes(), std::optional<int>(30));
            QVERIFY(parts.settings.Snoozes().empty());  // answered OK
        }
        QCOMPARE(nOffered, 2);
    }

    // An answer in the notification ends the box as the same answer there would, and wins over
    // whatever the box is answered afterwards; the notification goes when the box does.
    void theNotificationAnswersAsTheBox_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<MsgResult>("boxAnswer");
        QTest::addColumn<bool>("bSnoozed");
        QTest::newRow("Snooze in the notification") << QStringLiteral("snooze") << MsgResult::Ok << true;
        QTest::newRow("Dismiss in the notification") << QStringLiteral("dismiss") << MsgResult::Snooze << false;
    }

    void theNotificationAnswersAsTheBox()
    {
        QFETCH(QString, action);
        QFETCH(MsgResult, boxAnswer);
        QFETCH(bool, bSnoozed);
        LoopParts parts;
        AlertRecorder alerts;
        BoxRecorder boxes(boxAnswer);
        boxes.OnBox([&](const MessageBoxRequest& request) {
            QVERIFY(request.pCloser && !request.pCloser->Answer());
            QVERIFY(alerts.OpenNotification());
            emit alerts.OpenNotification()->actionInvoked(action);
            QVERIFY(request.pCloser->Answer());
        });
        SetNow(1995, 7, 14, 10, 5, 0);
        parts.loop.CheckAlarmEvent(CLocalTime::Now());
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(alerts.Actions(), QStringList({"snooze", "Snooze", "dismiss", "Dismiss"}));
        QVERIFY(!alerts.OpenNotification());
        QCOMPARE(parts.settings.Snoozes().size(), std::size_t{bSnoozed ? 1U : 0U});
    }

    // Snoozes kept by an earlier run go off when due; a snooze of an alarm deleted meanwhile shows
    // its name; the sleeping beat wakes for it.
    void aKeptSnoozeGoesOffInALaterRun()
    {
        LoopParts parts;
        const std::int64_t nEast = CClockNotices::CurrentComputerZone().nEastSeconds;
        const std::int64_t nDue = CLocalTime::FromFields(1995, 7, 14, 10, 3, 30).Seconds() - nEast;
        QVERIFY(parts.settings.SetSnoozes({{"Five past ten", 0, nDue}, {"Gone", 3, nDue}}));
        parts.ticks.Start();
        parts.loop.SetSeen(false);
        QVERIFY(parts.ticks.IsAsleep());
        QVERIFY(parts.ticks.Timer().interval() <= 10 * 1000 + kTickLateMs);
        BoxRecorder boxes;
        SetNow(1995, 7, 14, 10, 3, 30);
        parts.ticks.Fire();
        QCOMPARE(boxes.Lines(), QStringList{"Alarm - 10:03:30 AM|Five past ten\n(snoozed)\n\nGone\n(snoozed)"});
        QVERIFY(parts.settings.Snoozes().empty());
    }

    // An alarm plays its own sound; one that can't be played gives way to the theme's alarm sound,
    // and the notice bar says so once a run, however often the alarm goes off. A snoozed alarm keeps
    // its sound.
    void anAlarmPlaysItsOwnSoundAndAFailureIsToldOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bFails");
        const int nTheme = static_cast<int>(AlarmSound::Kind::Theme);
        const int nFile = static_cast<int>(AlarmSound::Kind::File);
        QTest::newRow("a theme's sound") << nTheme << QStringLiteral("bell") << false;
        QTest::newRow("a sound file") << nFile << QStringLiteral("/home/u/wake.ogg") << false;
        QTest::newRow("a file that is no sound") << nFile << QStringLiteral("/home/u/<b>notes</b>.txt") << true;
        QTest::newRow("a theme sound the theme lacks") << nTheme << QStringLiteral("no-such-sound") << true;
    }
    void anAlarmPlaysItsOwnSoundAndAFailureIsToldOnce()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(bool, bFails);
        LoopParts parts;
        alarmtest::WriteRecords(parts.folder.AlarmFile(),
                                std::vector<AlarmRecord>{alarmtest::DailyAlarm("Tea", 8, 0),
                                                         alarmtest::DailyAlarm("Five past ten", 10, 5)});
        // Another alarm of the same name elsewhere in the file has a sound of its own.
        QVERIFY(parts.settings.SetAlarmSounds(
            {{"Tea", 0, AlarmSound::Theme("complete")},
             {"Five past ten", 1, AlarmSound{static_cast<AlarmSound::Kind>(kind), name.toStdString()}}}));
        parts.loop.ScheduleAlarms();
        fixture::AlertRecorder alerts;
        if (bFails)
            alerts.FailSound(name, QStringLiteral("Not found"));
        BoxRecorder boxes;
        boxes.AnswerNext({MsgResult::Snooze, MsgResult::Ok, MsgResult::Ok});
        const QString told = QStringLiteral("The alarm's sound, %1, can't be played (Not found): the default alarm "
                                            "sound plays instead.")
                                 .arg(name);
        QStringList expected;
        bool bFirst = true;
        // Today, snoozed for five minutes, and tomorrow.
        for (const auto& [nDay, nMinute] : {std::pair{14, 5}, std::pair{14, 10}, std::pair{15, 5}}) {
            SetNow(1995, 7, nDay, 10, nMinute - 1, 59);
            parts.loop.ScheduleAlarms();
            SetNow(1995, 7, nDay, 10, nMinute, 0);
            parts.loop.CheckAlarmEvent(CLocalTime::Now());
            QCoreApplication::processEvents();
            expected << name;
            if (bFails)
                expected << kAlarmSoundEvent;
            QCOMPARE(alerts.Sounds(), expected);
            QCOMPARE(parts.noticeBar.Count(), bFails && bFirst ? 1 : 0);
            if (bFails && bFirst) {
                const QString key = QStringLiteral("alarm-sound:") + name;
                QCOMPARE(parts.noticeBar.NoticeText(key), told);
                // Closed by the user, it stays closed for the rest of the run.
                QTest::mouseClick(parts.noticeBar.CloseButton(key), Qt::LeftButton);
            }
            bFirst = false;
        }
        QCOMPARE(boxes.Count(), 3);
    }

    // A pass that reads alarms.dat only in part plans the alarms read before the failure and says so
    // on the notice bar; the next pass that reads it whole takes the notice away.
    void partlyReadAlarmFileIsNoticed()
    {
        LoopParts parts;
        alarmtest::WriteRecords(parts.folder.AlarmFile(),
                                std::vector<AlarmRecord>{alarmtest::DailyAlarm("Five past ten", 10, 5),
                                                         alarmtest::DailyAlarm("Four past ten", 10, 4)});
        {
            ReadFaults faults(kAlarmFileName, sizeof(AlarmRecord), EIO);
            parts.loop.ScheduleAlarms();
        }
        QCOMPARE(parts.loop.Scheduler().Plan().timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 10, 5, 0));
        QCOMPARE(parts.noticeBar.NoticeText(QStringLiteral("alarm-pass")),
                 QStringLiteral("Some alarms may not go off: the file, alarms.dat, could not be read whole: "
                                "Input/output error."));
        parts.loop.ScheduleAlarms();
        QCOMPARE(parts.loop.Scheduler().Plan().timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 10, 4, 0));
        QVERIFY(!parts.noticeBar.HasNotice(QStringLiteral("alarm-pass")));
    }

    // Seen again, the beat resumes; what shows the time is told whether the wall clock's second
    // changed while it slept. Before the beat's first start, sight changes nothing.
    void resumingTellsWhetherTheWallClockMoved_data()
    {
        QTest::addColumn<int>("nSecondsAsleep");
        QTest::addColumn<bool>("bTimeMoved");
        QTest::newRow("within the same second") << 0 << false;
        QTest::newRow("a second later") << 1 << true;
        QTest::newRow("after a suspend of a day") << 86400 << true;
    }

    void resumingTellsWhetherTheWallClockMoved()
    {
        QFETCH(int, nSecondsAsleep);
        QFETCH(bool, bTimeMoved);
        LoopParts parts;
        QSignalSpy resuming(&parts.loop, &CAlarmLoop::resuming);
        parts.loop.SetSeen(false);
        QVERIFY(!parts.ticks.IsActive());

        parts.ticks.Start();
        parts.loop.SetSeen(false);
        QVERIFY(parts.ticks.IsAsleep());
        const CLocalTime later = CLocalTime::Now() + nSecondsAsleep;
        SetService(&CAppServices::now, [later] { return later; });
        parts.loop.SetSeen(true);
        QCOMPARE(resuming.count(), 1);
        QCOMPARE(resuming.at(0).at(0).toBool(), bTimeMoved);
        QVERIFY(!parts.ticks.IsAsleep());
        QVERIFY(parts.ticks.Timer().interval() <= 1000 + kTickLateMs);
        parts.loop.SetSeen(true);
        QCOMPARE(resuming.count(), 1);
    }
};

QTEST_MAIN(TestAlarmLoop)
#include "test_alarmloop.moc"
