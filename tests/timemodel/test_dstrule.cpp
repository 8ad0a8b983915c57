/*
 * Checks daylight-saving rules from three sides: a table of rules and instants, the choice of the
 * time by which a rule is judged, and a comparison with the operating system's zone data. The
 * table passes local times straight to the rule functions, so clocks play no part there. The
 * reference-time tests go through a TimeContext, whose base offset, current time and clock list
 * decide which time, and so which year, the rule sees. The last test changes the process-wide TZ
 * variable and has to restore it. Offsets count positive to the west, so daylight saving appears
 * as a negative adjustment.
 */
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ruletestutil.h"
#include "timemodel/dstrule.h"

using namespace ruletest;

namespace {

// A clock list that maps city names to roles.
class FakeClocks final : public IClockCities {
public:
    // Order matters, because RoleOf stops at the first entry with a matching name. Tests replace
    // the list between calls while the context keeps pointing at the same object.
    std::vector<std::pair<std::string, bool>> clocks;  // city, bBase
    ClockRole RoleOf(std::string_view city) const override
    {
        // The comparison is exact, so "paris" does not find "Paris". With duplicates the earlier
        // entry decides and later ones are never reached.
        for (const auto& [name, bBase] : clocks)
            if (name == city)
                return bBase ? ClockRole::Base : ClockRole::Other;
        // Reached for an unlisted name and for an empty list alike.
        return ClockRole::None;
    }
};

}  // namespace

// --- Daylight-saving rules --------------------------------------------------------------------

struct RuleRow {
    const char* situation;
    // Ordinals, weekdays (from Sunday) and months count from 0, so month 3 is April.
    Rule rule;
    // Lies on the same local scale as the rule's hours; the city's own offset does not enter into
    // the expected result.
    CLocalTime t;
    bool bInEffect;
};

class DstRule : public testing::TestWithParam<RuleRow> {};

// Both functions are held to the same flag, so the yes/no answer and the adjustment cannot drift
// apart unnoticed.
TEST_P(DstRule, InEffectAt)
{
    const auto& r = GetParam();
    const CityRecord rec = City("X", 5, 0, false, r.rule);
    EXPECT_EQ(IsDstInEffectAt(rec, r.t), r.bInEffect) << r.situation << " at " << Ymd(r.t);
    // The sign is negative because offsets are west-positive: a city 5 h west with one hour of
    // daylight saving is only 4 h west.
    EXPECT_EQ(GetDstAdjustmentAt(rec, r.t), r.bInEffect ? -r.rule.dstHours : 0) << r.situation;
}

// Relative rules whose begin is the day searched for and whose end lies far away, so that the
// begin instant alone decides.
constexpr Rule BeginOn(int ordinal, int weekday, int month)
{
    // The values are the kind, five for the begin (ordinal, weekday, month, hour, am/pm), the same
    // five for the end, and the hours of shift. The end here is the first Sunday of December at 12
    // am, 3 December in 1995.
    return Rule{1, ordinal, weekday, month, 12, 0, 0, 0, 11, 12, 0, 1};
}

