/*
 * Builds alarm records from plain fields, decodes them and checks which occurrences count as
 * missed between the program's exit and its next start. A table of rows tries one alarm at a time,
 * each row being a span, an alarm and the last occurrence expected in it. The later tests put
 * several alarms and snoozes through one search, whose sorted result is also turned into the line
 * the user reads. The last two write real files into a temporary folder and check that a file that
 * can't be read doesn't lose the snoozes.
 */
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "alarms/missedalarms.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/testfolder.h"

using namespace alarmtest;
using fixture::TempFolder;

namespace {

// The time of day may be left out and is then midnight, so At(2026, 12, 20) is the very start of
// the 20th.
CLocalTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return CLocalTime::FromFields(y, mo, d, h, mi, s);
}

// The hour is on the twelve-hour clock: 12 with bPm set is noon and 4 with bPm set is 16:00. The
// frequency is left at the default of AlarmFields, which the rows below rely on to mean each day.
AlarmFields Daily(const char* pName, int nHour, int bPm, int nMinute)
{
    AlarmFields def;
    def.event = pName;
    def.message = pName;
    def.nHour = nHour;
    def.bPm = bPm;
    def.nMinute = nMinute;
    return def;
}

// The month counts from 0, so 0 and 4 are 4 January. That date only fixes the weekday: a Sunday
// there gives the Sundays of December in the rows below.
AlarmFields Weekly(const char* pName, int nMonth, int nDay, int nHour, int bPm)
{
    AlarmFields def = Daily(pName, nHour, bPm, 0);
    def.nFrequency = AlarmWeekly;
    def.nMonth = nMonth;
    def.nDay = nDay;
    return def;
}

// One span and its answer. An occurrence counts when it is later than since and not later than
// now, so the two ends are treated differently.
struct LastRow {
    const char* pName;
    AlarmFields alarm;
    CLocalTime since;
    CLocalTime now;
    // Empty when nothing was missed, which is a result of its own and not a row left unfinished.
    std::optional<CLocalTime> expected;
    // The offset handed to the search for a remote alarm, counted westwards. Left empty, the
    // alarm's time is taken on the computer's clock.
    std::optional<WestOffset> city = std::nullopt;
};

class LastOccurrenceTest : public ::testing::TestWithParam<LastRow> {};

TEST_P(LastOccurrenceTest, FindsTheLastOccurrenceInTheSpan)
{
    const LastRow& row = GetParam();
    // Goes through the stored record and its decoding, so a row also fails when a field is lost on
    // the way to or from the file's form.
    const CAlarm alarm = DecodeAlarmRecord(MakeAlarm(row.alarm));
    EXPECT_EQ(LastOccurrenceBetween(alarm, row.since, row.now, row.city, 0, 0), row.expected);
}

// Takes a copy and returns it changed, as the helpers below do, so that they can be wrapped round
// Daily inside the table.
AlarmFields Disabled(AlarmFields def)
{
    def.nStatus = kAlarmDisabled;
    return def;
}

// The city's name plays no part in the rows: the offset beside the alarm decides. With
// WestOffset{5, 0}, 7:00 there is 12:00 here.
AlarmFields Remote(AlarmFields def)
{
    def.bRemote = 1;
    def.city = "Elsewhere";
    return def;
}

AlarmFields OddFrequency(AlarmFields def)
{
    // A value the search has no rule for. The row expects no occurrence, not a fall back to daily.
    def.nFrequency = 9;
    return def;
}

// Monday to Friday, as its frequency byte holds the days: 0x80 and the days left out.
AlarmFields MondayToFriday(AlarmFields def)
{
    // With the high bit set the value is 128 or more, which a signed byte holds as a negative
    // number. The cast keeps the bits as they are.
    def.nFrequency = static_cast<std::int8_t>(0x80 | (kAllWeekdays & ~kMondayToFriday));
    return def;
}

// The advance moves the moment that counts: 7:30 less 15 minutes is 7:15, before an exit at 7:20,
// so the alarm had already rung.
AlarmFields Advanced(AlarmFields def, int nAdvance)
{
    def.nAdvance = nAdvance;
    return def;
}

