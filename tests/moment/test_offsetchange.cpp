/*
 * Checks the notice of a city's next clock change: whether one is found within seven days, the
 * instant and shift it carries, and its wording in both time forms. The first table runs
 * hand-written city rules against fixed instants, and two changes built by hand cover the units of
 * the text. The last suite fits a rule to a named zone's data for 2026 and compares the changes
 * found through that rule with the jumps in the zone's hourly offsets.
 */
#include <cctype>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "moment/offsetchange.h"
#include "tests/moment/momentcities.h"
#include "timemodel/zonerule.h"

using namespace momenttest;

namespace {

struct ChangeRow {
    const char* pSituation;
    // Called in the test body, so each case works on a record of its own.
    CityRecord (*city)();
    CLocalTime universalNow;
    const char* pTwelve;  // the notice, 12-hour form; empty: no change within 7 days
    const char* pTwentyFour;
};

// The window includes its far end but not the present instant. Paris changes at 01:00 UT on 26
// March: asked at 01:00 on the 19th the change is found, a second earlier it is not, and asked at
// the very instant of the change it is already past.
const ChangeRow kChanges[] = {
    {"northern change two days ahead", Paris, T(1995, 3, 24, 12),
     "Clocks go forward 1 hour on Sun 26 Mar at 02:00 AM, Paris time",
     "Clocks go forward 1 hour on Sun 26 Mar at 02:00, Paris time"},
    {"northern change exactly 7 days ahead", Paris, T(1995, 3, 19, 1),
     "Clocks go forward 1 hour on Sun 26 Mar at 02:00 AM, Paris time",
     "Clocks go forward 1 hour on Sun 26 Mar at 02:00, Paris time"},
    {"northern change a second more than 7 days ahead", Paris, T(1995, 3, 19, 1) - 1, "", ""},
    // The rule's end at 3 am is judged on standard time: 04:00 by the summer clock.
    {"northern change back in October", Paris, T(1995, 10, 27),
     "Clocks go back 1 hour on Sun 29 Oct at 04:00 AM, Paris time",
     "Clocks go back 1 hour on Sun 29 Oct at 04:00, Paris time"},
    {"just after a change: the next is months away", Paris, T(1995, 3, 26, 1), "", ""},
    {"southern change back in March", Sydney, T(1995, 3, 24, 12),
     "Clocks go back 1 hour on Sun 26 Mar at 04:00 AM, Sydney time",
     "Clocks go back 1 hour on Sun 26 Mar at 04:00, Sydney time"},
    {"southern change forward in October", Sydney, T(1995, 10, 25),
     "Clocks go forward 1 hour on Sun 29 Oct at 02:00 AM, Sydney time",
     "Clocks go forward 1 hour on Sun 29 Oct at 02:00, Sydney time"},
    {"a half-hour zone without daylight saving", NewDelhi, T(1995, 3, 24), "", ""},
};

class Change : public testing::TestWithParam<ChangeRow> {};

TEST_P(Change, IsFoundWithinSevenDaysAndTold)
{
    const ChangeRow& row = GetParam();
    const CityRecord city = row.city();
    const std::optional<OffsetChange> change = NextOffsetChange(city, row.universalNow);
    if (*row.pTwelve == '\0') {
        // The message is built only when the expectation fails, that is when change holds a value,
        // so an empty optional is not dereferenced here.
        EXPECT_FALSE(change.has_value()) << OffsetChangeText(*change, CityName(city), TimeForm::TwelveHour);
        return;
    }
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(OffsetChangeText(*change, CityName(city), TimeForm::TwelveHour), row.pTwelve);
    EXPECT_EQ(OffsetChangeText(*change, CityName(city), TimeForm::TwentyFourHour), row.pTwentyFour);
    // What the clock will do: the old offset up to the second before, the new one from it.
    EXPECT_EQ(CityTimeAt(city, change->universal - 1), change->localBefore - 1);
    // For Paris in spring localBefore is 02:00 and the shift 3600, so 01:00 UT reads 03:00.
    EXPECT_EQ(CityTimeAt(city, change->universal), change->localBefore + change->nLocalShift);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// two situations that differ in punctuation alone would clash. The cast keeps negative char values
// from std::isalnum, which is undefined for them.
INSTANTIATE_TEST_SUITE_P(Rules, Change, testing::ValuesIn(kChanges), [](const testing::TestParamInfo<ChangeRow>& row) {
    std::string name;
    for (const char* p = row.param.pSituation; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(Change, HalfAnHourIsToldInMinutes)
{
    // The members are the instant, the reading before it and the shift in seconds, whose sign
    // picks forward or back.
    const OffsetChange change{T(1995, 3, 26, 1), T(1995, 3, 26, 2), 30 * 60};
    EXPECT_EQ(OffsetChangeText(change, "Lord Howe Island", TimeForm::TwentyFourHour),
              "Clocks go forward 30 minutes on Sun 26 Mar at 02:00, Lord Howe Island time");
    const OffsetChange back{T(1995, 3, 26, 1), T(1995, 3, 26, 2), -2 * 3600};
    EXPECT_EQ(OffsetChangeText(back, "Paris", TimeForm::TwelveHour),
              "Clocks go back 2 hours on Sun 26 Mar at 02:00 AM, Paris time");
}

struct ZoneRow {
    const char* pZone;
    CLocalTime firstDay;  // of the year the rule is fitted to
};

// Two northern and two southern zones: in the southern ones the year opens in summer time, so the
// change back comes first.
const ZoneRow kZones[] = {
    {"Europe/Paris", T(2026, 1, 1)},
    {"America/New_York", T(2026, 1, 1)},
    {"Australia/Sydney", T(2026, 1, 1)},
    {"America/Santiago", T(2026, 1, 1)},
};

class ZoneDataChange : public testing::TestWithParam<ZoneRow> {};

// The rule the program fits to the zone data tells every change of the year at the hour the zone
// data makes it, a few days ahead.
TEST_P(ZoneDataChange, EveryChangeOfTheYearIsToldAtTheZonesHour)
{
    const ZoneRow& row = GetParam();
    const std::optional<ZoneRuleFit> fit = DeriveZoneRule(row.pZone, row.firstDay);
    const std::optional<EastZoneHours> zone = ReadZoneHours(row.pZone, row.firstDay);
    ASSERT_TRUE(fit && zone) << row.pZone;
    ASSERT_EQ(fit->nWrongHours, 0) << row.pZone;
    int nChanges = 0;
    for (std::size_t k = 1; k < zone->offsets.size(); ++k) {
        if (zone->offsets[k] == zone->offsets[k - 1])
            continue;
        ++nChanges;
        const CLocalTime changeHour = zone->periodStart + static_cast<std::int64_t>(k) * 3600;
        // Three days back lies inside the seven-day window, and is late enough that the year's
        // other change, months away, cannot be found instead.
        const std::optional<OffsetChange> change = NextOffsetChange(fit->rule, changeHour - 3 * kSecondsPerDay);
        ASSERT_TRUE(change.has_value()) << row.pZone << " " << changeHour.Format("%d %b %H:%M");
        // The zone data is read at whole hours: the change lies in the hour before.
        EXPECT_GT(change->universal, changeHour - 3600) << row.pZone;
        EXPECT_LE(change->universal, changeHour) << row.pZone;
        EXPECT_EQ(change->nLocalShift, zone->offsets[k] - zone->offsets[k - 1]) << row.pZone;
    }
    // Without this count, a zone whose offsets never differed would pass with nothing compared.
    EXPECT_EQ(nChanges, 2) << row.pZone;
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneDataChange, testing::ValuesIn(kZones),
                         [](const testing::TestParamInfo<ZoneRow>& row) {
                             std::string name;
                             for (const char* p = row.param.pZone; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
