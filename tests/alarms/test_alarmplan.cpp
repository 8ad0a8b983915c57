/*
 * Checks when alarms go off and what their box shows, in two layers. The first tests call
 * NextAlarmSpan and the small helpers directly with a given moment and given offsets. The
 * SchedulerTest group writes alarm and city files and runs AlarmScheduler over them:
 * ScheduleAlarms makes a plan, BeginEventIfDue starts the planned event once its time has come,
 * and EndEvent, called when the box closes, returns what came due meanwhile or plans anew. The
 * current time is passed in everywhere, so no test waits for a real clock.
 */
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "alarms/alarmplan.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/readfaults.h"
#include "tests/support/testfolder.h"
#include "timemodel/fieldtext.h"

using namespace alarmtest;

// GoogleTest finds this by argument-dependent lookup to print a plan in a failure message, which
// is why it stands outside the unnamed namespace.
void PrintTo(const AlarmPlan& plan, std::ostream* os)
{
    *os << plan.timeNextEvent.Format("%Y-%m-%d %H:%M:%S") << " \"" << plan.strAlarmText << "\"";
}

namespace {

// The month counts from 1 here, while the nMonth that Def puts into an alarm counts from 0: June
// is 6 here and 5 there.
CLocalTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return CLocalTime::FromFields(y, mo, d, h, mi, s);
}

// The tests compare these texts and not the times themselves, so that a failure prints readable
// dates.
std::string Text(CLocalTime t)
{
    return t.Format("%Y-%m-%d %H:%M:%S");
}

// ---------------------------------------------------------------------------------------------
// NextAlarmSpan

struct SpanRow {
    const char* pName;
    AlarmFields alarm;
    CLocalTime now;
    CLocalTime expected;             // when it goes off
    CLocalTime then = CLocalTime();  // the occurrence after that one (unset: not checked)
    // Hours and minutes west of Greenwich, so Tokyo is -9. No value means that the alarm's city
    // was not found.
    std::optional<WestOffset> city = std::nullopt;
    std::int16_t nBaseHours = 0;
    std::int16_t nBaseMinutes = 0;
};

// nHour is on the 12-hour dial with bPm beside it, and nAdvance is the number of minutes by which
// the alarm goes off before its stated time.
AlarmFields Def(int nFrequency, int nMonth, int nDay, int nHour, int bPm, int nMinute, int nAdvance = 0)
{
    AlarmFields def;
    def.nFrequency = nFrequency;
    def.nMonth = nMonth;
    def.nDay = nDay;
    def.nHour = nHour;
    def.bPm = bPm;
    def.nMinute = nMinute;
    def.nAdvance = nAdvance;
    return def;
}

// The city's name has no effect in the NextAlarmSpan tests, since the offset is handed to the
// function directly. Passing -1 for bRemote stands for an alarm without a Local or Remote choice.
AlarmFields Remote(AlarmFields def, int bRemote = 1)
{
    def.bRemote = bRemote;
    def.city = "Somewhere";
    return def;
}

// The alarm as a record of the file holds it.
CAlarm Stored(const AlarmFields& def)
{
    // Goes through the record's bytes and back, so the tests plan what a read of the file would
    // deliver.
    return DecodeAlarmRecord(MakeAlarm(def));
}

class NextAlarmSpanTest : public ::testing::TestWithParam<SpanRow> {};

TEST_P(NextAlarmSpanTest, GoesOffAtItsNextOccurrence)
{
    const SpanRow& row = GetParam();
    const CAlarm alarm = Stored(row.alarm);
    const std::int64_t nSpan = NextAlarmSpan(alarm, row.now, row.city, row.nBaseHours, row.nBaseMinutes);
    // The span must be above 0 even when the alarm is due at this very second. Otherwise planning
    // again at the moment it went off would give the same occurrence once more.
    EXPECT_GT(nSpan, 0);
    EXPECT_EQ(Text(row.now + nSpan), Text(row.expected));
    // An unset time marks a row that checks one occurrence only.
    if (row.then != CLocalTime()) {
        // Planned again at the moment it went off, it waits for its next occurrence.
        const std::int64_t nNext = NextAlarmSpan(alarm, row.expected, row.city, row.nBaseHours, row.nBaseMinutes);
        EXPECT_EQ(Text(row.expected + nNext), Text(row.then));
    }
}

const WestOffset kNoCity{};

