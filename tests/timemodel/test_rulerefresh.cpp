#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/iofaults.h"
#include "tests/support/testcity.h"
#include "tests/support/workdir.h"
#include "timemodel/rulerefresh.h"

namespace {

class RuleRefresh : public TempWorkDirTest {
protected:
    const std::string m_cityFile = Folder().CityFile();
    const std::string m_stateFile = Folder().RuleStateFile();

    void Write(const std::vector<CityRecord>& cities) const
    {
        std::ofstream out(m_cityFile, std::ios::binary | std::ios::trunc);
        for (const CityRecord& rec : cities)
            out.write(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
};

CityRecord Rec(const char* pName, int nZoneHours)
{
    return MakeTestCity(pName, "Somewhere", nZoneHours, 0, true);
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
    EXPECT_FALSE(ReadRuleRefreshState(m_stateFile).checkedDay.has_value()) << "a missing file is an empty state";
    RuleRefreshState state;
    state.checkedDay = CLocalTime::FromFields(2027, 1, 2);
    state.madeFor = {CLocalTime::FromFields(2026, 12, 16), CLocalTime::FromFields(2027, 1, 2)};
    ASSERT_TRUE(WriteRuleRefreshState(state, m_stateFile));
    const RuleRefreshState back = ReadRuleRefreshState(m_stateFile);
    EXPECT_EQ(back.checkedDay, state.checkedDay);
    EXPECT_EQ(back.madeFor, state.madeFor);

    std::ofstream(m_stateFile) << "checked yesterday\nmade-for 2026-13-01\nmade-for 2026-02-03\nnoise\n";
    const RuleRefreshState odd = ReadRuleRefreshState(m_stateFile);
    EXPECT_FALSE(odd.checkedDay.has_value());
    ASSERT_EQ(odd.madeFor.size(), 1u);
    EXPECT_EQ(odd.madeFor[0], CLocalTime::FromFields(2026, 2, 3));
    // The shipped window always counts as an earlier period.
    EXPECT_EQ(EarlierRulePeriods(odd).front(), ShippedRulesPeriod());
}

TEST_F(RuleRefresh, WritesTheChangesAndRefusesARecordChangedMeanwhile)
{
    const std::vector<CityRecord> cities = {Rec("A", 1), Rec("B", 2), Rec("C", 3)};
    Write(cities);
    CityFile file;
    ASSERT_TRUE(file.Open(m_cityFile, RecordFile::Mode::ReadWrite));

    // C was edited since the comparison: nothing is written, A included.
    CityRecord staleC = cities[2];
    staleC.nZoneHours = 9;
    RuleWriteResult result = WriteRuleChanges(file, {Change(0, cities[0], 5), Change(2, staleC, 6)});
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.written.Message().find("(C) has changed"), std::string::npos) << result.written.Message();
    EXPECT_EQ(ReadAllRecords(file).records[0].nZoneHours, 1);

    result = WriteRuleChanges(file, {Change(0, cities[0], 5), Change(2, cities[2], 6)});
    ASSERT_TRUE(result.written) << result.written.Message();
    EXPECT_EQ(result.nWritten, 2);
    const std::vector<CityRecord> after = ReadAllRecords(file).records;
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].nZoneHours, 5);
    EXPECT_EQ(after[1].nZoneHours, 2);
    EXPECT_EQ(after[2].nZoneHours, 6);
    EXPECT_EQ(CityName(after[2]), "C");
}

