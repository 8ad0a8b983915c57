/*
 * Pins down the calendar arithmetic, the English formatting and the city offsets that clock times
 * are built from. Field values become a count of seconds since 1970 that knows no time zone, so
 * adding and comparing are plain integer work, and ToFields turns the count back into a date. City
 * offsets are computed separately, counted positive to the west, and are applied to a wall time
 * only by CityLocalTime. The now source, TZ and the locale are shared by the whole process, so the
 * tests that change them also end that change.
 */
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ruletestutil.h"
#include "timemodel/localtime.h"

using namespace ruletest;

// --- CLocalTime -------------------------------------------------------------------------------

struct NormalisationRow {
    const char* situation;
    int y, mo, d, h, mi, s;
    const char* expected;
};

class Normalisation : public testing::TestWithParam<NormalisationRow> {};

TEST_P(Normalisation, CarriesIntoLargerFields)
{
    const auto& r = GetParam();
    EXPECT_EQ(Ymd(CLocalTime::FromFields(r.y, r.mo, r.d, r.h, r.mi, r.s)), r.expected) << r.situation;
}

// Values out of range are carried, not rejected. 30 February is two days past the 28th in 1995,
// hence 2 March, but one day past the 29th in 1996, hence 1 March. Minute -1 on 1 January borrows
// through hour, day, month and year.
INSTANTIATE_TEST_SUITE_P(
    FromFields, Normalisation,
    testing::Values(
        NormalisationRow{"plain date", 1995, 3, 14, 10, 15, 30, "1995-03-14 10:15:30"},
        NormalisationRow{"month 13 is January of the next year", 1995, 13, 1, 0, 0, 0, "1996-01-01 00:00:00"},
        NormalisationRow{"month 0 is December of the year before", 1995, 0, 1, 0, 0, 0, "1994-12-01 00:00:00"},
        NormalisationRow{"month 25 is two years on", 1995, 25, 1, 0, 0, 0, "1997-01-01 00:00:00"},
        NormalisationRow{"day 0 is the last day of the month before", 1995, 3, 0, 0, 0, 0, "1995-02-28 00:00:00"},
        NormalisationRow{"day 0 of March in a leap year", 1996, 3, 0, 0, 0, 0, "1996-02-29 00:00:00"},
        NormalisationRow{"day 31 of a 30-day month", 1995, 4, 31, 0, 0, 0, "1995-05-01 00:00:00"},
        NormalisationRow{"day 30 of February, common year", 1995, 2, 30, 0, 0, 0, "1995-03-02 00:00:00"},
        NormalisationRow{"day 30 of February, leap year", 1996, 2, 30, 0, 0, 0, "1996-03-01 00:00:00"},
        NormalisationRow{"day 29 of February 1900 (not a leap year)", 1900, 2, 29, 0, 0, 0, "1900-03-01 00:00:00"},
        NormalisationRow{"day 29 of February 2000 (a leap year)", 2000, 2, 29, 0, 0, 0, "2000-02-29 00:00:00"},
        NormalisationRow{"hour 24 is the next midnight", 1995, 12, 31, 24, 0, 0, "1996-01-01 00:00:00"},
        NormalisationRow{"negative minutes borrow from the hour", 1995, 1, 1, 0, -1, 0, "1994-12-31 23:59:00"},
        NormalisationRow{"second 60 carries", 1995, 6, 30, 23, 59, 60, "1995-07-01 00:00:00"}));

