/*
 * Checks the arithmetic and exact texts that compare the clocks of two cities: the sentence, the
 * hour strip, the city offset and the city's own clock. Differences and offsets are in seconds; a
 * positive difference means the first city is behind, and a positive offset means west. Sentences
 * and strip shifts run from constant tables through parameterized tests, the rest from values
 * built in each test. No test touches files or the system clock, as every time is a fixed 1993 or
 * 1995 date.
 */
#include <cctype>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/testcity.h"
#include "timemodel/fieldtext.h"
#include "timemodel/timediff.h"

namespace {

struct SentenceCase {
    const char* pSituation;
    std::int32_t lDiff;
    const char* pText;
};

// The direction comes from the raw seconds, before truncation: -59 has no whole minute yet reads
// "later", while 0 and a whole day, 86400, read "earlier". Only an hour count of 1 is singular,
// and minutes appear only when they are not zero. The three trailing spaces are part of the
// expected text.
const SentenceCase kSentences[] = {
    {"5 h 30 min behind", 19800, "City A time is 5 hours and 30 minutes earlier than City B time.   "},
    {"5 h 30 min ahead", -19800, "City A time is 5 hours and 30 minutes later than City B time.   "},
    {"one hour behind", 3600, "City A time is 1 hour earlier than City B time.   "},
    {"one hour ahead", -3600, "City A time is 1 hour later than City B time.   "},
    {"half an hour ahead", -1800, "City A time is 0 hours and 30 minutes later than City B time.   "},
    {"half an hour behind", 1800, "City A time is 0 hours and 30 minutes earlier than City B time.   "},
    {"the same time", 0, "City A time is 0 hours earlier than City B time.   "},
    {"25 hours: the day is dropped", 90000, "City A time is 1 hour earlier than City B time.   "},
    {"minus 25 hours", -90000, "City A time is 1 hour later than City B time.   "},
    {"45 minutes", 2700, "City A time is 0 hours and 45 minutes earlier than City B time.   "},
    {"one minute, still plural", 60, "City A time is 0 hours and 1 minutes earlier than City B time.   "},
    {"seconds are dropped", 59, "City A time is 0 hours earlier than City B time.   "},
    {"a few seconds ahead is still later", -59, "City A time is 0 hours later than City B time.   "},
    {"23 h 59 min", 86340, "City A time is 23 hours and 59 minutes earlier than City B time.   "},
    {"a whole day", 86400, "City A time is 0 hours earlier than City B time.   "},
    {"26 h 15 min ahead", -(26 * 3600 + 15 * 60), "City A time is 2 hours and 15 minutes later than City B time.   "},
};

class SentenceTest : public testing::TestWithParam<SentenceCase> {};

TEST_P(SentenceTest, ReadsAsExpected)
{
    EXPECT_EQ(BuildDifferenceText("City A", "City B", GetParam().lDiff), GetParam().pText);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs each one to be
// unique, so two situations that differ only in punctuation would clash. "5 h 30 min behind"
// becomes "5_h_30_min_behind".
INSTANTIATE_TEST_SUITE_P(Differences, SentenceTest, testing::ValuesIn(kSentences),
                         [](const testing::TestParamInfo<SentenceCase>& row) {
                             std::string name;
                             // The cast matters because isalnum is undefined for a negative char
                             // other than EOF.
                             for (const char* p = row.param.pSituation; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(DifferenceParts, TruncateTowardZeroWithTheSignOfTheDifference)
{
    // -19800 s is -5.5 h: the hours truncate to -5, not down to -6, and the remaining -1800 s give
    // -30 minutes.
    EXPECT_EQ(DifferenceHours(-19800), -5);
    EXPECT_EQ(DifferenceMinutes(-19800), -30);
    EXPECT_EQ(DifferenceHours(19800), 5);
    EXPECT_EQ(DifferenceMinutes(19800), 30);
    // -90000 s is -25 h, and dropping the whole day leaves -1.
    EXPECT_EQ(DifferenceHours(-90000), -1);
    // The sign is lost here, so the sentence cannot take its direction from the two parts.
    EXPECT_EQ(DifferenceMinutes(-59), 0);
    // The extreme offsets of the database (13 h east, 13 h west) and a little more.
    EXPECT_EQ(DifferenceHours(26 * 3600), 2);
    EXPECT_EQ(DifferenceHours(-26 * 3600), -2);
}

// The second row of the strip: hour (k + H) mod 24 under the first row's hour k mod 24.
struct StripCase {
    const char* pSituation;
    std::int32_t lDiff;
    const char* pFirstNumber;
    const char* pFirstLabel;
    const char* pSecondNumber;
    const char* pSecondLabel;
};

// Cell 1 shows hour (1 + H) mod 24. For -19800, H is -5 + 24 = 19, so the row begins at hour 20, 8
// pm; for H 23 it begins at hour 0, 12 am. Half an hour ahead truncates to H 0, where rounding
// down would give 23.
const StripCase kStrips[] = {
    {"H 5", 19800, "6", "am", "7", "am"},
    {"H -5 becomes 19", -19800, "8", "pm", "9", "pm"},
    {"H 11", 11 * 3600, "12", "pm", "1", "pm"},
    {"H 23", 23 * 3600, "12", "am", "1", "am"},
    {"H 0", 0, "1", "am", "2", "am"},
    {"half an hour counts as none", -1800, "1", "am", "2", "am"},
    {"25 hours count as one", 90000, "2", "am", "3", "am"},
};

class StripTest : public testing::TestWithParam<StripCase> {};

TEST_P(StripTest, SecondRowBeginsWith)
{
    const StripCase& c = GetParam();
    EXPECT_EQ(StripHourNumber(StripCellHour(1, true, c.lDiff)), c.pFirstNumber);
    EXPECT_EQ(StripHourLabel(StripCellHour(1, true, c.lDiff)), c.pFirstLabel);
    EXPECT_EQ(StripHourNumber(StripCellHour(2, true, c.lDiff)), c.pSecondNumber);
    EXPECT_EQ(StripHourLabel(StripCellHour(2, true, c.lDiff)), c.pSecondLabel);
}

// Without a name generator the cases are numbered by their place in kStrips, so a row inserted in
// the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Shifts, StripTest, testing::ValuesIn(kStrips));

TEST(Strip, FirstRowRunsFromOneAmToTwelveAm)
{
    std::string row;
    for (int k = 1; k <= 24; ++k) {
        // 12345 s is over three hours, so the expected text would shift if the first row used the
        // difference. Cell 24 wraps to hour 0, the closing "12am".
        const int h = StripCellHour(k, false, 12345);
        row += StripHourNumber(h) + StripHourLabel(h) + " ";
    }
    EXPECT_EQ(row,
              "1am 2am 3am 4am 5am 6am 7am 8am 9am 10am 11am 12pm 1pm 2pm 3pm 4pm 5pm 6pm 7pm 8pm "
              "9pm 10pm 11pm 12am ");
    std::string row24;
    for (int k = 1; k <= 24; ++k) {
        const int h = StripCellHour(k, false, 12345);
        // The label adds nothing in this form, and the number is padded to two digits.
        row24 += StripHourNumber(h, TimeForm::TwentyFourHour) + StripHourLabel(h, TimeForm::TwentyFourHour) + " ";
    }
    EXPECT_EQ(row24, "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 00 ");
}

TEST(Strip, EveryShiftKeepsTheRowsInStep)
{
    // Quarter-hour steps over more than a day both ways cover negative shifts, fractions of an
    // hour and the dropped day.
    for (std::int32_t lDiff = -26 * 3600; lDiff <= 26 * 3600; lDiff += 900) {
        const int h = SecondRowShift(lDiff);
        // In C++ -5 % 24 is -5, so a negative shift must be brought into 0 to 23 before it can
        // serve as an hour.
        ASSERT_GE(h, 0);
        ASSERT_LE(h, 23);
        for (int k = 1; k <= 24; ++k)
            ASSERT_EQ(StripCellHour(k, true, lDiff), (StripCellHour(k, false, lDiff) + h) % 24) << lDiff;
    }
}

CityRecord City(const char* pName, const char* pCountry, int nZoneHours, int nZoneMinutes, bool bEast)
{
    return MakeTestCity(pName, pCountry, nZoneHours, nZoneMinutes, bEast);
}

TEST(LookUpCity, FoundCityGetsItsCountryAndItsOffsetInSeconds)
{
    CityLookup lookup;
    lookup.status = CityLookup::Status::Found;
    lookup.record = City("Delhi", "India", 5, 30, true);
    TimeContext ctx;
    ctx.now = CLocalTime::FromFields(1995, 3, 14, 10, 15, 30);
    const TimeDiffCity city = LookUpCity("Delhi", lookup, ctx);
    EXPECT_TRUE(city.bFound);
    EXPECT_EQ(city.strText, "Delhi, India");
    // 5 h 30 min east is -(5 * 3600 + 30 * 60).
    EXPECT_EQ(city.lOffset, -19800);
}

TEST(LookUpCity, DaylightSavingEntersTheOffset)
{
    CityLookup lookup;
    lookup.status = CityLookup::Status::Found;
    lookup.record = City("New York", "USA", 5, 0, false);
    CityRecord& r = lookup.record;
    r.nDstKind = DstRelativeDates;
    // July lies well inside the begin and end months, so the summer hour applies: 5 h west less 1
    // h leaves 4 h.
    r.nBeginAmPm = 0, r.nBeginHour = 2, r.nBeginWeekOrDay = 0, r.nBeginWeekday = 0, r.nBeginMonth = 3;
    r.nEndAmPm = 0, r.nEndHour = 2, r.nEndWeekOrDay = 5, r.nEndWeekday = 0, r.nEndMonth = 9;
    r.nDstHours = 1;
    TimeContext ctx;
    ctx.now = CLocalTime::FromFields(1995, 7, 1, 12, 0, 0);
    EXPECT_EQ(LookUpCity("New York", lookup, ctx).lOffset, 4 * 3600);
}

TEST(LookUpCity, UnknownNameKeepsItsTextAndReadsTheWallClock)
{
    TimeContext ctx;
    // Base hours and minutes carry the same sign: -5 * 3600 - 30 * 60 = -19800, which the unknown
    // city takes as its offset. Base minus offset is then zero, and the clock shows the wall time
    // unchanged.
    ctx.nBaseHours = -5;
    ctx.nBaseMinutes = -30;
    const TimeDiffCity city = LookUpCity("Atlantis", CityLookup{}, ctx);
    EXPECT_FALSE(city.bFound);
    EXPECT_EQ(city.strText, "Atlantis");
    EXPECT_EQ(city.lOffset, -19800);
    const CLocalTime wall = CLocalTime::FromFields(1995, 3, 14, 23, 59, 59);
    const TimeDiffClock clock = CityClockTexts(wall, ctx.nBaseHours, ctx.nBaseMinutes, city.lOffset);
    EXPECT_EQ(clock.strTime, " 11:59:59 PM ");
    EXPECT_EQ(clock.strDate, " 03/14/1995 ");
}

TEST(CityClockTexts, WallPlusBaseMinusOffsetAcrossMidnight)
{
    // Base 5 h west, a city 9 h east: the wall clock plus 14 hours.
    const CLocalTime wall = CLocalTime::FromFields(1993, 12, 31, 23, 0, 0);
    // 5 h - (-9 h) = 14 h, so 23:00 on 31 December becomes 13:00 on 1 January, and day, month and
    // year all roll over. The spaces around both texts are expected.
    const TimeDiffClock clock = CityClockTexts(wall, 5, 0, -9 * 3600);
    EXPECT_EQ(clock.strTime, " 01:00:00 PM ");
    EXPECT_EQ(clock.strDate, " 01/01/1994 ");
    // The 24-hour form changes the time text only; the date keeps its layout.
    const TimeDiffClock clock24 = CityClockTexts(wall, 5, 0, -9 * 3600, TimeForm::TwentyFourHour);
    EXPECT_EQ(clock24.strTime, " 13:00:00 ");
    EXPECT_EQ(clock24.strDate, " 01/01/1994 ");
}

}  // namespace
