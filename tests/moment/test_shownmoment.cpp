/*
 * Checks the moment that all clocks show, either the present or a chosen instant up to seven days
 * away. A wall reading and its base offset give a universal instant, the shift is added, and each
 * clock turns the result into local time by its city's rules, or by its own offset when no record
 * has its name. The rest covers the conversion from a city's reading back to universal time, and
 * the stepping, limits and text of the shift.
 */
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "moment/shownmoment.h"
#include "tests/moment/momentcities.h"

using namespace momenttest;

namespace {

// The wall clock shows London's standard time (base offset 0) at noon on Friday 24 March 1995.
const CLocalTime kWall = T(1995, 3, 24, 12);
const WestOffset kBase{};

struct SlideRow {
    const char* pSituation;
    std::int64_t nShift;
    CLocalTime paris;
    CLocalTime sydney;
    CLocalTime delhi;
};

// At +2 d it is 12:00 UT on 26 March: Paris reads 14:00 instead of 13:00, Sydney 22:00 instead of
// 23:00. Sydney has already changed by then, at 17:00 UT on the 25th.
const SlideRow kSlides[] = {
    {"now", 0, T(1995, 3, 24, 13), T(1995, 3, 24, 23), T(1995, 3, 24, 17, 30)},
    {"one step of 15 minutes", 15 * 60, T(1995, 3, 24, 13, 15), T(1995, 3, 24, 23, 15), T(1995, 3, 24, 17, 45)},
    {"+1 h 45 min: Sydney past midnight", 105 * 60, T(1995, 3, 24, 14, 45), T(1995, 3, 25, 0, 45),
     T(1995, 3, 24, 19, 15)},
    {"+2 d: Paris went forward, Sydney back", 2 * kSecondsPerDay, T(1995, 3, 26, 14), T(1995, 3, 26, 22),
     T(1995, 3, 26, 17, 30)},
    {"+7 d, the farthest ahead", kMaxMomentShift, T(1995, 3, 31, 14), T(1995, 3, 31, 22), T(1995, 3, 31, 17, 30)},
    {"-7 d, the farthest back", -kMaxMomentShift, T(1995, 3, 17, 13), T(1995, 3, 17, 23), T(1995, 3, 17, 17, 30)},
    {"+37 h: the instant Paris goes forward (01:00 UT)", 37 * 3600, T(1995, 3, 26, 3), T(1995, 3, 26, 11),
     T(1995, 3, 26, 6, 30)},
    {"+37 h less a minute: Paris still on winter time", 37 * 3600 - 60, T(1995, 3, 26, 1, 59), T(1995, 3, 26, 10, 59),
     T(1995, 3, 26, 6, 29)},
};

class Slide : public testing::TestWithParam<SlideRow> {};

TEST_P(Slide, EveryClockReadsTheMomentThroughItsOwnRules)
{
    const SlideRow& row = GetParam();
    ShownMoment moment;
    moment.SetCities({Paris(), Sydney(), NewDelhi()});
    // The row without a shift skips Show, so it tests a moment that still follows the wall clock.
    if (row.nShift != 0)
        moment.Show(UniversalOfWall(kWall, kBase) + row.nShift);
    EXPECT_EQ(moment.ShiftFrom(kWall, kBase), row.nShift);
    // The clocks carry their offsets of now, as the list keeps them.
    const CClock paris = MakeNewClock("Paris", "France", WestOffset{-1, 0});
    // Eleven hours east is right only until Sydney's change. The later rows expect ten, so they
    // fail if ClockTime uses this offset instead of the city's rules.
    const CClock sydney = MakeNewClock("Sydney", "Australia", WestOffset{-11, 0});
    const CClock delhi = MakeNewClock("New Delhi", "India", WestOffset{-5, -30});
    // Month and year are not compared; the rows stay within 17 to 31 March, where the day number
    // is enough.
    EXPECT_EQ(moment.ClockTime(paris, kWall, kBase).Format("%d %H:%M"), row.paris.Format("%d %H:%M"));
    EXPECT_EQ(moment.ClockTime(sydney, kWall, kBase).Format("%d %H:%M"), row.sydney.Format("%d %H:%M"));
    EXPECT_EQ(moment.ClockTime(delhi, kWall, kBase).Format("%d %H:%M"), row.delhi.Format("%d %H:%M"));
}

INSTANTIATE_TEST_SUITE_P(Cities, Slide, testing::ValuesIn(kSlides), [](const testing::TestParamInfo<SlideRow>& row) {
    std::string name;
    for (const char* p = row.param.pSituation; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(ShownMoment, AClockWhoseCityIsInNoRecordKeepsItsOffset)
{
    ShownMoment moment;
    moment.SetCities({Paris()});
    moment.Show(T(1995, 3, 30, 12));
    const CClock lost = MakeNewClock("Atlantis", "Nowhere", WestOffset{3, 0});
    // Three hours west of 12:00 UT is 09:00; after ShowNow the same offset applies to the wall's
    // own date.
    EXPECT_EQ(moment.ClockTime(lost, kWall, kBase), T(1995, 3, 30, 9));
    moment.ShowNow();
    EXPECT_TRUE(moment.IsNow());
    EXPECT_EQ(moment.ClockTime(lost, kWall, kBase), T(1995, 3, 24, 9));
}

TEST(ShownMoment, TheFirstRecordOfANameCounts)
{
    ShownMoment moment;
    moment.SetCities({MakeTestCity("Paris", "France", 1, 0, true), MakeTestCity("Paris", "Texas", 6, 0, false)});
    ASSERT_NE(moment.FindCity("Paris"), nullptr);
    EXPECT_EQ(CityCountry(*moment.FindCity("Paris")), "France");
    // Names match by exact case.
    EXPECT_EQ(moment.FindCity("paris"), nullptr);
}

// Every quarter hour of a fortnight around both changes: a reading converted back gives the
// first instant with that reading.
TEST(CityTimes, EveryReadingConvertsBackToItsFirstInstant)
{
    for (const CityRecord& city : {Paris(), Sydney(), NewDelhi()}) {
        for (CLocalTime u = T(1995, 3, 19); u < T(1995, 4, 2); u += 15 * 60) {
            const CLocalTime local = CityTimeAt(city, u);
            // Sydney reads 03:30 on 26 March twice, at 16:30 UT and again at 17:30 UT. From the
            // second, back is the first, an hour before u; this is why back may differ from u, but
            // only by lying up to an hour earlier.
            const CLocalTime back = UniversalOfCityTime(city, local);
            ASSERT_EQ(CityTimeAt(city, back), local) << CityName(city) << " " << u.Format("%d %H:%M");
            ASSERT_LE(back, u) << CityName(city) << " " << u.Format("%d %H:%M");
            ASSERT_GE(back, u - 3600) << CityName(city) << " " << u.Format("%d %H:%M");
        }
    }
}

TEST(CityTimes, AReadingTheClocksSkipTakesTheOffsetBeforeTheChange)
{
    // 02:30 on 26 March never shows in Paris: read with its winter offset, 01:30 UT (03:30 there).
    EXPECT_EQ(UniversalOfCityTime(Paris(), T(1995, 3, 26, 2, 30)), T(1995, 3, 26, 1, 30));
    // A skipped reading does not survive the round trip: it comes back an hour later, past the
    // gap.
    EXPECT_EQ(CityTimeAt(Paris(), T(1995, 3, 26, 1, 30)), T(1995, 3, 26, 3, 30));
}

struct StepRow {
    std::int64_t nShift;
    int nSteps;
    std::int64_t nStep;
    std::int64_t nExpected;
};

TEST(MomentSteps, MoveOnTheGridAndStopAtSevenDays)
{
    // A shift off the grid first moves to the next grid line in the step's direction: 7 minutes
    // goes up to 15 or down to 0, not to 22 or -8. The grid is that of the step given, so 30
    // minutes with the page step goes to an hour or to 0. A step past seven days stops at the
    // limit.
    const StepRow rows[] = {
        {0, 1, kMomentStep, 900},
        {0, -1, kMomentStep, -900},
        {7 * 60, 1, kMomentStep, 900},
        {7 * 60, -1, kMomentStep, 0},
        {-7 * 60, -1, kMomentStep, -900},
        {-7 * 60, 1, kMomentStep, 0},
        {900, 4, kMomentStep, 4500},
        {1800, 1, kMomentPageStep, 3600},
        {1800, -1, kMomentPageStep, 0},
        {kMaxMomentShift, 1, kMomentStep, kMaxMomentShift},
        {-kMaxMomentShift + 60, -3, kMomentPageStep, -kMaxMomentShift},
    };
    for (const StepRow& row : rows)
        EXPECT_EQ(StepMomentShift(row.nShift, row.nSteps, row.nStep), row.nExpected)
            << row.nShift << " by " << row.nSteps << " x " << row.nStep;
    EXPECT_EQ(ClampMomentShift(kMaxMomentShift + 1), kMaxMomentShift);
    EXPECT_EQ(ClampMomentShift(-kMaxMomentShift - 1), -kMaxMomentShift);
}

TEST(MomentShiftText, WholeMinutesInDaysHoursAndMinutes)
{
    // Seconds are dropped towards zero, so 59 either way is "0 min" without a sign. Units that are
    // zero are left out, and one sign stands in front for the whole text: -90000 seconds gives "-1
    // d 1 h".
    const struct {
        std::int64_t nShift;
        const char* pText;
    } rows[] = {
        {0 * 60, "0 min"},
        {+59, "0 min"},
        {-59, "0 min"},
        {3 * 3600 + 30 * 60, "+3 h 30 min"},
        {-2700, "-45 min"},
        {2 * 3600, "+2 h"},
        {2 * 3600 + 60, "+2 h 1 min"},
        {-kSecondsPerDay - 3600, "-1 d 1 h"},
        {kMaxMomentShift, "+7 d"},
        {6 * kSecondsPerDay + 15 * 60, "+6 d 15 min"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MomentShiftText(row.nShift), row.pText) << row.nShift;
}

}  // namespace