// A day past the month's end runs over into the next month: April 31 is May 1, and February 31 is
// March 2 in 1996 but March 3 in 1995. Planned on May 1 at 8:00, day 31 must therefore still find
// the overrun from April at 9:00, not only May 31. A weekly alarm takes the weekday its stated
// date has in the current year: July 4 is a Tuesday in 1995 and a Thursday in 1996. The advance is
// taken off last, so 12:10 am less 30 minutes goes off at 23:40 the day before.
INSTANTIATE_TEST_SUITE_P(
    Table, NextAlarmSpanTest,
    ::testing::Values(
        SpanRow{"daily 8 am planned at 7:00", Def(AlarmDaily, 0, 1, 8, 0, 0), At(1995, 6, 1, 7), At(1995, 6, 1, 8),
                At(1995, 6, 2, 8)},
        SpanRow{"daily 8 am planned at 7:30", Def(AlarmDaily, 0, 1, 8, 0, 0), At(1995, 6, 1, 7, 30), At(1995, 6, 1, 8)},
        SpanRow{"daily passed five seconds ago", Def(AlarmDaily, 0, 1, 8, 0, 0), At(1995, 6, 1, 8, 0, 5),
                At(1995, 6, 2, 8)},
        SpanRow{"daily stated date is ignored", Def(AlarmDaily, 11, 25, 3, 1, 15), At(1995, 6, 1, 7),
                At(1995, 6, 1, 15, 15)},
        SpanRow{"daily 12:10 am with 30 minutes advance", Def(AlarmDaily, 0, 1, 12, 0, 10, 30), At(1995, 6, 1, 7),
                At(1995, 6, 1, 23, 40), At(1995, 6, 2, 23, 40)},
        SpanRow{"daily 12 pm is noon", Def(AlarmDaily, 0, 1, 12, 1, 0), At(1995, 6, 1, 7), At(1995, 6, 1, 12)},
        SpanRow{"daily across the year's end", Def(AlarmDaily, 0, 1, 6, 0, 0), At(1995, 12, 31, 7), At(1996, 1, 1, 6)},
        SpanRow{"weekly on the stated date's weekday", Def(AlarmWeekly, 6, 4, 9, 0, 0),  // Tue 1995-07-04
                At(1995, 3, 1, 12), At(1995, 3, 7, 9), At(1995, 3, 14, 9)},
        SpanRow{"weekly on that weekday today, still ahead", Def(AlarmWeekly, 6, 4, 9, 0, 0), At(1995, 3, 7, 8, 59, 59),
                At(1995, 3, 7, 9)},
        SpanRow{"weekly weekday changes with the year", Def(AlarmWeekly, 6, 4, 9, 0, 0),  // Thu 1996-07-04
                At(1996, 3, 1, 12), At(1996, 3, 7, 9)},
        SpanRow{"weekly advance moves the weekday", Def(AlarmWeekly, 6, 3, 12, 0, 10, 30),  // Mon 00:10
                At(1995, 3, 1, 12), At(1995, 3, 5, 23, 40), At(1995, 3, 12, 23, 40)},       // Sunday 23:40
        SpanRow{"monthly day 15 across the year's end", Def(AlarmMonthly, 0, 15, 9, 0, 0), At(1995, 12, 20),
                At(1996, 1, 15, 9)},
        SpanRow{"monthly day 31 in April is May 1", Def(AlarmMonthly, 0, 31, 9, 0, 0), At(1995, 4, 10, 12),
                At(1995, 5, 1, 9), At(1995, 5, 31, 9)},
        SpanRow{"monthly day 31 steps back to May 1", Def(AlarmMonthly, 0, 31, 9, 0, 0), At(1995, 5, 1, 8),
                At(1995, 5, 1, 9)},
        SpanRow{"monthly day 31 in February of a leap year", Def(AlarmMonthly, 0, 31, 9, 0, 0), At(1996, 2, 10),
                At(1996, 3, 2, 9), At(1996, 3, 31, 9)},
        SpanRow{"monthly day 31 in February of a common year", Def(AlarmMonthly, 0, 31, 9, 0, 0), At(1995, 2, 10),
                At(1995, 3, 3, 9), At(1995, 3, 31, 9)},
        SpanRow{"yearly 29 February in a common year", Def(AlarmYearly, 1, 29, 9, 0, 0), At(1995, 1, 10),
                At(1995, 3, 1, 9), At(1996, 2, 29, 9)},
        SpanRow{"yearly 29 February in a leap year", Def(AlarmYearly, 1, 29, 9, 0, 0), At(1996, 1, 10),
                At(1996, 2, 29, 9), At(1997, 3, 1, 9)},
        SpanRow{"yearly already passed this year", Def(AlarmYearly, 2, 10, 9, 0, 0), At(1995, 6, 1),
                At(1996, 3, 10, 9)},
        SpanRow{"yearly January 1 with advance goes off the day before", Def(AlarmYearly, 0, 1, 12, 0, 0, 30),
                At(1995, 12, 31, 12), At(1995, 12, 31, 23, 30), At(1996, 12, 31, 23, 30)},
        SpanRow{"remote city 9 hours later", Remote(Def(AlarmDaily, 0, 1, 9, 0, 0)), At(1995, 6, 1, 12),
                At(1995, 6, 2, 0), At(1995, 6, 3, 0), WestOffset{-4, 0}, 5, 0},
        SpanRow{"remote city 19 hours behind", Remote(Def(AlarmDaily, 0, 1, 9, 0, 0)), At(1995, 6, 1, 12),
                At(1995, 6, 2, 4), At(1995, 6, 3, 4), WestOffset{10, 0}, -9, 0},
        SpanRow{"remote city 19 hours behind steps back", Remote(Def(AlarmDaily, 0, 1, 9, 0, 0)), At(1995, 6, 1, 3),
                At(1995, 6, 1, 4), CLocalTime(), WestOffset{10, 0}, -9, 0},
        SpanRow{"remote half-hour city", Remote(Def(AlarmDaily, 0, 1, 9, 0, 0)), At(1995, 6, 1, 12),
                At(1995, 6, 1, 22, 30), CLocalTime(), WestOffset{-5, -30}, 5, 0},
        SpanRow{"remote with advance", Remote(Def(AlarmDaily, 0, 1, 9, 0, 0, 15)), At(1995, 6, 1, 12),
                At(1995, 6, 1, 23, 45), CLocalTime(), WestOffset{-4, 0}, 5, 0},
        SpanRow{"remote without a choice counts as remote", Remote(Def(AlarmDaily, 0, 1, 9, 0, 0), -1),
                At(1995, 6, 1, 12), At(1995, 6, 2, 0), CLocalTime(), WestOffset{-4, 0}, 5, 0},
        SpanRow{"remote city gone: the computer's clock", Remote(Def(AlarmDaily, 0, 1, 9, 0, 0, 10)), At(1995, 6, 1, 7),
                At(1995, 6, 1, 8, 50), CLocalTime(), std::nullopt, 5, 0},
        SpanRow{"local alarm ignores a city offset", Def(AlarmDaily, 0, 1, 9, 0, 0), At(1995, 6, 1, 7),
                At(1995, 6, 1, 9), CLocalTime(), WestOffset{-4, 0}, 5, 0},
        SpanRow{"remote yearly across the year's end", Remote(Def(AlarmYearly, 0, 1, 12, 0, 0)), At(1995, 12, 31, 12),
                At(1995, 12, 31, 15), CLocalTime(), WestOffset{-9, 0}, 0, 0}),
    [](const auto& row) {
        // A test's name may hold only letters, digits and underscores and must be unique in its
        // suite, so two rows must not differ in punctuation alone. The cast in the loop is needed
        // because isalnum is undefined for negative values.
        std::string name = row.param.pName;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// ---------------------------------------------------------------------------------------------
// Alarms on chosen days of the week. 2026-03-23 is a Monday; Europe's clocks change on Sunday
// 29 March, the base clock's offset going from 0 to -1.

constexpr std::uint8_t kWeekend = 0x41;  // Sunday and Saturday

// The alarm of def on the days of nDays, as its record holds it.
CAlarm OnDays(AlarmFields def, std::uint8_t nDays)
{
    // The days are encoded into a record and decoded again, so they pass through the single
    // frequency byte. With an empty set the result comes back with frequency -1, no longer
    // AlarmWeekdays.
    CAlarm alarm = Stored(def);
    alarm.frequency = AlarmWeekdays;
    alarm.nWeekdays = nDays;
    return DecodeAlarmRecord(EncodeAlarmRecord(alarm, MakeAlarm(def)));
}

// Like SpanRow with a set of days added, but without base minutes; the test passes 0 for those.
struct DaysRow {
    const char* pName;
    AlarmFields alarm;
    // Bit 0 is Sunday and bit 6 is Saturday, so 0x08 is Wednesday.
    std::uint8_t nDays;
    CLocalTime now;
    CLocalTime expected;
    CLocalTime then = CLocalTime();
    std::optional<WestOffset> city = std::nullopt;
    std::int16_t nBaseHours = 0;
};

class WeekdaysSpanTest : public ::testing::TestWithParam<DaysRow> {};

TEST_P(WeekdaysSpanTest, GoesOffOnTheChosenDaysOnly)
{
    const DaysRow& row = GetParam();
    const CAlarm alarm = OnDays(row.alarm, row.nDays);
    // Makes sure that the days survived the record before any time is judged; otherwise a wrong
    // span could have two causes.
    ASSERT_EQ(alarm.frequency, AlarmWeekdays);
    ASSERT_EQ(alarm.nWeekdays, row.nDays);
    const std::int64_t nSpan = NextAlarmSpan(alarm, row.now, row.city, row.nBaseHours, 0);
    EXPECT_GT(nSpan, 0);
    EXPECT_EQ(Text(row.now + nSpan), Text(row.expected));
    if (row.then != CLocalTime()) {
        // Planned at the moment it went off, the alarm must move to the next chosen day: from
        // Monday 7:30 to Tuesday 7:30 in the first row.
        const std::int64_t nNext = NextAlarmSpan(alarm, row.expected, row.city, row.nBaseHours, 0);
        EXPECT_EQ(Text(row.expected + nNext), Text(row.then));
    }
}

// The daily frequency is only a placeholder that OnDays replaces; 7:30 am is what counts.
const AlarmFields kHalfPastSeven = Def(AlarmDaily, 0, 1, 7, 0, 30);

// The chosen days belong to the stated time, in the city's own calendar. Wednesday 12:10 am with
// 30 minutes advance goes off on Tuesday at 23:40. Monday 7:30 in a city 9 hours ahead is Sunday
// 22:30 here, and Friday 19:30 in a city 10 hours behind is Saturday 5:30 here. The last row needs
// a look back by one day: on Tuesday at 5:00 the city's Monday 19:30 is still to come, at 5:30.
INSTANTIATE_TEST_SUITE_P(
    Table, WeekdaysSpanTest,
    ::testing::Values(
        DaysRow{"Mon to Fri, Monday before the time", kHalfPastSeven, kMondayToFriday, At(2026, 3, 23, 7),
                At(2026, 3, 23, 7, 30), At(2026, 3, 24, 7, 30)},
        DaysRow{"Mon to Fri, Monday noon", kHalfPastSeven, kMondayToFriday, At(2026, 3, 23, 12),
                At(2026, 3, 24, 7, 30)},
        DaysRow{"Mon to Fri, Tuesday noon", kHalfPastSeven, kMondayToFriday, At(2026, 3, 24, 12),
                At(2026, 3, 25, 7, 30)},
        DaysRow{"Mon to Fri, Wednesday noon", kHalfPastSeven, kMondayToFriday, At(2026, 3, 25, 12),
                At(2026, 3, 26, 7, 30)},
        DaysRow{"Mon to Fri, Thursday noon", kHalfPastSeven, kMondayToFriday, At(2026, 3, 26, 12),
                At(2026, 3, 27, 7, 30)},
        DaysRow{"Mon to Fri, Friday noon skips the weekend and the clock change", kHalfPastSeven, kMondayToFriday,
                At(2026, 3, 27, 12), At(2026, 3, 30, 7, 30), At(2026, 3, 31, 7, 30)},
        DaysRow{"Mon to Fri, Saturday noon", kHalfPastSeven, kMondayToFriday, At(2026, 3, 28, 12),
                At(2026, 3, 30, 7, 30)},
        DaysRow{"Mon to Fri, Sunday of the clock change", kHalfPastSeven, kMondayToFriday, At(2026, 3, 29, 1, 30),
                At(2026, 3, 30, 7, 30)},
        DaysRow{"weekend only, Friday noon", kHalfPastSeven, kWeekend, At(2026, 3, 27, 12), At(2026, 3, 28, 7, 30),
                At(2026, 3, 29, 7, 30)},
        DaysRow{"weekend only, Sunday after the time", kHalfPastSeven, kWeekend, At(2026, 3, 29, 8),
                At(2026, 4, 4, 7, 30)},
        DaysRow{"Wednesday with advance, the day of the stated time", Def(AlarmDaily, 0, 1, 12, 0, 10, 30), 0x08,
                At(2026, 3, 23, 12), At(2026, 3, 24, 23, 40), At(2026, 3, 31, 23, 40)},
        DaysRow{"remote city 9 hours ahead: its Monday is our Sunday", Remote(kHalfPastSeven), kMondayToFriday,
                At(2026, 3, 27, 12), At(2026, 3, 29, 22, 30), At(2026, 3, 30, 22, 30), WestOffset{-9, 0}, 0},
        DaysRow{"remote city 4 hours behind", Remote(kHalfPastSeven), kMondayToFriday, At(2026, 3, 27, 12),
                At(2026, 3, 30, 11, 30), CLocalTime(), WestOffset{4, 0}, 0},
        DaysRow{"remote city behind after the base clock's change", Remote(kHalfPastSeven), kMondayToFriday,
                At(2026, 3, 30, 12), At(2026, 3, 30, 12, 30), At(2026, 3, 31, 12, 30), WestOffset{4, 0}, -1},
        DaysRow{"remote city 10 hours behind: its Friday evening is our Saturday",
                Remote(Def(AlarmDaily, 0, 1, 7, 1, 30)), kMondayToFriday, At(2026, 3, 27, 12), At(2026, 3, 28, 5, 30),
                At(2026, 3, 31, 5, 30), WestOffset{10, 0}, 0},
        DaysRow{"remote city 10 hours behind steps back to today", Remote(Def(AlarmDaily, 0, 1, 7, 1, 30)),
                kMondayToFriday, At(2026, 3, 24, 5), At(2026, 3, 24, 5, 30), CLocalTime(), WestOffset{10, 0}, 0}),
    [](const auto& row) {
        // The same clean-up as for the first table: the commas, colons and blanks of the row names
        // are not allowed in a test's name.
        std::string name = row.param.pName;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(NextAlarmSpan, NoChosenDayNeverGoesOff)
{
    // The empty set is stored as -1, and an alarm with that frequency is never planned.
    const CAlarm alarm = OnDays(kHalfPastSeven, 0);
    EXPECT_EQ(NextAlarmSpan(alarm, At(2026, 3, 23, 7), std::nullopt, 0, 0), kAlarmNeverSpan);
}

TEST(NextAlarmSpan, OlderReaderNeverRingsAChosenDaysRecord)
{
    // A reader that knows only the four kinds takes the frequency byte as it stands and treats
    // every other value as an alarm that never goes off. Every set of days must fall there.
    const CLocalTime now = At(2026, 3, 23, 7);
    // Starts at 1 because the empty set has its own test. The bytes run from 0xFE, which is -2,
    // for Sunday alone to 0x80, which is -128, for all seven days.
    for (unsigned nDays = 1; nDays <= kAllWeekdays; ++nDays) {
        CAlarm alarm = Stored(kHalfPastSeven);
        alarm.frequency = AlarmWeekdays;
        alarm.nWeekdays = static_cast<std::uint8_t>(nDays);
        const AlarmRecord rec = EncodeAlarmRecord(alarm, MakeAlarm(kHalfPastSeven));
        // The four kinds are the values 0 to 3. A byte in that range would make such a reader ring
        // on days that were not chosen.
        EXPECT_TRUE(rec.nFrequency < AlarmDaily || rec.nFrequency > AlarmYearly) << nDays;
        CAlarm older = Stored(kHalfPastSeven);
        // Puts the raw byte in as the frequency, undecoded, as a reader without sets of days
        // would.
        older.frequency = static_cast<AlarmFrequency>(rec.nFrequency);
        older.nWeekdays = 0;  // an older reader has no days
        EXPECT_EQ(NextAlarmSpan(older, now, std::nullopt, 0, 0), kAlarmNeverSpan) << nDays;
        // The rest of the record is the one the days were put into.
        AlarmRecord same = rec;
        // Once the frequency is daily again, the record must equal the one it was made from, byte
        // for byte.
        same.nFrequency = AlarmDaily;
        const AlarmRecord base = MakeAlarm(kHalfPastSeven);
        EXPECT_EQ(0, std::memcmp(&same, &base, sizeof same)) << nDays;
    }
}

TEST(NextAlarmSpan, NeverGoesOff)
{
    const CLocalTime now = At(1995, 6, 1, 7);
    AlarmFields disabled = Def(AlarmDaily, 0, 1, 8, 0, 0);
    // Disabled wins over the rest: neither the local alarm nor its remote copy with a valid offset
    // gets a moment.
    disabled.nStatus = 1;
    EXPECT_EQ(NextAlarmSpan(Stored(disabled), now, std::nullopt, 0, 0), kAlarmNeverSpan);
    EXPECT_EQ(NextAlarmSpan(Stored(Remote(disabled)), now, WestOffset{-4, 0}, 5, 0), kAlarmNeverSpan);
    for (int nFrequency : {4, -1, 127}) {
        AlarmFields odd = Def(nFrequency, 0, 1, 8, 0, 0);
        EXPECT_EQ(NextAlarmSpan(Stored(odd), now, std::nullopt, 0, 0), kAlarmNeverSpan) << nFrequency;
    }
    // A search that starts from kAlarmSearchSpan and keeps what is nearer or equal can thus never
    // pick an alarm that does not go off.
    EXPECT_GT(kAlarmNeverSpan, kAlarmSearchSpan);
}

TEST(NextAlarmSpan, OutOfRangeBytesStillGiveAFutureMoment)
{
    // Whatever a damaged file holds, the span is positive and within a year and some days.
    const CLocalTime now = At(1995, 6, 1, 7);
    for (int nFrequency = 0; nFrequency < 4; ++nFrequency) {
        // The extremes of a signed byte and values just beyond the valid range, such as month or
        // hour 13, day 32 and minute 60. The same value goes into all of these fields at once, and
        // 13 is the one that also sets pm.
        for (int v : {-128, -1, 0, 13, 32, 60, 127}) {
            AlarmRecord rec = MakeAlarm(Def(nFrequency, v, v, v, v == 13, v, v));
            // Runs each record once as a local alarm and once with an extreme city offset against
            // an equally extreme base offset.
            for (const auto& city : {std::optional<WestOffset>(), std::optional<WestOffset>(WestOffset{-128, -128})}) {
                rec.bRemote = city ? 1 : 0;
                const std::int64_t nSpan = NextAlarmSpan(DecodeAlarmRecord(rec), now, city, 127, 59);
                EXPECT_GT(nSpan, 0);
                EXPECT_LE(nSpan, 367 * kSecondsPerDay) << nFrequency << " " << v;
            }
        }
    }
}

// The result is the city's offset west minus the base clock's. For -4 against 5 that is -9 hours,
// and a city time of 9:00 is then 0:00 here. Minutes carry the sign of their hours: -5:30 less
// 5:00 gives -10:30.
TEST(RemoteOffset, BaseLocalTimeMinusCityLocalTime)
{
    EXPECT_EQ(RemoteOffsetSeconds(WestOffset{-4, 0}, 5, 0), -9 * 3600);
    EXPECT_EQ(RemoteOffsetSeconds(WestOffset{10, 0}, -9, 0), 19 * 3600);
    EXPECT_EQ(RemoteOffsetSeconds(WestOffset{-5, -30}, 5, 0), -(10 * 3600 + 1800));
    EXPECT_EQ(RemoteOffsetSeconds(WestOffset{5, 0}, 5, 0), 0);
}

// ---------------------------------------------------------------------------------------------
// Half-hour marks, texts

TEST(HalfHourMark, NextFullOrHalfHour)
{
    struct Row {
        CLocalTime now, mark;
    };
    // The mark lies strictly after the given time, so 10:30:00 gives 11:00. Were it the same
    // moment, a pass made at a mark would plan that mark again without end.
    const Row rows[] = {
        {At(1995, 6, 1, 10, 17, 5), At(1995, 6, 1, 10, 30)}, {At(1995, 6, 1, 10, 29, 59), At(1995, 6, 1, 10, 30)},
        {At(1995, 6, 1, 10, 30), At(1995, 6, 1, 11)},        {At(1995, 6, 1, 10, 0), At(1995, 6, 1, 10, 30)},
        {At(1995, 12, 31, 23, 45), At(1996, 1, 1, 0)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Text(HalfHourMark(row.now)), Text(row.mark)) << Text(row.now);
    // Only the minute counts, 0 or 30; the seconds are ignored, so the whole of 10:30 qualifies.
    EXPECT_TRUE(IsRecomputeMinute(At(1995, 6, 1, 10, 30, 59)));
    EXPECT_TRUE(IsRecomputeMinute(At(1995, 6, 1, 0, 0)));
    EXPECT_FALSE(IsRecomputeMinute(At(1995, 6, 1, 10, 31)));
}

TEST(AlarmTexts, CaptionAndSecondsIndicator)
{
    EXPECT_EQ(AlarmCaption(At(1995, 6, 1, 8, 0, 0)), "Alarm - 08:00:00 AM");
    // Hour 0 is shown as 12 AM, and hour, minute and second are padded to two digits.
    EXPECT_EQ(AlarmCaption(At(1995, 6, 1, 0, 5, 9)), "Alarm - 12:05:09 AM");
    EXPECT_EQ(AlarmCaption(At(1995, 6, 1, 23, 40, 1)), "Alarm - 11:40:01 PM");
    EXPECT_EQ(SecondsIndicatorText(At(1995, 6, 1, 8, 0, 7)), " : 07 ");
    EXPECT_EQ(SecondsIndicatorText(At(1995, 6, 1, 8, 0, 59)), " : 59 ");
}

// ---------------------------------------------------------------------------------------------
// Planning passes on files

AlarmRecord Daily(std::string_view message, int nHour, int bPm, int nMinute)
{
    // nHour is on the 12-hour dial, so Daily("Seven", 7, 1, 0) means 19:00.
    AlarmFields def = Def(AlarmDaily, 0, 1, nHour, bPm, nMinute);
    def.message = message;
    return MakeAlarm(def);
}

// A scheduler over two files that do not exist yet. A test writes only the files it needs, and
// leaving one out is how the missing-file cases are made.
class SchedulerTest : public ::testing::Test {
protected:
    fixture::TempFolder m_dir;
    const std::string m_alarmFile = m_dir.Folder().AlarmFile();
    const std::string m_cityFile = m_dir.Folder().CityFile();
    ClockList m_clocks;
    // Declared last because it is built from the members above. The scheduler works on this very
    // clock list: tests change an offset in m_clocks and afterwards look there for the recomputed
    // one.
    AlarmScheduler m_scheduler{m_clocks, m_alarmFile, m_cityFile};

    void WriteAlarms(const std::vector<AlarmRecord>& alarms) { WriteRecords(m_alarmFile, alarms); }
    void WriteCities(const std::vector<CityRecord>& cities) { WriteRecords(m_cityFile, cities); }
    // Adds a clock for a city of the database, its stored offset given.
    int AddClock(const CityRecord& city, WestOffset stored, bool bBase)
    {
        // Append returns the index that SetBaseClock needs and that tests use to look at the clock
        // later. The stored offset may differ on purpose from the one the city record gives, which
        // makes a stale clock.
        const int n = m_clocks.Append(MakeNewClock(city, stored));
        if (bBase)
            m_clocks.SetBaseClock(n);
        return n;
    }
};

TEST_F(SchedulerTest, NoAlarmFilePlansHalfHourMarks)
{
    CLocalTime now = At(1995, 6, 1, 10, 17, 5);
    const AlarmPassReport report = m_scheduler.ScheduleAlarms(now);
    EXPECT_FALSE(report.bAlarmFileOpened);
    std::vector<std::string> events;
    // Each round takes the planned mark as the new time, so the plan moves from 10:30 to 11:00 and
    // then to 11:30.
    for (int i = 0; i < 3; ++i) {
        events.push_back(Text(m_scheduler.Plan().timeNextEvent));
        EXPECT_EQ(m_scheduler.Plan().strAlarmText, "");
        now = m_scheduler.Plan().timeNextEvent;
        // An empty text is not the same as no value: the event has begun, but there is nothing to
        // show. No value would mean that nothing was due.
        const auto event = m_scheduler.BeginEventIfDue(now);
        ASSERT_TRUE(event);
        EXPECT_EQ(*event, "") << "a half-hour mark shows nothing";
        // A new pass also ends the event under way, without a call of EndEvent; otherwise the next
        // round could not begin its own.
        m_scheduler.ScheduleAlarms(now);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"1995-06-01 10:30:00", "1995-06-01 11:00:00", "1995-06-01 11:30:00"}));
}

TEST_F(SchedulerTest, EmptyAlarmFilePlansHalfHourMarks)
{
    WriteAlarms({});
    // One second before midnight the next mark falls on the following day.
    EXPECT_TRUE(m_scheduler.ScheduleAlarms(At(1995, 6, 1, 23, 59, 59)).bAlarmFileOpened);
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 2, 0, 0), ""}));
}

