// The plan of a meeting's day: the base clock's hours as columns (23 or 25 on its change days),
// every city's local time in each by its own rules on that date, the shades and the best hours.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meeting/plan.h"
#include "tests/support/ruletestutil.h"

namespace {

using ruletest::City;
using ruletest::Rule;
using ruletest::T;

// 2nd Sun. in Mar. at 2 am until 1st Sun. in Nov. at 2 am.
constexpr Rule kUs2007{1, 1, 0, 2, 2, 0, 0, 0, 10, 2, 0, 1};
// Last Sun. in Sep. at 2 am until 1st Sun. in Apr. at 2 am (standard time).
constexpr Rule kNewZealand{1, 5, 0, 8, 2, 0, 0, 0, 3, 2, 0, 1};
// 1st Sun. in Oct. at 2 am until 1st Sun. in Apr. at 2 am.
constexpr Rule kAustralia{1, 0, 0, 9, 2, 0, 0, 0, 3, 2, 0, 1};

PlanZone Zone(const CityRecord& rec, bool bBase = false)
{
    return PlanZone{rec, {}, bBase};
}

PlanRow Row(const char* pTitle, const CityRecord& rec, bool bBase = false)
{
    return PlanRow{pTitle, CityName(rec), Zone(rec, bBase), WorkingHours{}};
}

const CityRecord kNewYork = City("New York", 5, 0, false, kUs2007);
const CityRecord kSydney = City("Sydney", 10, 0, true, kAustralia);
const CityRecord kTokyo = City("Tokyo", 9, 0, true, ruletest::kNoDst);
const CityRecord kHonolulu = City("Honolulu", 10, 0, false, ruletest::kNoDst);
const CityRecord kAuckland = City("Auckland", 12, 0, true, kNewZealand);
const CityRecord kKathmandu = City("Kathmandu", 5, 45, true, ruletest::kNoDst);
const CityRecord kChatham = City("Chatham", 12, 45, true, kNewZealand);

std::vector<PlanRow> WorldRows()
{
    return {Row("New York", kNewYork, true), Row("Tokyo", kTokyo),         Row("Honolulu", kHonolulu),
            Row("Auckland", kAuckland),      Row("Kathmandu", kKathmandu), Row("Chatham", kChatham)};
}

std::vector<int> BaseHours(const MeetingPlan& plan)
{
    std::vector<int> hours;
    for (const PlanColumn& column : plan.columns)
        hours.push_back(column.baseLocal.ToFields().nHour);
    return hours;
}

std::vector<int> Hours(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> hours;
    for (const auto& [from, to] : runs)
        for (int h = from; h <= to; ++h)
            hours.push_back(h);
    return hours;
}

}  // namespace