TEST(LocalTimeCalendar, EveryDayFrom1900To2200RoundTripsAndAdvancesTheWeekday)
{
    // An odd time of day is used so that a drift of even one second per step would show up in the
    // check of the time fields below.
    CLocalTime day = CLocalTime::FromFields(1900, 1, 1, 12, 34, 56);
    CLocalTime::Fields prev = day.ToFields();
    EXPECT_EQ(prev.nWeekday, 1);  // 1 January 1900 was a Monday
    // Counts the steps, not the days: the starting day is left out, which is why the final check
    // adds 1. The 73 leap years are the 74 multiples of four from 1904 to 2196 less 2100; 1900 and
    // 2200 aren't leap years either.
    int nDays = 0;
    while (true) {
        const CLocalTime next = day + kSecondsPerDay;
        const CLocalTime::Fields f = next.ToFields();
        if (f.nYear > 2200)
            break;
        ASSERT_EQ(CLocalTime::FromFields(f.nYear, f.nMonth, f.nDay, f.nHour, f.nMinute, f.nSecond), next);
        // Weekdays run from 0 for Sunday to 6 for Saturday, so the remainder takes Saturday back
        // to Sunday.
        ASSERT_EQ(f.nWeekday, (prev.nWeekday + 1) % 7) << Ymd(next);
        ASSERT_EQ(f.nWeekday, next.Weekday());
        ASSERT_EQ(f.nHour * 3600 + f.nMinute * 60 + f.nSecond, 12 * 3600 + 34 * 60 + 56);
        // The date moves by exactly one day: the next day of the month, or the 1st.
        if (f.nDay != 1) {
            ASSERT_EQ(f.nDay, prev.nDay + 1);
            ASSERT_EQ(f.nMonth, prev.nMonth);
        } else {
            // The remainder handles the turn of the year: after December, 12 % 12 + 1 gives 1.
            ASSERT_EQ(f.nMonth, prev.nMonth % 12 + 1);
        }
        prev = f;
        day = next;
        ++nDays;
    }
    // 301 years of the Gregorian calendar: 1900-2200 has 73 leap years.
    EXPECT_EQ(nDays + 1, 301 * 365 + 73);
}

TEST(LocalTimeCalendar, ArithmeticIsNaive)
{
    // One day later is the same time of day, whatever the host's own zone would do there.
    ::setenv("TZ", "America/New_York", 1);
    ::tzset();
    // New York skipped from 02:00 to 03:00 on that morning, so arithmetic that went through the
    // host's zone couldn't give this result.
    EXPECT_EQ(Ymd(T(1995, 4, 1, 2) + kSecondsPerDay), "1995-04-02 02:00:00");
    ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(T(1995, 4, 2) - T(1995, 4, 1), kSecondsPerDay);
    // Seconds before 1970 are negative, and the fields must still be rounded down to the earlier
    // day rather than towards zero.
    EXPECT_EQ(Ymd(T(1970, 1, 1) - 1), "1969-12-31 23:59:59");
    EXPECT_LT(T(1995, 1, 1), T(1995, 1, 1, 0, 0, 1));
    EXPECT_EQ(T(1970, 1, 1).Seconds(), 0);
}

TEST(LocalTimeNow, TheSeamSetsNowAndAnEmptySourceRestoresTheWallClock)
{
    CLocalTime::SetNowSource([] { return T(1995, 3, 14, 10, 15, 30); });
    EXPECT_EQ(Ymd(CLocalTime::Now()), "1995-03-14 10:15:30");
    // The source is process-wide, so without this reset later tests would keep reading the fixed
    // time.
    CLocalTime::SetNowSource({});
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Now() counts the local wall clock's fields as if they had no zone, so the expected value is
    // built from localtime_r and not from the raw time_t. The tolerance covers the time that
    // passes between the two readings.
    EXPECT_NEAR(static_cast<double>(CLocalTime::Now().Seconds()),
                static_cast<double>(
                    T(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec).Seconds()),
                5.0);
}

struct FormatRow {
    const char* pattern;
    const char* expected;
};