// A pass that can't read alarms.dat whole plans the alarms read before the failed read and says
// why; a short read is never taken for the file's end.
TEST_F(SchedulerTest, AlarmsReadBeforeAFailedReadArePlanned)
{
    // The times run backwards through the file, so each further record read gives a sooner plan.
    // The plan thus tells how many records were taken: none gives the mark at 7:00, one gives
    // 6:55, two give 6:50 and all three give 6:45.
    WriteAlarms({Daily("6:55", 6, 0, 55), Daily("6:50", 6, 0, 50), Daily("6:45", 6, 0, 45)});
    const struct {
        // The file offset from which reads go wrong. 2 * 296 + 10 lies inside the third record,
        // which must then not be used in part.
        std::int64_t nFromByte;
        int nErrno;
        AlarmPlan plan;
    } rows[] = {
        {0, EIO, {At(1995, 6, 1, 7, 0), ""}},
        {296, EIO, {At(1995, 6, 1, 6, 55), "6:55"}},
        {2 * 296 + 10, EIO, {At(1995, 6, 1, 6, 50), "6:50"}},
        {0, 0, {At(1995, 6, 1, 7, 0), ""}},
        {296, 0, {At(1995, 6, 1, 6, 55), "6:55"}},
        {2 * 296, 0, {At(1995, 6, 1, 6, 50), "6:50"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "from byte " << row.nFromByte << ", errno " << row.nErrno);
        // Lives for one round of the loop only; the pass after the loop reads the file whole
        // again.
        ReadFaults faults(kAlarmFileName, row.nFromByte, row.nErrno);
        const AlarmPassReport report = m_scheduler.ScheduleAlarms(At(1995, 6, 1, 6, 40));
        EXPECT_EQ(m_scheduler.Plan(), row.plan);
        // Opening succeeded and reading failed, and the report keeps the two apart. An error
        // number of 0 still has to count as a failure.
        EXPECT_TRUE(report.bAlarmFileOpened);
        EXPECT_FALSE(report.alarmFile);
        EXPECT_EQ(report.alarmFile.File(), m_alarmFile);
        EXPECT_EQ(report.alarmFile.ErrorNumber(), row.nErrno);
    }
    EXPECT_TRUE(m_scheduler.ScheduleAlarms(At(1995, 6, 1, 6, 40)).alarmFile);
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 6, 45), "6:45"}));
}

