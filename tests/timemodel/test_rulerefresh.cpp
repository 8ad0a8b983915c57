#include "timemodel/rulerefresh.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/testcity.h"
#include "tests/support/workdir.h"

namespace {

class RuleRefresh : public TempWorkDirTest {};

CityRecord Rec(const char* pName, int nZoneHours)
{
    return MakeTestCity(pName, "Somewhere", nZoneHours, 0, true);
}

void Write(const std::vector<CityRecord>& cities)
{
    std::ofstream out(kCityFileName, std::ios::binary | std::ios::trunc);
    for (const CityRecord& rec : cities)
        out.write(reinterpret_cast<const char*>(&rec), sizeof rec);
}

RuleChange Change(std::int64_t nIndex, const CityRecord& from, int nNewZoneHours)
{
    RuleChange change;
    change.nIndex = nIndex;
    change.oldRecord = from;
    change.newRecord = from;
    change.newRecord.nZoneHours = static_cast<std::int8_t>(nNewZoneHours);
    return change;
}

TEST_F(RuleRefresh, StateFileRoundTripAndBadLines)
{
    EXPECT_FALSE(ReadRuleRefreshState().checkedDay.has_value()) << "a missing file is an empty state";
    RuleRefreshState state;
    state.checkedDay = CLocalTime::FromFields(2027, 1, 2);
    state.madeFor = {CLocalTime::FromFields(2026, 12, 16), CLocalTime::FromFields(2027, 1, 2)};
    ASSERT_TRUE(WriteRuleRefreshState(state));
    const RuleRefreshState back = ReadRuleRefreshState();
    EXPECT_EQ(back.checkedDay, state.checkedDay);
    EXPECT_EQ(back.madeFor, state.madeFor);

    std::ofstream(kRuleStateFileName) << "checked yesterday\nmade-for 2026-13-01\nmade-for 2026-02-03\nnoise\n";
    const RuleRefreshState odd = ReadRuleRefreshState();
    EXPECT_FALSE(odd.checkedDay.has_value());
    ASSERT_EQ(odd.madeFor.size(), 1u);
    EXPECT_EQ(odd.madeFor[0], CLocalTime::FromFields(2026, 2, 3));
    // The shipped window always counts as an earlier period.
    EXPECT_EQ(EarlierRulePeriods(odd).front(), ShippedRulesPeriod());
}

TEST_F(RuleRefresh, WritesInPlaceAndRefusesARecordChangedMeanwhile)
{
    const std::vector<CityRecord> cities = {Rec("A", 1), Rec("B", 2), Rec("C", 3)};
    Write(cities);
    CityFile file;
    ASSERT_TRUE(file.Open(kCityFileName, RecordFile::Mode::ReadWrite));

    // C was edited since the comparison: nothing is written, A included.
    CityRecord staleC = cities[2];
    staleC.nZoneHours = 9;
    RuleWriteResult result = WriteRuleChanges(file, {Change(0, cities[0], 5), Change(2, staleC, 6)});
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.written.Message().find("(C) has changed"), std::string::npos) << result.written.Message();
    EXPECT_EQ(ReadAllRecords(file)[0].nZoneHours, 1);

    result = WriteRuleChanges(file, {Change(0, cities[0], 5), Change(2, cities[2], 6)});
    ASSERT_TRUE(result.written) << result.written.Message();
    EXPECT_EQ(result.nWritten, 2);
    const std::vector<CityRecord> after = ReadAllRecords(file);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].nZoneHours, 5);
    EXPECT_EQ(after[1].nZoneHours, 2);
    EXPECT_EQ(after[2].nZoneHours, 6);
    EXPECT_EQ(CityName(after[2]), "C");
}

TEST_F(RuleRefresh, CitiesWithoutAZoneLineOrAKnownZoneAreLeftOut)
{
    CityRecord noZone = Rec("No zone", 7);
    CityRecord unknown = MakeTestCity("Unknown", "Nowhere", 7, 0, true, "Time zone: Mars/Olympus_Mons");
    CityRecord tokyo = MakeTestCity("Tokyo", "Japan", 8, 0, true, "Time zone: Asia/Tokyo");
    ZoneRuleCache cache;
    const auto changes = PlanRuleRefresh({noZone, unknown, tokyo}, CLocalTime::FromFields(2026, 12, 16, 15),
                                         EarlierRulePeriods({}), cache);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].nIndex, 2);
    EXPECT_EQ(changes[0].newRecord.nZoneHours, 9);
    EXPECT_FALSE(changes[0].bProgramMade) << "+8 was never the zone data's offset for Tokyo";
    EXPECT_EQ(CityFacts(changes[0].newRecord), "Time zone: Asia/Tokyo");
}

}  // namespace