// The columns follow the base clock: 23 hours on the day it springs forward, 25 on the day it falls
// back (the repeated hour shown twice, once in each offset), 24 otherwise, both hemispheres.
TEST(PlanColumns, FollowTheBaseCityOnItsChangeDays)
{
    struct Case {
        const char* pName;
        CityRecord base;
        CLocalTime day;
        std::vector<int> hours;
    };
    const Case cases[] = {
        {"northern day before spring", kNewYork, T(2026, 3, 7), Hours({{0, 23}})},
        {"northern spring forward", kNewYork, T(2026, 3, 8, 15), Hours({{0, 1}, {3, 23}})},
        {"northern day after spring", kNewYork, T(2026, 3, 9), Hours({{0, 23}})},
        {"northern fall back", kNewYork, T(2026, 11, 1), Hours({{0, 1}, {1, 23}})},
        {"southern fall back in April", kSydney, T(2026, 4, 5), Hours({{0, 1}, {1, 23}})},
        {"southern spring forward in October", kSydney, T(2026, 10, 4), Hours({{0, 1}, {3, 23}})},
        {"no rule", kTokyo, T(2026, 3, 8), Hours({{0, 23}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        const MeetingPlan plan = PlanMeeting(Zone(c.base, true), {}, c.day);
        EXPECT_EQ(BaseHours(plan), c.hours);
        EXPECT_EQ(plan.day, StartOfDay(c.day));
        for (std::size_t i = 1; i < plan.columns.size(); ++i)
            EXPECT_EQ(plan.columns[i].nUtc - plan.columns[i - 1].nUtc, 3600);
    }
    // The repeated hour in autumn: first in daylight time, then in standard time.
    const MeetingPlan autumn = PlanMeeting(Zone(kNewYork, true), {}, T(2026, 11, 1));
    EXPECT_EQ(autumn.columns[1].nUtc, T(2026, 11, 1, 5).Seconds());
    EXPECT_EQ(autumn.columns[2].nUtc, T(2026, 11, 1, 6).Seconds());
}

// Each cell is the city's time by its own rules at that column, whatever today's offsets are: on
// either side of the date line, through a northern and a southern change and in a zone 45 minutes
// off the hour.
TEST(PlanCells, ComeFromEachCitysRulesOnTheChosenDate)
{
    struct Case {
        const char* pName;
        CLocalTime day;
        int nColumn;
        // New York, Tokyo, Honolulu, Auckland, Kathmandu, Chatham
        std::vector<std::string> texts;
        std::vector<int> shifts;
    };
    const Case cases[] = {
        {"before New York's spring change, midnight",
         T(2026, 3, 7),
         0,
         {"00:00", "14:00", "19:00 Fri", "18:00", "10:45", "18:45"},
         {0, 0, -1, 0, 0, 0}},
        {"before New York's spring change, last hour",
         T(2026, 3, 7),
         23,
         {"23:00", "13:00 Sun", "18:00", "17:00 Sun", "09:45 Sun", "17:45 Sun"},
         {0, 1, 0, 1, 1, 1}},
        {"after New York's spring change: an hour closer to the east",
         T(2026, 3, 9),
         0,
         {"00:00", "13:00", "18:00 Sun", "17:00", "09:45", "17:45"},
         {0, 0, -1, 0, 0, 0}},
        {"before the southern autumn change",
         T(2026, 4, 3),
         0,
         {"00:00", "13:00", "18:00 Thu", "17:00", "09:45", "17:45"},
         {0, 0, -1, 0, 0, 0}},
        {"after the southern autumn change",
         T(2026, 4, 6),
         0,
         {"00:00", "13:00", "18:00 Sun", "16:00", "09:45", "16:45"},
         {0, 0, -1, 0, 0, 0}},
        {"New York's repeated hour, the second time",
         T(2026, 11, 1),
         2,
         {"01:00", "15:00", "20:00 Sat", "19:00", "11:45", "19:45"},
         {0, 0, -1, 0, 0, 0}},
    };
    const std::vector<PlanRow> rows = WorldRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        const MeetingPlan plan = PlanMeeting(rows.front().zone, rows, c.day);
        ASSERT_EQ(plan.cells.size(), rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const PlanCell& cell = plan.cells[r][static_cast<std::size_t>(c.nColumn)];
            EXPECT_EQ(CellTimeText(cell), c.texts[r]) << rows[r].strTitle;
            EXPECT_EQ(cell.nDayShift, c.shifts[r]) << rows[r].strTitle;
        }
    }
}

// A city gone from the database keeps its clock's offset; a base without a city gives 24 hours.
TEST(PlanCells, FixedOffsetWithoutARecord)
{
    const PlanZone base{std::nullopt, WestOffset{5, 0}, true};
    const PlanRow gone{"Somewhere", "Somewhere", PlanZone{std::nullopt, WestOffset{-5, -30}, false}, {}};
    const MeetingPlan plan = PlanMeeting(base, {gone}, T(2026, 3, 8));
    ASSERT_EQ(plan.columns.size(), 24U);
    EXPECT_EQ(CellTimeText(plan.cells[0][0]), "10:30");
}

TEST(PlanShades, WorkEarlyLateAndNight)
{
    struct Case {
        const char* pName;
        int nHour, nMinute;
        WorkingHours hours;
        HourShade shade;
    };
    const Case cases[] = {
        {"first working hour", 9, 0, {}, HourShade::Work},
        {"last working hour", 16, 0, {}, HourShade::Work},
        {"after work", 17, 0, {}, HourShade::EarlyLate},
        {"early morning", 7, 0, {}, HourShade::EarlyLate},
        {"before seven is night", 6, 0, {}, HourShade::Night},
        {"from ten in the evening", 22, 0, {}, HourShade::Night},
        {"half past eight runs into work but starts before it", 8, 45, {}, HourShade::EarlyLate},
        {"a quarter to ten is wholly inside", 9, 45, {}, HourShade::Work},
        {"a quarter to five runs past the end", 16, 45, {}, HourShade::EarlyLate},
        {"half past six is night", 6, 30, {}, HourShade::Night},
        {"a city's own hours", 7, 0, {7, 15}, HourShade::Work},
        {"a night shift's hours win over the night", 23, 0, {20, 24}, HourShade::Work},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(ShadeOf(T(2026, 1, 5, c.nHour, c.nMinute), c.hours), c.shade);
    }
}

namespace {

// Rows of shades, a letter a column: W work, E early or late, N night.
std::vector<std::vector<PlanCell>> Shades(std::initializer_list<const char*> rows)
{
    std::vector<std::vector<PlanCell>> cells;
    for (const char* pRow : rows) {
        std::vector<PlanCell>& line = cells.emplace_back();
        for (const char* p = pRow; *p; ++p) {
            PlanCell cell;
            cell.shade = *p == 'W' ? HourShade::Work : *p == 'E' ? HourShade::EarlyLate : HourShade::Night;
            line.push_back(cell);
        }
    }
    return cells;
}

}  // namespace

TEST(PlanBestHours, AllWorkingColumnsElseTheBestThree)
{
    struct Case {
        const char* pName;
        std::vector<std::vector<PlanCell>> cells;
        std::vector<int> allWorking;
        std::vector<int> best;
    };
    const Case cases[] = {
        {"two hours suit everyone", Shades({"NWWWE", "EEWWW", "NWWWN"}), {2, 3}, {2, 3, 1}},
        {"most at work first, then fewest at night, then the earliest",
         Shades({"WWWEN", "NEWWW", "NNNWW"}),
         {},
         {3, 2, 4}},
        {"a tie at work broken by the night", Shades({"WENN", "NWEN", "NEWN"}), {}, {1, 2, 0}},
        {"nobody at work anywhere", Shades({"NNE", "ENN"}), {}, {0, 2, 1}},
        {"fewer than three columns", Shades({"EN"}), {}, {0, 1}},
        {"no rows", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(AllWorkingColumns(c.cells), c.allWorking);
        EXPECT_EQ(BestSlots(c.cells), c.best);
    }
}

// The plan marks the hours that suit everyone, or names three when none does.
TEST(PlanBestHours, OfARealDay)
{
    const std::vector<PlanRow> near{Row("New York", kNewYork, true), Row("Honolulu", kHonolulu)};
    const MeetingPlan both = PlanMeeting(near.front().zone, near, T(2026, 7, 1));
    // New York 15:00 and 16:00 are Honolulu's 9:00 and 10:00.
    EXPECT_EQ(both.allWorking, (std::vector<int>{15, 16}));
    EXPECT_TRUE(both.bestSlots.empty());

    const std::vector<PlanRow> far{Row("New York", kNewYork, true), Row("Kathmandu", kKathmandu), Row("Tokyo", kTokyo)};
    const MeetingPlan none = PlanMeeting(far.front().zone, far, T(2026, 7, 1));
    EXPECT_TRUE(none.allWorking.empty());
    ASSERT_EQ(none.bestSlots.size(), 3U);
    for (int nColumn : none.bestSlots) {
        int nWork = 0;
        for (const auto& row : none.cells)
            nWork += row[static_cast<std::size_t>(nColumn)].shade == HourShade::Work;
        EXPECT_EQ(nWork, 2) << nColumn;
    }
}

TEST(PlanTexts, SlotLinesForTheClipboard)
{
    const std::vector<PlanRow> rows{
        {"Tokyo, Japan", "Tokyo", Zone(kTokyo), {}},
        {"Honolulu, USA", "Honolulu", Zone(kHonolulu), {}},
        {"Kathmandu, Nepal", "Kathmandu", Zone(kKathmandu), {}},
    };
    EXPECT_EQ(SlotText(rows, T(2026, 12, 24).Seconds(), 60),
              "Tokyo, Japan: Thu 24 Dec 09:00-10:00\n"
              "Honolulu, USA: Wed 23 Dec 14:00-15:00\n"
              "Kathmandu, Nepal: Thu 24 Dec 05:45-06:45\n");
    // An end on the next date carries its weekday.
    EXPECT_EQ(SlotText(rows, T(2026, 12, 24, 9, 30).Seconds(), 90),
              "Tokyo, Japan: Thu 24 Dec 18:30-20:00\n"
              "Honolulu, USA: Wed 23 Dec 23:30-Thu 01:00\n"
              "Kathmandu, Nepal: Thu 24 Dec 15:15-16:45\n");
    // The end of a slot over a change is in the changed offset: 01:30 EDT plus an hour is 01:30 EST.
    const std::vector<PlanRow> ny{{"New York, USA", "New York", Zone(kNewYork, true), {}}};
    EXPECT_EQ(SlotText(ny, T(2026, 11, 1, 5, 30).Seconds(), 60), "New York, USA: Sun 01 Nov 01:30-01:30\n");
    EXPECT_EQ(ShadeName(HourShade::EarlyLate), std::string("early or late"));
}