// 21 December 2026 is a Monday.
const LastRow kLastRows[] = {
    {"closed over one occurrence", Daily("Wake up", 7, 0, 30), At(2026, 12, 20, 23), At(2026, 12, 21, 9),
     At(2026, 12, 21, 7, 30)},
    {"closed over two occurrences: the last", Daily("Wake up", 7, 0, 30), At(2026, 12, 19, 23), At(2026, 12, 21, 9),
     At(2026, 12, 21, 7, 30)},
    {"closed between two occurrences", Daily("Wake up", 7, 0, 30), At(2026, 12, 21, 8), At(2026, 12, 21, 9),
     std::nullopt},
    {"due at the exit's second: it rang", Daily("Wake up", 7, 0, 30), At(2026, 12, 21, 7, 30), At(2026, 12, 21, 9),
     std::nullopt},
    {"due at the start's second", Daily("Wake up", 7, 0, 30), At(2026, 12, 21, 6), At(2026, 12, 21, 7, 30),
     At(2026, 12, 21, 7, 30)},
    {"clock set back", Daily("Wake up", 7, 0, 30), At(2026, 12, 22, 9), At(2026, 12, 21, 9), std::nullopt},
    {"disabled", Disabled(Daily("Wake up", 7, 0, 30)), At(2026, 12, 20), At(2026, 12, 22), std::nullopt},
    {"a frequency this program doesn't know", OddFrequency(Daily("Wake up", 7, 0, 30)), At(2026, 12, 20),
     At(2026, 12, 22), std::nullopt},
    {"advance applied", Advanced(Daily("Wake up", 7, 0, 30), 15), At(2026, 12, 21, 7, 20), At(2026, 12, 21, 9),
     std::nullopt},
    // 4 January 2026 is a Sunday.
    {"weekly, closed a fortnight", Weekly("Bins", 0, 4, 6, 1), At(2026, 12, 1), At(2026, 12, 15), At(2026, 12, 13, 18)},
    {"weekly, closed five days before its day", Weekly("Bins", 0, 4, 6, 1), At(2026, 12, 15), At(2026, 12, 20),
     std::nullopt},
    {"closed for three years: yesterday's", Daily("Wake up", 7, 0, 30), At(2023, 12, 1), At(2026, 12, 21, 7),
     At(2026, 12, 20, 7, 30)},
    {"remote city five hours behind", Remote(Daily("Call", 7, 0, 0)), At(2026, 12, 21, 9), At(2026, 12, 21, 13),
     At(2026, 12, 21, 12), WestOffset{5, 0}},
    {"remote city not in the database: the computer's clock", Remote(Daily("Call", 7, 0, 0)), At(2026, 12, 21, 6),
     At(2026, 12, 21, 8), At(2026, 12, 21, 7)},
    {"Mon to Fri, closed over the weekend", MondayToFriday(Daily("Wake up", 7, 0, 30)), At(2026, 12, 18, 9),
     At(2026, 12, 21, 7), std::nullopt},
    {"Mon to Fri, closed Thursday to Monday: Friday's", MondayToFriday(Daily("Wake up", 7, 0, 30)), At(2026, 12, 17, 9),
     At(2026, 12, 21, 7), At(2026, 12, 18, 7, 30)},
};