TEST_F(SchedulerTest, MarkComesFirstThenTheAlarmAtTheSameDistance)
{
    WriteAlarms({Daily("Wake up", 8, 0, 0)});
    // At 7:00 the mark at 7:30 is nearer than the alarm. At 7:30 both lie at 8:00, and there the
    // alarm's text has to replace the mark's empty one.
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 7, 0, 0));
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 7, 30), ""}));
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 7, 30, 0));
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 8, 0), "Wake up"}))
        << "an alarm due exactly at the mark wins";
}

TEST_F(SchedulerTest, AlarmsAtTheSameSecondJoinInFileOrder)
{
    AlarmRecord disabled = Daily("disabled", 8, 0, 0);
    disabled.nStatus = 1;
    // The alarm at 8:01 is read first and must give way to the nearer ones behind it, while the
    // disabled one between them leaves no gap. CR LF inside a message becomes a plain line feed,
    // and messages are joined by a blank line.
    WriteAlarms({Daily("later", 8, 0, 1), Daily("first", 8, 0, 0), disabled, Daily("second\r\nline", 8, 0, 0)});
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 7, 45));
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 8, 0), "first\n\nsecond\nline"}));
}

TEST_F(SchedulerTest, EmptyMessages)
{
    WriteAlarms({Daily("", 8, 0, 0)});
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 7, 45));
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 8, 0), ""})) << "due, but no box";

    WriteAlarms({Daily("", 8, 0, 0), Daily("Tea", 8, 0, 0)});
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 7, 45));
    // The separator is added for an empty message too, so the text begins or ends with the blank
    // line, depending on the order in the file.
    EXPECT_EQ(m_scheduler.Plan().strAlarmText, "\n\nTea");
    WriteAlarms({Daily("Tea", 8, 0, 0), Daily("", 8, 0, 0)});
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 7, 45));
    EXPECT_EQ(m_scheduler.Plan().strAlarmText, "Tea\n\n");
}