// Every write, flush and rename of the update fails in turn (and a kill at that call leaves the
// same file, without the cleanup): cityinfo.dat is the old file or the new one, byte for byte,
// never a mixture; a failure says that no city was changed.
TEST_F(RuleRefresh, AFailureAnywhereLeavesTheOldFileOrTheNewOne)
{
    std::vector<CityRecord> cities;
    for (int i = 0; i < 27; ++i)
        cities.push_back(Rec(("City " + std::to_string(i)).c_str(), i % 12));
    std::vector<RuleChange> changes;
    for (int i = 0; i < 27; ++i)
        changes.push_back(Change(i, cities[static_cast<std::size_t>(i)], 13 - i % 12));
    Write(cities);
    const std::string before = fixture::FileBytes(m_cityFile);
    std::string after = before;
    for (const RuleChange& change : changes)
        std::memcpy(after.data() + change.nIndex * static_cast<std::int64_t>(sizeof(CityRecord)), &change.newRecord,
                    sizeof(CityRecord));

    int nWrites = 0;
    {
        const IoFaults counting;
        CityFile file;
        ASSERT_TRUE(file.Open(m_cityFile, RecordFile::Mode::ReadWrite));
        ASSERT_TRUE(WriteRuleChanges(file, changes).written);
        ASSERT_EQ(fixture::FileBytes(m_cityFile), after);
        nWrites = counting.Count("write");
    }
    const struct {
        const char* pOperation;
        int nCalls;
        int nErrno;
    } faults[] = {{"write", nWrites, EIO}, {"write", nWrites, ENOSPC}, {"flush", 1, EIO}, {"rename", 1, EIO}};
    for (const auto& fault : faults) {
        for (int n = 1; n <= fault.nCalls; ++n) {
            Write(cities);
            const IoFaults injected(fault.pOperation, n, fault.nErrno);
            CityFile file;
            ASSERT_TRUE(file.Open(m_cityFile, RecordFile::Mode::ReadWrite));
            const RuleWriteResult result = WriteRuleChanges(file, changes);
            const std::string where = std::string(fault.pOperation) + " #" + std::to_string(n);
            ASSERT_TRUE(injected.Fired()) << where;
            EXPECT_FALSE(result.written) << where;
            EXPECT_EQ(result.nWritten, 0) << where;
            EXPECT_EQ(result.written.ErrorNumber(), fault.nErrno) << where;
            EXPECT_EQ(result.written.Message(),
                      m_cityFile + ": " + fault.pOperation + " failed: " + std::strerror(fault.nErrno) +
                          "; no city was changed.")
                << where;
            EXPECT_EQ(fixture::FileBytes(m_cityFile), before) << where;
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()),
                      1)
                << where << ": a temporary file was left";
        }
    }
}

TEST_F(RuleRefresh, TheNewFileKeepsALinkAndThePermissions)
{
    std::filesystem::create_directory(m_dir / "data");
    const std::vector<CityRecord> cities = {Rec("A", 1)};
    {
        std::ofstream out(File("data/cities.dat"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(&cities[0]), sizeof(CityRecord));
    }
    ASSERT_EQ(::chmod(File("data/cities.dat").c_str(), 0640), 0);
    ASSERT_EQ(::symlink("data/cities.dat", m_cityFile.c_str()), 0);
    CityFile file;
    ASSERT_TRUE(file.Open(m_cityFile, RecordFile::Mode::ReadWrite));
    ASSERT_TRUE(WriteRuleChanges(file, {Change(0, cities[0], 7)}).written);
    struct stat st {};
    ASSERT_EQ(::lstat(m_cityFile.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(File("data/cities.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // The handle is on the new file.
    EXPECT_EQ(ReadAllRecords(file).records.at(0).nZoneHours, 7);
}

// The state file is read with a bound: a named pipe or an endless device in its place is an empty
// state at once, neither a wait nor a growing buffer.
TEST_F(RuleRefresh, StateFileThatIsNoFileIsAnEmptyState)
{
    ASSERT_EQ(::mkfifo(m_stateFile.c_str(), 0600), 0);
    EXPECT_FALSE(ReadRuleRefreshState(m_stateFile).checkedDay.has_value());
    ::unlink(m_stateFile.c_str());
    ASSERT_EQ(::symlink("/dev/zero", m_stateFile.c_str()), 0);
    EXPECT_FALSE(ReadRuleRefreshState(m_stateFile).checkedDay.has_value());
    ::unlink(m_stateFile.c_str());
    // A regular file past the bound: not read at all.
    {
        std::ofstream out(m_stateFile);
        out << "checked 2027-01-02\n" << std::string(kMaxRuleStateBytes, '#');
    }
    EXPECT_FALSE(ReadRuleRefreshState(m_stateFile).checkedDay.has_value());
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
