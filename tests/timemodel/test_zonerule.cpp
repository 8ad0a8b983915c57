/*
 * Checks how a city record's standard offset and daylight saving rule are derived from the
 * system's time zone data, and how such rules are put into words, compared, copied and found in a
 * facts text. Each row of the zone table is verified twice, by the derivation's own count of wrong
 * hours and by a count made here through glibc. The second count switches the TZ variable of the
 * whole process for as long as a GlibcZone lives. The zone tests need installed zone data, while
 * the text tests work on records built in memory.
 */
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "timemodel/fieldtext.h"
#include "timemodel/zonerule.h"

namespace {

CLocalTime Day(int y, int m, int d)
{
    return CLocalTime::FromFields(y, m, d);
}

// The zone's offset at a moment as glibc reads the system's zone files: a reading independent of
// the library the derivation uses.
class GlibcZone {
public:
    // The old value is copied into a string because setenv() may invalidate the pointer that
    // getenv() returned. tzset() makes the C library take up the new zone.
    explicit GlibcZone(const std::string& zone)
    {
        const char* old = std::getenv("TZ");
        m_bHadTz = old != nullptr;
        if (old)
            m_strOldTz = old;
        ::setenv("TZ", zone.c_str(), 1);
        ::tzset();
    }
    // A TZ that was not set is removed again rather than set to an empty text, which the C library
    // treats differently.
    ~GlibcZone()
    {
        if (m_bHadTz)
            ::setenv("TZ", m_strOldTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // Reads whatever zone the process has at the moment, so a GlibcZone must be alive during the
    // call. The result is in seconds and positive to the east: New York in winter gives -18000.
    static long EastOffset(std::int64_t utc)
    {
        const std::time_t t = static_cast<std::time_t>(utc);
        std::tm tm{};
        localtime_r(&t, &tm);
        return tm.tm_gmtoff;
    }

private:
    bool m_bHadTz = false;
    std::string m_strOldTz;
};

// Hours of the 365 days from firstDay at which the program, judging the record against the
// city's standard time as it does for a non-base clock, shows another offset than glibc.
int WrongHoursByGlibc(const CityRecord& rec, const std::string& zone, CLocalTime firstDay)
{
    // Must stay in scope for the whole loop, since its destructor puts the former zone back.
    GlibcZone tz(zone);
    int wrong = 0;
    for (int k = 0; k < kRulePeriodDays * 24; ++k) {
        // The first day's midnight is taken as Universal Time, so the steps are whole hours of
        // Universal Time in every zone.
        const std::int64_t utc = firstDay.Seconds() + k * 3600LL;
        // The record's rule is judged in standard local time. For UTC-5 the standard offset is
        // 18000 s west, so 12:00 Universal Time is passed as 07:00.
        const WestOffset shown = ComputeClockOffsetAt(rec, CLocalTime(utc - StandardOffsetSeconds(rec)));
        // The program counts west as positive and glibc east, hence the minus sign: New York in
        // summer is 14400 here and -14400 there.
        if (-shown.Seconds() != GlibcZone::EastOffset(utc))
            ++wrong;
    }
    return wrong;
}

struct ZoneCase {
    const char* situation;
    const char* zone;
    CLocalTime firstDay;
    const char* offset;  // DescribeStandardOffset
    const char* rule;    // DescribeDstRule
    // Hours of the period that the best record still gets wrong; 0 is a full fit.
    int nWrongHours;
};

// Rule times are in standard time, so New York's end at 2 am daylight time reads 1 am. The period
// runs from midnight to midnight Universal Time, and daylight time that reaches its edge gets the
// edge as its date: Vancouver's Dec. 31, 4 pm at UTC-8 is midnight Universal Time on Jan. 1, 2027.
// Havana's start, Dec. 15 at 7 pm, is the period's first hour at UTC-5. The 840 hours for
// Casablanca are 35 days. Expected values depend on the installed zone data and change with it.
const ZoneCase kZoneCases[] = {
    {"northern relative rule", "America/New_York", Day(2026, 12, 16), "UTC-5",
     "begins 2nd Sun. of Mar. at 2 am, ends 1st Sun. of Nov. at 1 am", 0},
    {"southern relative rule", "Australia/Sydney", Day(2026, 12, 16), "UTC+10",
     "begins 1st Sun. of Oct. at 2 am, ends 1st Sun. of Apr. at 2 am", 0},
    {"European rule in standard time", "Europe/Paris", Day(2026, 12, 16), "UTC+1",
     "begins last Sun. of Mar. at 2 am, ends last Sun. of Oct. at 2 am", 0},
    // The Friday before the last Sunday of March: a weekday rule that fits this period's date.
    {"zone that changes on dates of its own", "Asia/Jerusalem", Day(2026, 12, 16), "UTC+2",
     "begins 4th Fri. of Mar. at 2 am, ends last Sun. of Oct. at 1 am", 0},
    {"zone without daylight saving", "Asia/Tokyo", Day(2026, 12, 16), "UTC+9", "is not observed", 0},
    {"half-hour zone without daylight saving", "Asia/Kolkata", Day(2026, 12, 16), "UTC+5:30", "is not observed", 0},
    {"standard offset changes inside the period", "America/Vancouver", Day(2026, 1, 1), "UTC-8",
     "begins Mar. 8 at 2 am, ends Dec. 31 at 4 pm", 0},
    // +01, a Ramadan break at +00, +01 again, then +00 for good: one stretch stays wrong.
    {"standard offset changes twice inside the period", "Africa/Casablanca", Day(2026, 1, 1), "UTC",
     "begins 1st Thur. of Jan. at 12 am, ends 3rd Sun. of Sept. at 1 am", 840},
    // Daylight time from the period's first hour until November 2027.
    {"permanent daylight time through most of the period", "America/Havana", Day(2026, 12, 16), "UTC-5",
     "begins 3rd Tues. of Dec. at 7 pm, ends 1st Sun. of Nov. at 12 am", 0},
    // No record holds 30 minutes of daylight saving: +11 all year is wrong for the fewest hours.
    {"half-hour daylight saving", "Australia/Lord_Howe", Day(2026, 12, 16), "UTC+11", "is not observed", 4369},
    // Changes at 2:45 standard time: 2 am is right at every whole hour of Universal Time.
    {"quarter-hour zone changing at 2:45", "Pacific/Chatham", Day(2026, 12, 16), "UTC+12:45",
     "begins last Sun. of Sept. at 2 am, ends 1st Sun. of Apr. at 2 am", 0},
};

class ZoneDataFit : public testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneDataFit, FitsEveryHourOfThePeriod)
{
    const ZoneCase& c = GetParam();
    const auto fit = DeriveZoneRule(c.zone, c.firstDay);
    // Stops the test here, because the lines below dereference fit.
    ASSERT_TRUE(fit.has_value()) << c.zone;
    EXPECT_EQ(DescribeStandardOffset(fit->rule), c.offset);
    EXPECT_EQ(DescribeDstRule(fit->rule), c.rule);
    EXPECT_EQ(fit->nWrongHours, c.nWrongHours);
    // The same count from glibc's reading of the zone files, hour by hour.
    EXPECT_EQ(WrongHoursByGlibc(fit->rule, c.zone, c.firstDay), c.nWrongHours);
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneDataFit, testing::ValuesIn(kZoneCases),
                         [](const testing::TestParamInfo<ZoneCase>& row) {
                             // Test names take only letters, digits and underscores and must
                             // differ, so every other character becomes an underscore.
                             std::string name;
                             for (const char* p = row.param.situation; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(ZoneDataRead, UnknownZoneGivesNothing)
{
    EXPECT_FALSE(DeriveZoneRule("Mars/Olympus_Mons", Day(2026, 12, 16)).has_value());
    EXPECT_FALSE(ReadZoneHours("", Day(2026, 12, 16)).has_value());
}

TEST(ZoneDataRead, OldNamesFollowTheirLinks)
{
    // US/Eastern is an older name that the zone database links to America/New_York, so the same
    // offset and a full fit are expected.
    const auto fit = DeriveZoneRule("US/Eastern", Day(2026, 12, 16));
    ASSERT_TRUE(fit.has_value());
    EXPECT_EQ(DescribeStandardOffset(fit->rule), "UTC-5");
    EXPECT_EQ(fit->nWrongHours, 0);
}

// ---- Texts and comparisons, no zone data -----------------------------------------------------

CityRecord Relative(int stdHoursEast, int bOrd, int bWd, int bMonth, int eOrd, int eWd, int eMonth)
{
    CityRecord r = MakeEmptyCityRecord();
    // The direction and the size of the offset are stored apart: -5 becomes 0 with 5 hours, and
    // +10 becomes 1 with 10 hours.
    r.nEarlierLater = stdHoursEast > 0 ? 1 : 0;
    r.nZoneHours = static_cast<std::int8_t>(std::abs(stdHoursEast));
    r.nDstKind = DstRelativeDates;
    r.nBeginAmPm = 0;
    r.nBeginHour = 2;
    // Ordinal, weekday and month count from 0: 1, 0, 2 reads "2nd Sun. of Mar.". An ordinal of 5
    // stands for the last such weekday of the month.
    r.nBeginWeekOrDay = static_cast<std::int8_t>(bOrd);
    r.nBeginWeekday = static_cast<std::int8_t>(bWd);
    r.nBeginMonth = static_cast<std::int8_t>(bMonth);
    r.nEndAmPm = 0;
    r.nEndHour = 2;
    r.nEndWeekOrDay = static_cast<std::int8_t>(eOrd);
    r.nEndWeekday = static_cast<std::int8_t>(eWd);
    r.nEndMonth = static_cast<std::int8_t>(eMonth);
    r.nDstHours = 1;
    return r;
}

TEST(ZoneRuleText, DescribesRulesInWords)
{
    const CityRecord us = Relative(-5, 1, 0, 2, 0, 0, 10);
    EXPECT_EQ(DescribeDstRule(us), "begins 2nd Sun. of Mar. at 2 am, ends 1st Sun. of Nov. at 2 am");
    CityRecord pm = us;
    // With the afternoon flag set, 12 stays "12 pm" and is noon.
    pm.nBeginAmPm = 1;
    pm.nBeginHour = 12;
    pm.nEndWeekOrDay = 5;
    pm.nEndWeekday = 6;
    EXPECT_EQ(DescribeDstRule(pm), "begins 2nd Sun. of Mar. at 12 pm, ends last Sat. of Nov. at 2 am");
    CityRecord specific = us;
    specific.nDstKind = DstSpecificDates;
    // With specific dates the same field holds the day of the month, counted from 0: 25 is Mar. 26
    // and 0 is Nov. 1. The weekdays left over from the copied record do not show.
    specific.nBeginWeekOrDay = 25;
    specific.nEndWeekOrDay = 0;
    // A shift other than one hour is added to the text; the usual single hour goes unmentioned.
    specific.nDstHours = 2;
    EXPECT_EQ(DescribeDstRule(specific), "begins Mar. 26 at 2 am, ends Nov. 1 at 2 am, 2 hours");
    EXPECT_EQ(DescribeDstRule(MakeEmptyCityRecord()), "is not observed");
    EXPECT_EQ(DescribeStandardOffset(us), "UTC-5");
    // This function takes seconds to the east, the opposite sign to the program's west offsets:
    // 20700 gives "UTC+5:45".
    EXPECT_EQ(DescribeUtcOffset(5 * 3600 + 45 * 60), "UTC+5:45");
    EXPECT_EQ(DescribeUtcOffset(-(3 * 3600 + 30 * 60)), "UTC-3:30");
    EXPECT_EQ(DescribeUtcOffset(0), "UTC");
}

TEST(ZoneRuleText, SameRuleIgnoresBytesWithoutMeaning)
{
    CityRecord a = MakeEmptyCityRecord();
    CityRecord b = a;
    b.nBeginMonth = 3;  // no meaning without daylight saving
    EXPECT_TRUE(SameZoneRule(a, b));
    b.nZoneHours = 1;
    EXPECT_FALSE(SameZoneRule(a, b));
    const CityRecord us = Relative(-5, 1, 0, 2, 0, 0, 10);
    CityRecord later = us;
    // Moves the end from the first to the second Sunday of November, one field that does matter
    // under a relative rule.
    later.nEndWeekOrDay = 1;
    EXPECT_FALSE(SameZoneRule(us, later));
    EXPECT_FALSE(SameZoneRule(us, a));
    CityRecord named = us;
    SetFieldText(named.szCity, "Elsewhere");
    EXPECT_TRUE(SameZoneRule(us, named));
}

TEST(ZoneRuleText, ZoneFromFactsLine)
{
    struct Row {
        const char* facts;
        // A null pointer means that no zone may be found. The label counts only where a line
        // begins, and what follows it must have the form of a zone name.
        const char* zone;
    };
    const Row rows[] = {
        {"Telephone (country/city) : 33\r\nTime zone: Europe/Paris\r\nPosition: 1", "Europe/Paris"},
        {"Time zone: America/Argentina/Buenos_Aires", "America/Argentina/Buenos_Aires"},
        {"Telephone (country/city) : 1\r\nPopulation: 5", nullptr},
        {"Time zone: Eastern, more or less", nullptr},
        {"My time zone: Europe/Paris", nullptr},
        {"", nullptr},
    };
    for (const Row& r : rows) {
        const auto zone = ZoneOfFacts(r.facts);
        if (r.zone)
            EXPECT_EQ(zone.value_or("<none>"), r.zone) << r.facts;
        else
            EXPECT_FALSE(zone.has_value()) << r.facts;
    }
}

TEST(ZoneRuleText, ApplyCopiesOnlyOffsetAndRule)
{
    CityRecord to = MakeEmptyCityRecord();
    SetFieldText(to.szCity, "Here");
    SetFieldText(to.szFacts, "facts");
    const CityRecord from = Relative(-5, 1, 0, 2, 0, 0, 10);
    ApplyZoneRule(to, from);
    // SameZoneRule ignores the texts, so the name and the facts have to be checked on their own.
    EXPECT_EQ(CityName(to), "Here");
    EXPECT_EQ(CityFacts(to), "facts");
    EXPECT_TRUE(SameZoneRule(to, from));
}

}  // namespace