TEST_F(SchedulerTest, AlarmDueWhileTheBoxIsOpenIsShownWhenItCloses)
{
    WriteAlarms({Daily("Eight", 8, 0, 0), Daily("Eight one", 8, 0, 1)});
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 7, 45));
    // One second early is not due; the event begins at the planned second or later.
    EXPECT_FALSE(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 7, 59, 59)));

    const auto event = m_scheduler.BeginEventIfDue(At(1995, 6, 1, 8, 0, 0));
    ASSERT_TRUE(event);
    EXPECT_EQ(*event, "Eight");
    // While the event is under way the plan stands a year ahead, which keeps the ticks during an
    // open box from starting another event.
    EXPECT_EQ(Text(m_scheduler.Plan().timeNextEvent), "1996-06-01 08:00:00");
    // Ticks while the box is open start nothing.
    for (int s = 0; s < 180; ++s)
        EXPECT_FALSE(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 8, 0, 0) + s));

    // The box closes at 8:03: the 8:01 alarm comes now, and the event goes on while its box is open.
    EXPECT_EQ(m_scheduler.EndEvent(At(1995, 6, 1, 8, 3, 0)), std::optional<std::string>("Eight one"));
    // Returning a text means that another box opens, so the event stays open. EndEvent has to be
    // called after each box until it returns no value; only then is there a new plan.
    EXPECT_TRUE(m_scheduler.IsEventUnderWay());
    EXPECT_FALSE(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 8, 3, 1)));
    // That box closes: nothing more came due, the plan goes on from then.
    EXPECT_EQ(m_scheduler.EndEvent(At(1995, 6, 1, 8, 4, 0)), std::nullopt);
    EXPECT_FALSE(m_scheduler.IsEventUnderWay());
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 8, 30), ""}));
}

// What the box shown when the event's box closes holds: the alarms with an occurrence after the
// event's moment (8:00) up to the closing, each once, in file order.
struct CatchUpRow {
    const char* pName;
    std::vector<AlarmRecord> alarms;
    CLocalTime closed;
    // No value means that no further box opens.
    std::optional<std::string> expected;
    AlarmPlan planAfter;  // once that box, if any, closed at the same second
};

class CatchUpTest : public SchedulerTest, public ::testing::WithParamInterface<CatchUpRow> {};