// Paired rows pin both sides of a boundary: the begin instant is in effect, the end instant is
// not. Ordinals 0 to 4 count forward and may leave the month: February 1995 has its first Sunday
// on the 5th, and 5 + 28 = 33 is 5 March. From 5 up the last such weekday inside the month is
// meant: Mondays in April 1995 start on the 3rd, 31 is too late, so the 24th. When the begin month
// is not before the end month, the stretch between the two instants is off and the rest of the
// year on.
INSTANTIATE_TEST_SUITE_P(
    Rules, DstRule,
    testing::Values(
        RuleRow{"US 1995 a second before the begin", kUs1995, T(1995, 4, 2, 1, 59, 59), false},
        RuleRow{"US 1995 at the begin", kUs1995, T(1995, 4, 2, 2), true},
        RuleRow{"US 1995 a second before the end", kUs1995, T(1995, 10, 29, 1, 59, 59), true},
        RuleRow{"US 1995 at the end", kUs1995, T(1995, 10, 29, 2), false},
        RuleRow{"5th Sunday of February 1995 runs on into March: not yet on the 4th", BeginOn(4, 0, 1),
                T(1995, 3, 4, 23, 59, 59), false},
        RuleRow{"5th Sunday of February 1995 is 5 March", BeginOn(4, 0, 1), T(1995, 3, 5), true},
        RuleRow{"last Saturday of December 1995 is the 30th: not on the 29th",
                Rule{1, 5, 6, 11, 12, 0, 0, 0, 0, 12, 0, 1}, T(1995, 12, 29, 23, 59, 59), false},
        RuleRow{"last Saturday of December 1995 is the 30th", Rule{1, 5, 6, 11, 12, 0, 0, 0, 0, 12, 0, 1},
                T(1995, 12, 30), true},
        RuleRow{"last Sunday of April 1995 is the 30th", Rule{1, 5, 0, 3, 12, 0, 0, 0, 9, 12, 0, 1}, T(1995, 4, 29, 23),
                false},
        RuleRow{"last Sunday of April 1995 begins on the 30th", Rule{1, 5, 0, 3, 12, 0, 0, 0, 9, 12, 0, 1},
                T(1995, 4, 30), true},
        RuleRow{"last Monday of April 1995 is the 24th, not 1 May", Rule{1, 5, 1, 3, 12, 0, 0, 0, 9, 12, 0, 1},
                T(1995, 4, 24), true},
        RuleRow{"last Monday of April 1995, the day before", Rule{1, 5, 1, 3, 12, 0, 0, 0, 9, 12, 0, 1},
                T(1995, 4, 23, 23, 59, 59), false},
        RuleRow{"ordinals above 5 count as last", Rule{1, 9, 1, 3, 12, 0, 0, 0, 9, 12, 0, 1}, T(1995, 4, 24), true},
        RuleRow{"southern rule in January", kSouthern, T(1995, 1, 15), true},
        RuleRow{"southern rule in June", kSouthern, T(1995, 6, 15), false},
        RuleRow{"southern rule in November", kSouthern, T(1995, 11, 15), true},
        RuleRow{"southern rule a second before its end", kSouthern, T(1995, 3, 5, 1, 59, 59), true},
        RuleRow{"southern rule at its end (1st Sun. in Mar. 1995 is the 5th)", kSouthern, T(1995, 3, 5, 2), false},
        RuleRow{"southern rule at its begin (1st Sun. in Oct. 1995 is the 1st)", kSouthern, T(1995, 10, 1, 2), true},
        RuleRow{"equal months, before the begin", Rule{2, 4, -1, 5, 12, 0, 19, -1, 5, 12, 0, 1}, T(1995, 6, 3), true},
        RuleRow{"equal months, between begin and end", Rule{2, 4, -1, 5, 12, 0, 19, -1, 5, 12, 0, 1}, T(1995, 6, 10),
                false},
        RuleRow{"equal months, from the end on", Rule{2, 4, -1, 5, 12, 0, 19, -1, 5, 12, 0, 1}, T(1995, 6, 20), true},
        RuleRow{"specific April 15 at 12 pm: a second before", Rule{2, 14, -1, 3, 12, 1, 14, -1, 9, 12, 0, 1},
                T(1995, 4, 15, 11, 59, 59), false},
        RuleRow{"specific April 15 at 12 pm: noon", Rule{2, 14, -1, 3, 12, 1, 14, -1, 9, 12, 0, 1}, T(1995, 4, 15, 12),
                true},
        RuleRow{"specific October 15 at 12 am: a second before midnight",
                Rule{2, 14, -1, 3, 12, 1, 14, -1, 9, 12, 0, 1}, T(1995, 10, 14, 23, 59, 59), true},
        RuleRow{"specific October 15 at 12 am: midnight", Rule{2, 14, -1, 3, 12, 1, 14, -1, 9, 12, 0, 1},
                T(1995, 10, 15), false},
        RuleRow{"February 30 begins on 2 March in a common year", Rule{2, 29, -1, 1, 12, 0, 0, -1, 9, 12, 0, 1},
                T(1995, 3, 1, 23), false},
        RuleRow{"February 30 begins on 2 March in a common year (the day)",
                Rule{2, 29, -1, 1, 12, 0, 0, -1, 9, 12, 0, 1}, T(1995, 3, 2), true},
        RuleRow{"February 30 begins on 1 March in a leap year", Rule{2, 29, -1, 1, 12, 0, 0, -1, 9, 12, 0, 1},
                T(1996, 3, 1), true},
        RuleRow{"no day selected begins on the last day of the month before",
                Rule{2, -1, -1, 3, 12, 0, 0, -1, 9, 12, 0, 1}, T(1995, 3, 31), true},
        RuleRow{"no day selected: the day before that", Rule{2, -1, -1, 3, 12, 0, 0, -1, 9, 12, 0, 1},
                T(1995, 3, 30, 23), false},
        RuleRow{"kind 0 with garbage rule bytes", Rule{0, 3, 3, 0, 7, 1, 2, 2, 11, 9, 0, 2}, T(1995, 6, 15), false},
        RuleRow{"an unknown kind reads as relative", Rule{7, 0, 0, 3, 2, 0, 5, 0, 9, 2, 0, 1}, T(1995, 6, 15), true},
        RuleRow{"weekday 7 names no day", Rule{1, 5, 7, 3, 2, 0, 5, 0, 9, 2, 0, 1}, T(1995, 6, 15), false},
        RuleRow{"negative ordinal names no day", Rule{1, -1, 0, 3, 2, 0, 5, 0, 9, 2, 0, 1}, T(1995, 6, 15), false},
        RuleRow{"all bytes 0xFF: kind -1, weekday -1", Rule{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                T(1995, 6, 15), false},
        RuleRow{"month 12 rolls into January of the next year", Rule{1, 0, 0, 12, 12, 0, 5, 0, 9, 12, 0, 1},
                T(1995, 6, 15), true}));

// Probes one second before the expected instant and the instant itself, which fixes the begin to
// the second. The end on 1 October is too far off to influence either probe.
TEST(DstRuleHour, TwelveAmIsMidnightAndOnePmIsThirteen)
{
    // Begin on 1 June at the given hour; the instant is found by probing around it.
    struct Row {
        int hour, ampm, expected24;
    };
    // Hour 12 counts as 0 before pm adds its 12, hence 12 am gives 0 and 12 pm gives 12. An am/pm
    // value of -1 behaves as am.
    for (const Row& r : {Row{12, 0, 0}, Row{12, 1, 12}, Row{1, 1, 13}, Row{11, 0, 11}, Row{2, -1, 2}}) {
        const CityRecord rec = City("X", 0, 0, false, Rule{2, 0, -1, 5, r.hour, r.ampm, 0, -1, 9, 12, 0, 1});
        // For 12 am this probe falls on 31 May at 23:59:59, so the day before is covered too.
        EXPECT_FALSE(IsDstInEffectAt(rec, T(1995, 6, 1, r.expected24) - 1)) << r.hour << " " << r.ampm;
        EXPECT_TRUE(IsDstInEffectAt(rec, T(1995, 6, 1, r.expected24))) << r.hour << " " << r.ampm;
    }
}

// --- The reference time ----------------------------------------------------------------------

TEST(ReferenceTime, BaseOtherAndClocklessCities)
{
    // The rule is in effect in July, yet the expected 17:00 holds no daylight hour: reference
    // times are standard time.
    const CityRecord city = City("Paris", 1, 0, true, kUs1995);
    FakeClocks clocks;
    TimeContext ctx;
    ctx.pClocks = &clocks;
    ctx.nBaseHours = 4;  // a base city 5 h west, in daylight saving
    ctx.now = T(1995, 7, 1, 12);

    EXPECT_EQ(Ymd(RuleReferenceTime(city, ctx)), "1995-07-01 12:00:00") << "no clock: the wall clock";
    // 12:00 plus the base's 4 h west is 16:00 UTC, and Paris at 1 h east makes that 17:00.
    clocks.clocks = {{"Paris", false}};
    EXPECT_EQ(Ymd(RuleReferenceTime(city, ctx)), "1995-07-01 17:00:00") << "non-base: the city's standard time";
    clocks.clocks = {{"Paris", true}, {"Paris", false}};
    EXPECT_EQ(Ymd(RuleReferenceTime(city, ctx)), "1995-07-01 12:00:00") << "first match is the base";
    clocks.clocks = {{"paris", false}};
    EXPECT_EQ(Ymd(RuleReferenceTime(city, ctx)), "1995-07-01 12:00:00") << "names compare exactly";
}

// Shows that the year used to resolve a rule comes from the reference time, not from the base's
// wall clock, when the two fall on different sides of New Year.
TEST(ReferenceTime, NonBaseClockAlreadyInTheNextYear)
{
    // A rule in effect only in the first week of the year (specific: Jan 1 to Jan 8).
    const CityRecord city = City("Auckland", 12, 0, true, Rule{2, 0, -1, 0, 12, 0, 7, -1, 1, 12, 0, 1});
    FakeClocks clocks;
    clocks.clocks = {{"Auckland", false}};
    TimeContext ctx;
    ctx.pClocks = &clocks;
    ctx.nBaseHours = 0;
    ctx.now = T(1995, 12, 31, 20);
    // Standard time in Auckland is 1996-01-01 08:00: the 1996 rule applies and is in effect.
    EXPECT_EQ(Ymd(RuleReferenceTime(city, ctx)), "1996-01-01 08:00:00");
    EXPECT_EQ(GetDstAdjustment(city, ctx), -1);
    // Dropping the clock moves the reference back to 1995-12-31 20:00, where the rule's period for
    // that year is long over.
    clocks.clocks.clear();
    EXPECT_EQ(GetDstAdjustment(city, ctx), 0) << "without a clock the wall clock's 1995 decides";
}

// --- Against the system's zone data -----------------------------------------------------------

struct ZoneRow {
    const char* zone;
    CityRecord record;
};

// Feeds standard time to the rule, so the rows state their hours in standard time: New York's
// change at 2 am daylight time is entered as 1 am.
TEST(AgainstZoneData, EveryHourOf2026)
{
    const ZoneRow rows[] = {
        // last Sun. in Mar. at 2 am until last Sun. in Oct. at 2 am, both in standard time.
        {"Europe/Paris", City("Paris", 1, 0, true, Rule{1, 5, 0, 2, 2, 0, 5, 0, 9, 2, 0, 1})},
        // 2nd Sun. in Mar. at 2 am until 1st Sun. in Nov. at 1 am standard time (2 am daylight).
        {"America/New_York", City("New York", 5, 0, false, Rule{1, 1, 0, 2, 2, 0, 0, 0, 10, 1, 0, 1})},
        // 1st Sun. in Oct. at 2 am until 1st Sun. in Apr. at 2 am standard time (3 am daylight).
        {"Australia/Sydney", City("Sydney", 10, 0, true, Rule{1, 0, 0, 9, 2, 0, 0, 0, 3, 2, 0, 1})},
        {"Asia/Kolkata", City("Kolkata", 5, 30, true, kNoDst)},
    };
    const char* pOldTz = std::getenv("TZ");
    // Copied before the first setenv, which may invalidate the text getenv points to. The pointer
    // itself is later used only to tell an unset variable from an empty one.
    const std::string strOldTz = pOldTz ? pOldTz : "";
    const std::time_t start = 1767225600;  // 2026-01-01 00:00:00 UTC
    // tzset follows the change of TZ because localtime_r is not required to reread the variable
    // itself.
    for (const ZoneRow& row : rows) {
        ::setenv("TZ", row.zone, 1);
        ::tzset();
        int nMismatches = 0;
        // Hourly steps suffice, as the changes in these zones fall on whole UTC hours; both sides
        // of a change are therefore sampled.
        for (std::time_t u = start; u < start + 365 * 86400; u += 3600) {
            std::tm tm{};
            localtime_r(&u, &tm);
            // tm_gmtoff counts seconds east of UTC, so it is negated: Paris in summer gives -7200.
            const std::int64_t nExpected = -tm.tm_gmtoff;  // west-positive
            // The city's standard time at that instant, as a non-base clock judges its rule.
            const CLocalTime utc(u);
            // Subtracting a west-positive offset moves western cities back and eastern ones
            // forward: 07:00 UTC is 02:00 in New York, 5 h west.
            const CLocalTime standard = utc - StandardOffsetSeconds(row.record);
            const WestOffset got = ComputeClockOffsetAt(row.record, standard);
            // The counter sits behind the && so that it rises only on a mismatch. The first three
            // are reported in detail, the rest only counted, which keeps a wrong rule from
            // flooding the log.
            if (got.Seconds() != nExpected && ++nMismatches <= 3)
                ADD_FAILURE() << row.zone << " at " << Ymd(utc) << " UTC: got " << got.Seconds()
                              << " s, zone data says " << nExpected << " s";
        }
        EXPECT_EQ(nMismatches, 0) << row.zone;
    }
    // The checks above are non-fatal, so this restoration runs even after mismatches; an ASSERT in
    // the loop would return early and leave a foreign zone to later tests.
    if (pOldTz)
        ::setenv("TZ", strOldTz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
