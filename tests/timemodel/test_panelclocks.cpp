/*
 * Checks the lines of text a panel shows for the open clocks: which clocks appear, in what order,
 * and with what name, time and weekday. PanelClockLines takes a clock list and a wall time, reads
 * that time as the base clock's, and shifts it by the difference between the offsets for the
 * others. The tests share one set of four clocks, change it through the list's own calls and
 * compare the resulting texts. PanelMinute is tested apart, as the value that tells whether two
 * times fall in the same minute.
 */
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/testclocks.h"
#include "timemodel/panelclocks.h"

namespace {

std::vector<std::string> Texts(const std::vector<PanelClockLine>& lines)
{
    std::vector<std::string> texts;
    for (const PanelClockLine& line : lines)
        texts.push_back(line.strText);
    return texts;
}

// Tokyo and Lima opened before the base clock Paris; the wall clock shows Paris's time.
struct WorldClocks {
    // Must stay the first member: members are initialised in the order of declaration, and the
    // four below add their clocks to this list. Their order is also the opening order that the
    // expected lines follow. Offsets are hours and minutes west, and the last argument marks the
    // base clock.
    ClockList clocks;
    int nTokyo = AddTestClock(clocks, "Tokyo", "Japan", -9, 0, false);
    int nLima = AddTestClock(clocks, "Lima", "Peru", 5, 0, false);
    int nParis = AddTestClock(clocks, "Paris", "France", -1, 0, true);
    int nDelhi = AddTestClock(clocks, "New Delhi", "India", -5, -30, false);
};

struct LinesCase {
    const char* pSituation;
    CLocalTime now;
    bool b24Hour;
    std::vector<std::string> texts;
};

// With Paris at -1 and Tokyo at -9, Tokyo is 8 hours ahead: 10:00 gives 18:00, and 23:10 gives
// 07:10 on the next day. Lima at 5 is 6 hours behind. Seconds are cut off, not rounded, so
// 23:59:59 still shows 23:59.
const LinesCase kLinesCases[] = {
    {"a Friday morning, 24-hour clock",
     CLocalTime::FromFields(1995, 7, 14, 10, 0, 30),
     true,
     {"Paris 10:00 Fri", "Tokyo 18:00 Fri", "Lima 04:00 Fri", "New Delhi 14:30 Fri"}},
    {"the same on the 12-hour clock",
     CLocalTime::FromFields(1995, 7, 14, 10, 0, 30),
     false,
     {"Paris 10:00 AM Fri", "Tokyo 06:00 PM Fri", "Lima 04:00 AM Fri", "New Delhi 02:30 PM Fri"}},
    {"late evening: Tokyo and New Delhi are in Saturday already",
     CLocalTime::FromFields(1995, 7, 14, 23, 10, 59),
     true,
     {"Paris 23:10 Fri", "Tokyo 07:10 Sat", "Lima 17:10 Fri", "New Delhi 03:40 Sat"}},
    {"midnight and noon on the 12-hour clock",
     CLocalTime::FromFields(1995, 7, 16, 0, 0),
     false,
     {"Paris 12:00 AM Sun", "Tokyo 08:00 AM Sun", "Lima 06:00 PM Sat", "New Delhi 04:30 AM Sun"}},
    {"the last minute of a year",
     CLocalTime::FromFields(1999, 12, 31, 23, 59, 59),
     true,
     {"Paris 23:59 Fri", "Tokyo 07:59 Sat", "Lima 17:59 Fri", "New Delhi 04:29 Sat"}},
};

class PanelLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(PanelLinesTest, TheBaseClockComesFirstWithEachClocksTime)
{
    const WorldClocks world;
    const std::vector<PanelClockLine> lines = PanelClockLines(world.clocks, GetParam().now, GetParam().b24Hour);
    EXPECT_EQ(Texts(lines), GetParam().texts);
    // Stops the test here if the count is wrong, since the lines below index into the vector.
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0].nClock, world.nParis);
    EXPECT_EQ(lines[1].nClock, world.nTokyo);
    EXPECT_EQ(lines[2].nClock, world.nLima);
    EXPECT_EQ(lines[3].nClock, world.nDelhi);
    EXPECT_EQ(lines[3].strName, "New Delhi");
}