TEST_P(CatchUpTest, ShowsWhatCameDueWhileTheBoxWasOpen)
{
    const CatchUpRow& row = GetParam();
    std::vector<AlarmRecord> alarms = row.alarms;
    // Goes to the front because texts are joined in file order: "Eight" comes first when its next
    // occurrence is caught up as well.
    alarms.insert(alarms.begin(), Daily("Eight", 8, 0, 0));
    WriteAlarms(alarms);
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 7, 45));
    ASSERT_EQ(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 8, 0)), std::optional<std::string>("Eight"));
    EXPECT_EQ(m_scheduler.EndEvent(row.closed), row.expected);
    // After a text the event is still open, so a second call at the same second must find nothing
    // and make the plan. Without a text the first call has already planned.
    if (row.expected) {
        EXPECT_EQ(m_scheduler.EndEvent(row.closed), std::nullopt) << "a second box of the same span";
    }
    EXPECT_EQ(m_scheduler.Plan(), row.planAfter);
}

AlarmRecord Disabled(AlarmRecord rec)
{
    rec.nStatus = 1;
    return rec;
}

AlarmRecord WeeklyOn(std::string_view message, int nMonth, int nDay, int nHour, int nMinute)
{
    // The hour is always am. The date only supplies the weekday: month 0 and day 6 is January 6, a
    // Friday in 1995.
    AlarmFields def = Def(AlarmWeekly, nMonth, nDay, nHour, 0, nMinute);
    def.message = message;
    return MakeAlarm(def);
}

// The span examined starts just after 8:00 and includes the second of closing. With the box closed
// on June 3 at 8:15, "8:10" came due three times and "Eight" twice more, yet each is listed once.
// In the second row 8:20 stands before 8:10 as in the file, and 8:50 lies after the closing at
// 8:40, so it becomes the next plan. A message-less alarm alone opens no box, but together with
// others it adds its blank line.
INSTANTIATE_TEST_SUITE_P(Scheduler, CatchUpTest,
                         ::testing::Values(CatchUpRow{"NothingCameDue",
                                                      {Daily("Nine", 9, 0, 0)},
                                                      At(1995, 6, 1, 8, 5),
                                                      std::nullopt,
                                                      AlarmPlan{At(1995, 6, 1, 8, 30), ""}},
                                           CatchUpRow{"JoinedInFileOrderNotInTimeOrder",
                                                      {Daily("8:20", 8, 0, 20), Disabled(Daily("off", 8, 0, 5)),
                                                       Daily("8:10", 8, 0, 10), Daily("8:50", 8, 0, 50)},
                                                      At(1995, 6, 1, 8, 40),
                                                      std::string("8:20\n\n8:10"),
                                                      AlarmPlan{At(1995, 6, 1, 8, 50), "8:50"}},
                                           CatchUpRow{"DueAtTheSecondOfClosing",
                                                      {Daily("8:10", 8, 0, 10)},
                                                      At(1995, 6, 1, 8, 10),
                                                      std::string("8:10"),
                                                      AlarmPlan{At(1995, 6, 1, 8, 30), ""}},
                                           CatchUpRow{"TheShownOccurrenceIsNotShownAgain",
                                                      {},
                                                      At(1995, 6, 1, 8, 0, 30),
                                                      std::nullopt,
                                                      AlarmPlan{At(1995, 6, 1, 8, 30), ""}},
                                           CatchUpRow{"TwoOccurrencesOfADailyAlarmShowOnce",
                                                      {Daily("8:10", 8, 0, 10)},
                                                      At(1995, 6, 3, 8, 15),
                                                      std::string("Eight\n\n8:10"),
                                                      AlarmPlan{At(1995, 6, 3, 8, 30), ""}},
                                           CatchUpRow{"WeeklyAlarmOfTheNextDay",
                                                      {WeeklyOn("Friday", 0, 6, 7, 0)},
                                                      At(1995, 6, 2, 9, 0),
                                                      std::string("Eight\n\nFriday"),
                                                      AlarmPlan{At(1995, 6, 2, 9, 30), ""}},
                                           CatchUpRow{"OnlyAMessagelessAlarmCameDue",
                                                      {Daily("", 8, 0, 10)},
                                                      At(1995, 6, 1, 8, 20),
                                                      std::nullopt,
                                                      AlarmPlan{At(1995, 6, 1, 8, 30), ""}},
                                           CatchUpRow{"MessagelessAlarmJoinsAsAtOneSecond",
                                                      {Daily("", 8, 0, 10), Daily("Tea", 8, 0, 15)},
                                                      At(1995, 6, 1, 8, 20),
                                                      std::string("\n\nTea"),
                                                      AlarmPlan{At(1995, 6, 1, 8, 30), ""}}),
                         [](const auto& row) { return std::string(row.param.pName); });

TEST_F(SchedulerTest, LateTickLeavesTheSecondsItMissedToTheEnd)
{
    WriteAlarms({Daily("Eight", 8, 0, 0), Daily("Eight one", 8, 0, 1)});
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 7, 45));
    // The tick meant for 8:00 comes at 8:01:05; so does a half-hour mark's.
    ASSERT_EQ(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 8, 1, 5)), std::optional<std::string>("Eight"));
    // The event counts from its planned 8:00, not from the tick at 8:01:05. Counted from the tick,
    // the 8:01 alarm would fall between the two and be lost.
    EXPECT_EQ(m_scheduler.EndEvent(At(1995, 6, 1, 8, 1, 6)), std::optional<std::string>("Eight one"));
    EXPECT_EQ(m_scheduler.EndEvent(At(1995, 6, 1, 8, 1, 7)), std::nullopt);

    WriteAlarms({Daily("Eight thirty-one", 8, 0, 31)});
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 8, 29));
    // The event here is the mark at 8:30, which has no text. The 8:31 alarm passed before the late
    // tick and is picked up by EndEvent, even at the same second.
    ASSERT_EQ(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 8, 31, 2)), std::optional<std::string>(""));
    EXPECT_EQ(m_scheduler.EndEvent(At(1995, 6, 1, 8, 31, 2)), std::optional<std::string>("Eight thirty-one"));
}

TEST_F(SchedulerTest, EveryOccurrenceIsShownOnceAcrossBoxesLeftOpen)
{
    // Ten alarms a minute apart; every box stays open for 150 seconds.
    std::vector<AlarmRecord> alarms;
    for (int i = 0; i < 10; ++i)
        alarms.push_back(Daily(std::to_string(i), 8, 0, i));
    WriteAlarms(alarms);
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 7, 59));
    std::string shown;
    CLocalTime now = At(1995, 6, 1, 7, 59);
    // Walks through the time second by second, as a timer would; an open box moves the time on by
    // 150 seconds inside the loop.
    for (int nTick = 0; nTick < 20 * 60; ++nTick, now += 1) {
        std::optional<std::string> text = m_scheduler.BeginEventIfDue(now);
        // The chain of boxes: 0 opens at 8:00:00 and closes at 8:02:30, which brings 1 and 2. The
        // next closes at 8:05:00 and brings 3, 4 and also 5, due at that very second; the one
        // after closes at 8:07:30 and brings 6 and 7.
        while (text) {
            // The mark at 8:30 falls inside the walk and begins an event without a text, which
            // opens no box and so is not recorded.
            if (!text->empty())
                shown += "[" + *text + "]";
            now += 150;
            text = m_scheduler.EndEvent(now);
        }
    }
    EXPECT_EQ(shown, "[0][1\n\n2][3\n\n4\n\n5][6\n\n7][8\n\n9]");
}

