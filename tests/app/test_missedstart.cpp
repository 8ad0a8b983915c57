// The start of the program tells the alarms that fell due while it was not running, and the
// snoozes that ran out meanwhile, in one line of the notice bar; none of them rings.

#include <QTest>

#include "app/missednotice.h"
#include "app/noticebar.h"
#include "settings/settings.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/appfixture.h"
#include "tests/support/testappservices.h"

using namespace appfixture;
using namespace alarmtest;

namespace {

// Paris, the base clock, is one hour ahead of Universal Time in December.
std::int64_t Universal(int nDay, int nHour, int nMinute)
{
    // The fields are read as Paris time and one hour is taken off, so 23:00 on the 20th becomes
    // 22:00 Universal Time. The fixed 3600 holds only while Paris keeps winter time.
    return CLocalTime::FromFields(2026, 12, nDay, nHour, nMinute, 0).Seconds() - 3600;
}

// What an earlier run left in the settings. An empty lastExit stands for a program that has never
// noted an exit.
struct Stored {
    std::optional<std::int64_t> lastExit;
    std::vector<PendingSnooze> snoozes;
};

// Writes every file the start reads, so it must run before app.Start().
void Prepare(StartedApp& app, const Stored& stored)
{
    WriteWorldCities(app.Folder());
    WriteClocks(app.Folder(), {StoredClock("Paris", "France", true)});
    // The rules check counts as already run on the day of the start, which keeps its notice out of
    // the bar.
    std::ofstream(app.Folder().RuleStateFile()) << "checked 2026-12-21\n";
    WriteRecords(app.Folder().AlarmFile(),
                 std::vector<AlarmRecord>{DailyAlarm("Wake up", 7, 30), DailyAlarm("Lunch", 12, 0)});
    SettingsStore settings(app.Folder().SettingsFile());
    settings.Load(CLocalTime());
    // With no value the setting stays unwritten, as on a first start.
    if (stored.lastExit)
        settings.SetLastExit(*stored.lastExit);
    settings.SetSnoozes(stored.snoozes);
    QVERIFY(settings.Save());
}

}  // namespace

class TestMissedStart : public QObject {
    Q_OBJECT

private slots:
    void theNoticeTellsWhatWasMissed_data()
    {
        QTest::addColumn<std::optional<std::int64_t>>("lastExit");
        QTest::addColumn<std::vector<PendingSnooze>>("snoozes");
        QTest::addColumn<QString>("expected");  // empty: no notice
        QTest::addColumn<int>("nSnoozesLeft");

        // Started on Monday 21 December 2026 at 9:00 in Paris.
        QTest::newRow("closed over one occurrence")
            << std::optional<std::int64_t>(Universal(20, 23, 0)) << std::vector<PendingSnooze>{}
            << QStringLiteral("Missed while Quorvel was closed: 07:30 Wake up (Mon 21 Dec)") << 0;
        // From Saturday 8:00 to Monday 9:00 each alarm falls due twice: Lunch on the 19th and
        // 20th, Wake up on the 20th and 21st. Only the later one of each is told, in order of
        // time.
        QTest::newRow("closed over two days: the last of each")
            << std::optional<std::int64_t>(Universal(19, 8, 0)) << std::vector<PendingSnooze>{}
            << QStringLiteral("Missed while Quorvel was closed: 12:00 Lunch (Sun 20 Dec), 07:30 Wake up (Mon 21 Dec)")
            << 0;
        // The exit at 7:32 comes after the 7:30 alarm, so only its snooze to 7:40 is missed. The
        // one to 9:05 is still ahead at 9:00 and stays stored.
        QTest::newRow("a snooze run out, another still to come")
            << std::optional<std::int64_t>(Universal(21, 7, 32))
            << std::vector<PendingSnooze>{{"Wake up", 0, Universal(21, 7, 40)}, {"Lunch", 1, Universal(21, 9, 5)}}
            << QStringLiteral("Missed while Quorvel was closed: 07:40 Wake up (snoozed, Mon 21 Dec)") << 1;
        QTest::newRow("first start") << std::optional<std::int64_t>() << std::vector<PendingSnooze>{} << QString() << 0;
        // The last exit, on the 22nd, lies after the start on the 21st, so there is no closed span
        // to search.
        QTest::newRow("clock set back") << std::optional<std::int64_t>(Universal(22, 8, 0))
                                        << std::vector<PendingSnooze>{} << QString() << 0;
        // Between 8:00 and 9:00 neither the 7:30 nor the 12:00 alarm falls due.
        QTest::newRow("nothing fell due")
            << std::optional<std::int64_t>(Universal(21, 8, 0)) << std::vector<PendingSnooze>{} << QString() << 0;
    }

    void theNoticeTellsWhatWasMissed()
    {
        QFETCH(std::optional<std::int64_t>, lastExit);
        QFETCH(std::vector<PendingSnooze>, snoozes);
        QFETCH(QString, expected);
        QFETCH(int, nSnoozesLeft);
        StartedApp app;
        Prepare(app, Stored{lastExit, snoozes});
        SetNow(2026, 12, 21, 9, 0, 0);
        // Set up before the start, so that a box opened during it is counted.
        BoxRecorder boxes;
        QVERIFY(app.Start());
        QCOMPARE(boxes.Count(), 0);  // nothing rings
        const CNoticeBar* pBar = app.Frame()->NoticeBar();
        QCOMPARE(pBar->HasNotice(kMissedAlarmsNotice), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(pBar->NoticeText(kMissedAlarmsNotice), expected);
        // A snooze that ran out is dropped from the settings once told; one still to come is kept.
        QCOMPARE(static_cast<int>(app.pApp->Settings().Snoozes().size()), nSnoozesLeft);
    }
};

QTEST_MAIN(TestMissedStart)
#include "test_missedstart.moc"