// Gives each row a readable test name. Names must differ after the replacement below, or
// GoogleTest refuses the suite.
INSTANTIATE_TEST_SUITE_P(Rows, LastOccurrenceTest, ::testing::ValuesIn(kLastRows),
                         [](const ::testing::TestParamInfo<LastRow>& row) {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores, so "weekly,
                             // closed" becomes "weekly__closed". The cast is needed because
                             // isalnum is undefined for a negative char.
                             for (const char* p = row.param.pName; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(MissedAlarmSearchTest, TellsEachAlarmOnceInTheOrderTheyCameDue)
{
    // No alarm here is remote, so an empty city list is enough.
    const std::vector<CityRecord> cities;
    const TimeContext ctx{nullptr, 0, 0, At(2026, 12, 21, 9)};
    MissedAlarmSearch search(cities, ctx, At(2026, 12, 19, 23));
    // Added out of order on purpose. Tea and Wake up each came due twice in the span, and only the
    // later time may be told; Lunch came due once, at noon on the 20th.
    search.Add(DecodeAlarmRecord(MakeAlarm(Daily("Tea", 8, 0, 15))));
    search.Add(DecodeAlarmRecord(MakeAlarm(Daily("Wake up", 7, 0, 30))));
    search.Add(DecodeAlarmRecord(MakeAlarm(Daily("Lunch", 12, 1, 0))));
    // The second snooze is due five minutes after the start, so it isn't missed yet and must be
    // absent from the result.
    search.AddSnoozes({{"Stretch", At(2026, 12, 20, 10)}, {"Later", At(2026, 12, 21, 9, 5)}});
    const std::vector<MissedAlarm> expected = {
        {"Stretch", At(2026, 12, 20, 10), true},
        {"Lunch", At(2026, 12, 20, 12), false},
        {"Wake up", At(2026, 12, 21, 7, 30), false},
        {"Tea", At(2026, 12, 21, 8, 15), false},
    };
    EXPECT_EQ(search.Result(), expected);
    EXPECT_EQ(MissedAlarmsLine(search.Result()),
              "Missed while Quorvel was closed: 10:00 Stretch (snoozed, Sun 20 Dec), 12:00 Lunch (Sun 20 Dec), "
              "07:30 Wake up (Mon 21 Dec), 08:15 Tea (Mon 21 Dec)");
}

TEST(MissedAlarmSearchTest, AnAlarmWithoutAnEventIsNamedByItsMessagesFirstLine)
{
    AlarmFields def = Daily("", 7, 0, 30);
    // Only the part before the line break may serve as the name, without the carriage return.
    def.message = "Take the pills\r\nwith water";
    const std::vector<CityRecord> cities;
    MissedAlarmSearch search(cities, TimeContext{nullptr, 0, 0, At(2026, 12, 21, 9)}, At(2026, 12, 21, 1));
    search.Add(DecodeAlarmRecord(MakeAlarm(def)));
    // Stops the test here if the list is empty, since the next line reads its first entry.
    ASSERT_EQ(search.Result().size(), 1U);
    EXPECT_EQ(MissedAlarmText(search.Result()[0]), "07:30 Take the pills (Mon 21 Dec)");
}

TEST(MissedAlarmSearchTest, NothingMissedTellsNothing)
{
    // An empty list gives an empty line, not the opening words with nothing after them.
    EXPECT_EQ(MissedAlarmsLine({}), "");
}

TEST(FindMissedAlarmsTest, ReadsTheAlarmFile)
{
    const TempFolder folder;
    // Tea is at 16:00, outside the span from 6:00 to 9:00, so one of the two records is expected
    // back.
    WriteRecords(folder.File("alarms.dat"),
                 std::vector<AlarmRecord>{MakeAlarm(Daily("Wake up", 7, 0, 30)), MakeAlarm(Daily("Tea", 4, 1, 0))});
    const MissedAlarmPass pass =
        FindMissedAlarms(folder.File("alarms.dat"), folder.File("cityinfo.dat"),
                         TimeContext{nullptr, 0, 0, At(2026, 12, 21, 9)}, At(2026, 12, 21, 6), {});
    EXPECT_TRUE(pass.alarmFile.Ok());
    EXPECT_TRUE(pass.cityFile.Ok());  // no remote alarm: not read
    EXPECT_EQ(pass.missed, (std::vector<MissedAlarm>{{"Wake up", At(2026, 12, 21, 7, 30), false}}));
}

TEST(FindMissedAlarmsTest, AMissingAlarmFileStillTellsTheSnoozes)
{
    const TempFolder folder;
    // The folder is still empty, so reading the alarms fails. The failure is reported in alarmFile
    // while the snooze, passed in directly, is still told.
    const MissedAlarmPass pass = FindMissedAlarms(folder.File("alarms.dat"), folder.File("cityinfo.dat"),
                                                  TimeContext{nullptr, 0, 0, At(2026, 12, 21, 9)}, At(2026, 12, 21, 6),
                                                  {{"Wake up", At(2026, 12, 21, 7, 40)}});
    EXPECT_FALSE(pass.alarmFile.Ok());
    EXPECT_EQ(pass.missed, (std::vector<MissedAlarm>{{"Wake up", At(2026, 12, 21, 7, 40), true}}));
}

}  // namespace