TEST_F(SchedulerTest, BoxOpenPastAHalfHourRecomputesTheOffsetsWhenItCloses)
{
    WriteCities({MakeCity("New York", 5)});
    AddClock(MakeCity("New York", 5), WestOffset{4, 0}, true);
    WriteAlarms({Daily("Eight", 8, 0, 0)});
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 7, 45));
    ASSERT_TRUE(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 8, 0)));
    // Beginning the event has just recomputed the offsets, so the stale 4 is put back to show
    // whether EndEvent recomputes them too.
    m_clocks.SetClockOffset(m_clocks.FindBaseClock(), WestOffset{4, 0});
    EXPECT_EQ(m_scheduler.EndEvent(At(1995, 6, 1, 8, 29, 59)), std::nullopt);
    EXPECT_EQ(m_clocks.BaseHours(), 4) << "no full or half hour passed";
    ASSERT_TRUE(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 8, 30)));
    m_clocks.SetClockOffset(m_clocks.FindBaseClock(), WestOffset{4, 0});
    // The box was open from 8:30 to 9:01 and so across 9:00. That is enough for a recompute,
    // although 9:01 itself is not a full or half hour.
    EXPECT_EQ(m_scheduler.EndEvent(At(1995, 6, 1, 9, 1)), std::nullopt);
    EXPECT_EQ(m_clocks.BaseHours(), 5);
}

TEST_F(SchedulerTest, EndWithoutAnEventPlans)
{
    WriteAlarms({Daily("Eight", 8, 0, 0)});
    // Without an event under way EndEvent acts as a planning pass from the given time and has
    // nothing to catch up.
    EXPECT_EQ(m_scheduler.EndEvent(At(1995, 6, 1, 7, 45)), std::nullopt);
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 8, 0), "Eight"}));
}

TEST_F(SchedulerTest, RemoteAlarmDueWhileTheBoxIsOpen)
{
    WriteCities({MakeCity("Tokyo", -9)});
    AddClock(MakeCity("New York", 5), WestOffset{5, 0}, true);
    AlarmFields def = Def(AlarmDaily, 0, 1, 9, 0, 10);
    def.bRemote = 1;
    def.city = "Tokyo";
    def.message = "Tokyo opens";
    WriteAlarms({Daily("Seven", 7, 1, 0), MakeAlarm(def)});  // Tokyo 9:10 is 19:10 here
    // Tokyo is at -9 and the base clock at 5, so the city is 14 hours ahead. At 18:45 the nearest
    // event is the local alarm at 19:00.
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 18, 45));
    ASSERT_EQ(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 19, 0)), std::optional<std::string>("Seven"));
    EXPECT_EQ(m_scheduler.EndEvent(At(1995, 6, 1, 19, 10)), std::optional<std::string>("Tokyo opens"));
}

// The computer's clock set back from 10:10 to 8:50 (as the base-change reminder asks): the plan
// for 10:30 would wait through the 9:00 alarm; a tick earlier than the last plans again from now.
TEST_F(SchedulerTest, ClockSetBackPlansAgainFromNow)
{
    WriteAlarms({Daily("Nine", 9, 0, 0)});
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 10, 10));
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 10, 30), ""}));
    // Nothing is due yet, but this tick is the latest time seen, against which the next one counts
    // as a step back.
    EXPECT_FALSE(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 10, 10, 1)));

    // The tick returns no event and makes a new plan instead. From 8:50 both the mark and the
    // alarm lie at 9:00, and the alarm wins.
    EXPECT_FALSE(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 8, 50)));
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 9, 0), "Nine"}));
    const auto event = m_scheduler.BeginEventIfDue(At(1995, 6, 1, 9, 0));
    ASSERT_TRUE(event);
    EXPECT_EQ(*event, "Nine");

    // Set back while the box is open: the pass after the box plans from then, not the tick.
    EXPECT_FALSE(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 8, 0)));
    // With the event under way the step back leaves the plan a year ahead as it is; a plan made
    // now could start a second event behind the open box.
    EXPECT_EQ(Text(m_scheduler.Plan().timeNextEvent), "1996-06-01 09:00:00");
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 8, 1));
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 8, 30), ""}));
}

// Very many alarms at one second: the box shows the first messages in full and counts the rest.
TEST_F(SchedulerTest, ManyAlarmsAtOneSecondShowTheFirstAndCountTheRest)
{
    // nShown is the number of messages given in full, and pMore is the closing line, empty when
    // there is nothing left to count.
    struct Row {
        int nAlarms;
        int nShown;
        const char* pMore;
    };
    // The rows lie exactly at the limit, one above it for the singular wording, and far above it.
    // 100000 alarms with 99980 left over put the limit at 20.
    for (const Row& row : {Row{int(kAlarmBoxMessages), int(kAlarmBoxMessages), ""},
                           Row{int(kAlarmBoxMessages) + 1, int(kAlarmBoxMessages), "And 1 more alarm."},
                           Row{100000, int(kAlarmBoxMessages), "And 99980 more alarms."}}) {
        SCOPED_TRACE(row.nAlarms);
        std::vector<AlarmRecord> alarms;
        for (int i = 0; i < row.nAlarms; ++i)
            alarms.push_back(Daily("Message " + std::to_string(i), 8, 0, 0));
        WriteAlarms(alarms);
        m_scheduler.ScheduleAlarms(At(1995, 6, 1, 7, 45));
        std::string expected;
        for (int i = 0; i < row.nShown; ++i)
            expected += (i ? "\n\n" : "") + std::string("Message ") + std::to_string(i);
        // The count follows after a blank line, like one more message.
        if (*row.pMore)
            expected += std::string("\n\n") + row.pMore;
        EXPECT_EQ(m_scheduler.Plan().strAlarmText, expected);
    }
}

TEST_F(SchedulerTest, RemoteAlarmsUseTheCityDatabase)
{
    const CityRecord tokyo = MakeCity("Tokyo", -9);
    // Two records share the name Tokyo on purpose, with different offsets, so the planned time
    // shows which of them was used.
    WriteCities({MakeCity("Paris", -1), tokyo, MakeCity("Tokyo", 3)});
    AddClock(MakeCity("New York", 5), WestOffset{5, 0}, true);
    AlarmFields def = Def(AlarmDaily, 0, 1, 9, 0, 10);
    def.bRemote = 1;
    def.city = "Tokyo";
    def.message = "Tokyo opens";
    AlarmFields gone = def;
    // A copy of the Tokyo alarm whose city is not in the database, five minutes earlier so that
    // the two can be told apart.
    gone.city = "Atlantis";
    gone.message = "Atlantis";
    gone.nMinute = 5;
    WriteAlarms({MakeAlarm(def), MakeAlarm(gone)});

    // Tokyo 9:10 is 19:10 of the day before in New York (the first Tokyo record of the name
    // wins: the second would make it 7:10).
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 19, 0));
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 19, 10), "Tokyo opens"}));
    // A city that is gone: its stated time on the computer's clock.
    m_scheduler.ScheduleAlarms(At(1995, 6, 2, 9, 0));
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 2, 9, 5), "Atlantis"}));
    EXPECT_TRUE(m_scheduler.LastPass().bCityFileRead);
}

TEST_F(SchedulerTest, MissingCityFileReadsRemoteAlarmsOnTheComputersClock)
{
    AddClock(MakeCity("New York", 5), WestOffset{5, 0}, true);
    AlarmFields def = Def(AlarmDaily, 0, 1, 9, 0, 0);
    def.bRemote = 1;
    def.city = "Tokyo";
    WriteAlarms({MakeAlarm(def)});
    // 8:30 is a minute at which the offsets would be recomputed. Without the city file that cannot
    // be done, so the report must say so and the base clock keeps its 5.
    const AlarmPassReport report = m_scheduler.ScheduleAlarms(At(1995, 6, 1, 8, 30));
    EXPECT_TRUE(report.bCityFileFailed);
    EXPECT_FALSE(report.bOffsetsRecomputed);
    // 9:00 is taken as local time here. With Tokyo's offset the alarm would fall at 19:00.
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 9, 0), "Message"}));
    EXPECT_EQ(m_clocks.BaseHours(), 5);
}