INSTANTIATE_TEST_SUITE_P(Situations, PanelLinesTest, testing::ValuesIn(kLinesCases),
                         [](const testing::TestParamInfo<LinesCase>& row) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so two situations mustn't differ in
                             // punctuation alone. "morning, 24-hour" becomes "morning__24_hour".
                             std::string name;
                             for (const char* p = row.param.pSituation; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

const CLocalTime kFridayMorning = CLocalTime::FromFields(1995, 7, 14, 10, 0, 30);

TEST(PanelClockLines, ClosedClocksAreLeftOutAndAClosedBaseDoesNotLeadTheList)
{
    WorldClocks world;
    world.clocks.CloseClock(world.nLima);
    EXPECT_EQ(Texts(PanelClockLines(world.clocks, kFridayMorning, true)),
              (std::vector<std::string>{"Paris 10:00 Fri", "Tokyo 18:00 Fri", "New Delhi 14:30 Fri"}));
    // Closing the base doesn't move the reference: Tokyo still reads 18:00 for a wall time of
    // 10:00, because the wall clock goes on showing Paris's time. Only the Paris line disappears,
    // and the rest keep their opening order.
    world.clocks.CloseClock(world.nParis);
    EXPECT_EQ(Texts(PanelClockLines(world.clocks, kFridayMorning, true)),
              (std::vector<std::string>{"Tokyo 18:00 Fri", "New Delhi 14:30 Fri"}));
}

TEST(PanelClockLines, AClockWhoseCityLeftTheDatabaseIsLeftOut)
{
    WorldClocks world;
    // The clock isn't closed here; a missing city is enough to drop its line.
    world.clocks.MarkCityGone(world.nTokyo);
    EXPECT_EQ(Texts(PanelClockLines(world.clocks, kFridayMorning, true)),
              (std::vector<std::string>{"Paris 10:00 Fri", "Lima 04:00 Fri", "New Delhi 14:30 Fri"}));
}

TEST(PanelClockLines, AnAlternativeNameIsShownOnlyWhenTheClockUsesIt)
{
    WorldClocks world;
    // The last argument says whether the alternative name is in use. With false the name is given
    // but the line still shows the city's.
    world.clocks.RenameClock(world.nTokyo, "Office", false);
    world.clocks.RenameClock(world.nLima, "Grandma", true);
    EXPECT_EQ(
        Texts(PanelClockLines(world.clocks, kFridayMorning, true)),
        (std::vector<std::string>{"Paris 10:00 Fri", "Tokyo 18:00 Fri", "Grandma 04:00 Fri", "New Delhi 14:30 Fri"}));
}

TEST(PanelClockLines, ANewBaseClockLeadsAndTheWallClockShowsItsTime)
{
    WorldClocks world;
    // The same 10:00 is now read as Tokyo's time, so the other clocks move, not the wall time.
    // Lima is 5 + 9 = 14 hours behind, which is 20:00 on Thursday.
    world.clocks.SetBaseClock(world.nTokyo);
    EXPECT_EQ(
        Texts(PanelClockLines(world.clocks, kFridayMorning, true)),
        (std::vector<std::string>{"Tokyo 10:00 Fri", "Lima 20:00 Thu", "Paris 02:00 Fri", "New Delhi 06:30 Fri"}));
}

TEST(PanelClockLines, NoClocksNoLines)
{
    const ClockList clocks;
    EXPECT_TRUE(PanelClockLines(clocks, kFridayMorning, false).empty());
}

TEST(PanelMinute, ChangesAtEachFullMinuteOnly)
{
    // The negative rows require rounding down: -1 and -60 share the minute before 1970, while -1
    // and 0 don't. Division that truncates towards zero would put -1 and 0 into one minute.
    const struct {
        CLocalTime a;
        CLocalTime b;
        bool bSame;
    } rows[] = {
        {CLocalTime::FromFields(1995, 7, 14, 10, 0, 0), CLocalTime::FromFields(1995, 7, 14, 10, 0, 59), true},
        {CLocalTime::FromFields(1995, 7, 14, 10, 0, 59), CLocalTime::FromFields(1995, 7, 14, 10, 1, 0), false},
        {CLocalTime(-1), CLocalTime(-60), true},
        {CLocalTime(-1), CLocalTime(0), false},
        {CLocalTime(-61), CLocalTime(-60), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PanelMinute(row.a) == PanelMinute(row.b), row.bSame) << row.a.Seconds() << " " << row.b.Seconds();
}

}  // namespace