TEST(LocalTimeFormat, EnglishWhateverTheLocale)
{
    // The German locale is built by ./test.sh; where it is missing the check still runs in C.
    const char* pOld = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the returned
    // pointer refers to.
    const std::string strOld = pOld ? pOld : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const CLocalTime t = T(1995, 3, 14, 16, 15, 30);  // a Tuesday afternoon
    // Beyond the names and AM/PM, the rows fix three details: %j is padded to three digits (31 +
    // 28 + 14 = 073), %% gives one percent sign, and an unknown code such as %Q is passed through
    // unchanged.
    const FormatRow rows[] = {
        {"%I:%M %p", "04:15 PM"},
        {"%I:%M:%S %p", "04:15:30 PM"},
        {"%A", "Tuesday"},
        {"%m/%d/%Y", "03/14/1995"},
        {"%a. %m/%d/%Y", "Tue. 03/14/1995"},
        {"Alarm - %I:%M:%S %p", "Alarm - 04:15:30 PM"},
        {"    %A    ", "    Tuesday    "},
        {"%B %d, %y %H:%M %j", "March 14, 95 16:15 073"},
        {"100%% %Q", "100% %Q"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(t.Format(r.pattern), r.expected) << r.pattern;
    // Hours 0 and 12 both read 12 on the 12-hour clock; only AM or PM tells them apart.
    EXPECT_EQ(T(1995, 3, 14, 0, 5).Format("%I:%M %p"), "12:05 AM");
    EXPECT_EQ(T(1995, 3, 14, 12, 5).Format("%I:%M %p"), "12:05 PM");
    std::setlocale(LC_ALL, strOld.c_str());
}

// --- Offsets and the reference time -----------------------------------------------------------

TEST(ClockOffsetTest, SignsAndDaylightSaving)
{
    TimeContext ctx;
    ctx.now = T(1995, 7, 1, 12);
    // West is positive, so daylight saving lowers the number: 5 h west in winter becomes 4 h in
    // July. For a city to the east both hours and minutes turn negative, as in -5 and -30 below.
    EXPECT_EQ(ComputeClockOffset(City("W", 5, 0, false, kUs1995), ctx), (WestOffset{4, 0}));
    ctx.now = T(1995, 1, 1, 12);
    EXPECT_EQ(ComputeClockOffset(City("W", 5, 0, false, kUs1995), ctx), (WestOffset{5, 0}));
    EXPECT_EQ(ComputeClockOffset(City("E", 9, 0, true, kNoDst), ctx), (WestOffset{-9, 0}));
    EXPECT_EQ(ComputeClockOffset(City("I", 5, 30, true, kNoDst), ctx), (WestOffset{-5, -30}));
    // Daylight saving never touches the minutes; hours wrap as a signed byte.
    CityRecord odd = City("O", 127, 15, false, Rule{2, 0, -1, 0, 12, 0, 30, -1, 11, 11, 1, 2});
    ctx.now = T(1995, 6, 1);
    EXPECT_EQ(ComputeClockOffset(odd, ctx), (WestOffset{125, 15}));
    odd.nZoneHours = -128;
    odd.nEarlierLater = 1;  // s × -128 = 128, minus 2: 126
    // 128 doesn't fit a signed byte, but wrapping early or late gives the same result: 128 becomes
    // -128, minus 2 is -130, and that wraps to 126.
    EXPECT_EQ(ComputeClockOffset(odd, ctx).nHours, 126);
}

TEST(ClockOffsetTest, LocalTimeOfACity)
{
    // A city 5 h 30 min east, no daylight saving, seen from a base 5 h west: wall + 10 h 30 min.
    const CLocalTime wall = T(1995, 3, 14, 10, 15, 30);
    const WestOffset india = ComputeClockOffsetAt(City("I", 5, 30, true, kNoDst), wall);
    // The 5 and 0 are the base clock's own offset west. The city's offset is subtracted from it:
    // 5:00 - (-5:30) = 10:30, added to 10:15:30.
    EXPECT_EQ(Ymd(CityLocalTime(wall, 5, 0, india)), "1995-03-14 20:45:30");
    // The base clock shows the wall clock itself.
    EXPECT_EQ(CityLocalTime(wall, 5, 0, WestOffset{5, 0}), wall);
    // 1 h east from 5 h west: 6 hours later.
    EXPECT_EQ(Ymd(CityLocalTime(wall, 5, 0, WestOffset{-1, 0})), "1995-03-14 16:15:30");
}