TEST_F(SchedulerTest, OffsetsAreRecomputedAtFullAndHalfHoursAfterTheAlarmsAreJudged)
{
    // The stored offsets are stale: New York is really 5 hours west, Tokyo 9 east.
    WriteCities({MakeCity("New York", 5), MakeCity("Tokyo", -9)});
    AddClock(MakeCity("New York", 5), WestOffset{4, 0}, true);
    const int nTokyo = AddClock(MakeCity("Tokyo", -9), WestOffset{-8, 0}, false);
    AlarmFields def = Def(AlarmDaily, 0, 1, 9, 0, 10);
    def.bRemote = 1;
    def.city = "Tokyo";
    WriteAlarms({MakeAlarm(def)});

    // 18:17 is neither a full nor a half hour, so the pass plans but leaves the stale offsets in
    // place.
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 18, 17));
    EXPECT_FALSE(m_scheduler.LastPass().bOffsetsRecomputed);
    EXPECT_EQ(m_clocks.BaseHours(), 4);

    // Tokyo 9:10 is 20:10 here under the stale base offset +4, 19:10 under +5. The pass at 19:00
    // judges the alarm with the old base offset; the clocks take the new offsets afterwards.
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 19, 0));
    EXPECT_TRUE(m_scheduler.LastPass().bOffsetsRecomputed);
    // With the old base offset the alarm lies at 20:10, so the mark at 19:30 is nearer. Had the
    // offsets been replaced first, the plan would be 19:10.
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 19, 30), ""}));
    EXPECT_EQ(m_clocks.BaseHours(), 5);
    EXPECT_EQ(m_clocks.At(nTokyo).offset.nHours, -9);
    // An ordinary pass one minute later uses the new base offset and finds the alarm at 19:10.
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 19, 1));
    EXPECT_EQ(m_scheduler.Plan(), (AlarmPlan{At(1995, 6, 1, 19, 10), "Message"}));
}

TEST_F(SchedulerTest, EveryEventRecomputesTheOffsets)
{
    WriteCities({MakeCity("New York", 5)});
    AddClock(MakeCity("New York", 5), WestOffset{4, 0}, true);
    WriteAlarms({Daily("Eight", 8, 0, 10)});
    m_scheduler.ScheduleAlarms(At(1995, 6, 1, 8, 1));
    EXPECT_EQ(m_clocks.BaseHours(), 4);
    // 8:10 is not a full or half hour, so it is the beginning of the event that recomputes the
    // offsets here.
    ASSERT_TRUE(m_scheduler.BeginEventIfDue(At(1995, 6, 1, 8, 10)));
    EXPECT_EQ(m_clocks.BaseHours(), 5);
}

// One pass reads cityinfo.dat once; it must find what a lookup per alarm from the file's start
// finds. The reference below is that per-alarm pass.
TEST_F(SchedulerTest, OneReadOfTheCitiesEqualsALookupPerAlarm)
{
    // A fixed seed repeats the same data on each run with one library. The distribution's results
    // are not laid down by the standard, so another library may give different data.
    std::mt19937 rng(1995);
    std::uniform_int_distribution<int> pick(0, 1 << 30);
    std::vector<CityRecord> cities;
    // Sixty cities share 25 numbers, so names must repeat. A lower-case first letter in about one
    // of five makes near misses that may not match.
    for (int i = 0; i < 60; ++i) {
        // Names repeat (first wins) and differ by case (never equal).
        std::string name = "City" + std::to_string(pick(rng) % 25);
        if (pick(rng) % 5 == 0)
            name[0] = 'c';
        // Offsets run from -13 to 13 hours, half of them roughly with 30 minutes more.
        cities.push_back(MakeCity(name, pick(rng) % 27 - 13, (pick(rng) % 2) * 30));
    }
    WriteCities(cities);
    AddClock(cities[3], ComputeClockOffsetAt(cities[3], At(1995, 6, 1)), true);
    AddClock(cities[7], ComputeClockOffsetAt(cities[7], At(1995, 6, 1)), false);

    std::vector<AlarmRecord> alarms;
    for (int i = 0; i < 300; ++i) {
        // Frequency runs from 0 to 4, and 4 is a kind that never goes off. Day 31 is drawn for
        // short months too.
        AlarmFields def = Def(pick(rng) % 5, pick(rng) % 12, pick(rng) % 31 + 1, pick(rng) % 12 + 1, pick(rng) % 2,
                              pick(rng) % 60, pick(rng) % 60);
        // Takes -1, 0 and 1, so alarms without a choice are among the remote ones.
        def.bRemote = pick(rng) % 3 - 1;
        def.nStatus = pick(rng) % 7 == 0;
        // Numbers go up to 29 while the cities stop at 24, so some alarms name a city that is not
        // there.
        const std::string city = (pick(rng) % 2 ? "City" : "city") + std::to_string(pick(rng) % 30);
        def.city = city;
        const std::string message = "m" + std::to_string(i);
        def.message = message;
        alarms.push_back(MakeAlarm(def));
    }
    WriteAlarms(alarms);

    for (int nPass = 0; nPass < 20; ++nPass) {
        // A moment within 732 days from the start of 1995, which covers a common and a leap year.
        const CLocalTime now = At(1995, 1, 1) + static_cast<std::int64_t>(pick(rng)) % (2 * 366 * kSecondsPerDay);
        const TimeContext ctx = m_clocks.Context(now);
        // The reference starts at the search limit and not at a half-hour mark, because
        // FindSoonestAlarms is compared before marks come into play.
        std::int64_t nBest = kAlarmSearchSpan;
        std::string text;
        for (const AlarmRecord& rec : ReadAlarmRecords(m_alarmFile).records) {
            std::optional<WestOffset> offset;
            if (rec.bRemote != 0) {
                // Searches the file from its start for each alarm, so the first record of a name
                // wins. When nothing is found the offset stays empty and the alarm is read on the
                // computer's clock.
                const CityLookup lookup = FindCityRecord(AlarmCity(rec), m_cityFile);
                if (lookup.Found())
                    offset = ComputeClockOffset(lookup.record, ctx);
            }
            const std::int64_t nSpan =
                NextAlarmSpan(DecodeAlarmRecord(rec), now, offset, ctx.nBaseHours, ctx.nBaseMinutes);
            // An equal span adds the message in file order, and a shorter one discards what was
            // collected so far.
            if (nSpan == nBest) {
                text += "\n\n" + AlarmMessage(rec);
            } else if (nSpan < nBest) {
                nBest = nSpan;
                text = AlarmMessage(rec);
            }
        }
        std::vector<CAlarm> stored;
        // The side under test gets the alarms through the callback and the cities from one read,
        // then has to arrive at the same span and the same text.
        ReadAlarms(m_alarmFile, [&stored](std::int64_t, const CAlarm& alarm) { stored.push_back(alarm); });
        const SoonestAlarms soonest = FindSoonestAlarms(stored, ReadCityRecords(m_cityFile).records, ctx);
        EXPECT_EQ(soonest.nSpan, nBest) << Text(now);
        EXPECT_EQ(soonest.strText, text) << Text(now);
    }
}

}  // namespace
