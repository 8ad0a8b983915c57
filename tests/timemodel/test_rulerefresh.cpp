#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/iofaults.h"
#include "tests/support/readfaults.h"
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

    state.toldZoneData = "2027a";
    ASSERT_TRUE(WriteRuleRefreshState(state, m_stateFile));
    EXPECT_EQ(ReadRuleRefreshState(m_stateFile).toldZoneData, std::optional<std::string>("2027a"));

    std::ofstream(m_stateFile) << "checked yesterday\nmade-for 2026-13-01\nmade-for 2026-02-03\nnoise\n";
    const RuleRefreshState odd = ReadRuleRefreshState(m_stateFile);
    EXPECT_FALSE(odd.checkedDay.has_value());
    EXPECT_FALSE(odd.toldZoneData.has_value());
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
// The owner took the right to write (chmod 0400): a rename would replace the file all the same.
TEST_F(RuleRefresh, AReadOnlyStateFileIsLeftAsItIs)
{
    std::ofstream(m_stateFile) << "checked 2026-12-01\n";
    ASSERT_EQ(::chmod(m_stateFile.c_str(), 0400), 0);
    RuleRefreshState state;
    state.checkedDay = CLocalTime::FromFields(2027, 1, 2);
    const FileResult written = WriteRuleRefreshState(state, m_stateFile);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.ErrorNumber(), EACCES);
    EXPECT_NE(written.Message().find("read-only"), std::string::npos) << written.Message();
    EXPECT_EQ(fixture::FileBytes(m_stateFile), "checked 2026-12-01\n");
    struct stat st {};
    ASSERT_EQ(::stat(m_stateFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0400u);
}

// A state file the disk fails to give back holds days that a state written from nothing would
// lose: the records the program made would count as the user's from then on.
TEST_F(RuleRefresh, AStateFileThatCouldNotBeReadIsNotWrittenOver)
{
    const std::string kept = "checked 2026-12-01\nmade-for 2026-12-16\nmade-for 2027-01-02\n";
    const struct {
        const char* pSituation;
        std::int64_t nFromByte;
    } rows[] = {
        {"the first read fails", 0},
        {"a read past the first line fails", 19},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pSituation);
        std::ofstream(m_stateFile) << kept;
        RuleRefreshState state;
        {
            const ReadFaults faults(kRuleStateFileName, row.nFromByte, EIO);
            state = ReadRuleRefreshState(m_stateFile);
            ASSERT_GT(faults.Failed(), 0);
        }
        EXPECT_FALSE(state.read);
        EXPECT_EQ(state.read.ErrorNumber(), EIO);
        EXPECT_TRUE(state.madeFor.empty());
        state.checkedDay = CLocalTime::FromFields(2027, 1, 4);
        const FileResult written = WriteRuleRefreshState(state, m_stateFile);
        EXPECT_FALSE(written);
        EXPECT_EQ(written.ErrorNumber(), EIO);
        EXPECT_NE(written.Message().find("could not be read"), std::string::npos) << written.Message();
        EXPECT_EQ(fixture::FileBytes(m_stateFile), kept);
    }
    // Read again without the fault, it is a state like any other.
    const RuleRefreshState again = ReadRuleRefreshState(m_stateFile);
    EXPECT_TRUE(again.read);
    EXPECT_EQ(again.madeFor.size(), 2u);
    EXPECT_TRUE(WriteRuleRefreshState(again, m_stateFile));
}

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

// Zone data of a test's own: standard time at nStandardEast hours, summer time one hour later
// from nSummerFrom to nSummerTo (hours into the period).
ZoneHoursSource TestZoneData(int nStandardEast, int nSummerFrom, int nSummerTo)
{
    return [=](std::string_view zone, CLocalTime start, int nDays) -> std::optional<EastZoneHours> {
        if (zone != "Test/Zone")
            return std::nullopt;
        EastZoneHours hours;
        hours.periodStart = start;
        hours.offsets.resize(static_cast<std::size_t>(nDays) * 24);
        const std::int64_t nFirst = (start - ShippedRulesPeriod()) / 3600;
        for (std::size_t k = 0; k < hours.offsets.size(); ++k) {
            const std::int64_t h = (nFirst + static_cast<std::int64_t>(k)) % (kRulePeriodDays * 24);
            hours.offsets[k] = (nStandardEast + (h >= nSummerFrom && h < nSummerTo ? 1 : 0)) * 3600;
        }
        return hours;
    };
}

CityRecord TestZoneCity(const CityRecord& rule)
{
    CityRecord rec = MakeTestCity("Testville", "Testland", 0, 0, true, "Time zone: Test/Zone");
    ApplyZoneRule(rec, rule);
    return rec;
}

// A record is judged by the local times it gives over the coming period: it is proposed for a
// change only when the zone data's best rule is wrong at fewer hours, and the counts say by how
// much.
TEST_F(RuleRefresh, ARuleIsProposedOnlyWhenItGivesFewerWrongHours)
{
    const CLocalTime day = ShippedRulesPeriod();
    // Summer time from about late March to late October of the period.
    const ZoneHoursSource made = TestZoneData(2, 2400, 7400);
    ZoneRuleCache madeCache(made);
    const auto fit = madeCache.Fit("Test/Zone", day);
    ASSERT_TRUE(fit);
    const CityRecord city = TestZoneCity(fit->rule);

    struct Row {
        const char* pSituation;
        ZoneHoursSource zoneData;
        bool bProposed;
    };
    const Row rows[] = {
        {"zone data unchanged", made, false},
        {"the standard offset moved by an hour", TestZoneData(3, 2400, 7400), true},
        {"summer time dropped", TestZoneData(2, 0, 0), true},
    };
    for (const Row& row : rows) {
        ZoneRuleCache cache(row.zoneData);
        const auto changes = PlanRuleRefresh({city}, day, EarlierRulePeriods({}), cache);
        ASSERT_EQ(changes.size(), row.bProposed ? 1u : 0u) << row.pSituation;
        if (!row.bProposed)
            continue;
        EXPECT_GT(changes[0].nOldWrongHours, changes[0].nWrongHours) << row.pSituation;
        EXPECT_EQ(changes[0].nWrongHours, 0) << row.pSituation;
        EXPECT_EQ(changes[0].nOldWrongHours, CountWrongHours(city, *cache.Hours("Test/Zone", day))) << row.pSituation;
    }

    // Written differently, giving the same times: a rule of zero summer hours in a zone without
    // summer time is right at every hour, and not worth a change.
    ZoneRuleCache plain(TestZoneData(2, 0, 0));
    CityRecord zeroHours = city;
    ASSERT_NE(zeroHours.nDstKind, DstNotObserved);
    zeroHours.nDstHours = 0;
    EXPECT_EQ(CountWrongHours(zeroHours, *plain.Hours("Test/Zone", day)), 0);
    EXPECT_FALSE(SameZoneRule(zeroHours, plain.Fit("Test/Zone", day)->rule));
    EXPECT_TRUE(PlanRuleRefresh({zeroHours}, day, EarlierRulePeriods({}), plain).empty());
}

// Years of daily writes leave thousands of made-for days: a plan judges a record against the
// latest few only, so it costs the same with 3,000 as with the cap, and the state file keeps
// those days alone.
TEST_F(RuleRefresh, MadeForDaysArePrunedToTheLatestFew)
{
    const CLocalTime shipped = ShippedRulesPeriod();
    auto days = [shipped](int nCount) {
        RuleRefreshState state;
        for (int k = nCount; k >= 1; --k)  // oldest last, as no file need keep them in order
            state.madeFor.push_back(shipped + std::int64_t{k} * 86400);
        return state;
    };
    // A record no earlier fit gave: every earlier period is fitted in turn.
    const CityRecord city = TestZoneCity(ZoneRuleCache(TestZoneData(2, 2400, 7400)).Fit("Test/Zone", shipped)->rule);
    const CLocalTime today = shipped + std::int64_t{4000} * 86400;
    auto hoursReadFor = [&](const RuleRefreshState& state) {
        int nReads = 0;
        const ZoneHoursSource zoneData = TestZoneData(3, 2400, 7400);
        ZoneRuleCache cache([&](std::string_view zone, CLocalTime start, int nDays) {
            ++nReads;
            return zoneData(zone, start, nDays);
        });
        const auto changes = PlanRuleRefresh({city}, today, EarlierRulePeriods(state), cache);
        EXPECT_EQ(changes.size(), 1u);
        EXPECT_FALSE(changes.empty() || changes[0].bProgramMade);
        return nReads;
    };
    const int nFew = hoursReadFor(days(3));
    const int nCap = hoursReadFor(days(static_cast<int>(kMaxMadeForDays)));
    EXPECT_LT(nFew, nCap);
    EXPECT_EQ(hoursReadFor(days(3000)), nCap);

    const std::vector<CLocalTime> periods = EarlierRulePeriods(days(3000));
    ASSERT_EQ(periods.size(), kMaxMadeForDays + 1);
    EXPECT_EQ(periods[0], shipped);
    EXPECT_EQ(periods[1], shipped + std::int64_t{3000} * 86400) << "the newest first";
    EXPECT_EQ(periods.back(), shipped + std::int64_t{3000 - kMaxMadeForDays + 1} * 86400);

    ASSERT_TRUE(WriteRuleRefreshState(days(3000), m_stateFile));
    const RuleRefreshState back = ReadRuleRefreshState(m_stateFile);
    EXPECT_EQ(back.madeFor.size(), kMaxMadeForDays);
    EXPECT_EQ(EarlierRulePeriods(back), periods);
}

// Within one release of the zone data, the period moving on tells an exact rule only once the
// record is about to show a wrong time, and an inexact one never; a new release tells either once.
TEST_F(RuleRefresh, ANewReleaseTellsOnceAndTheMovingPeriodOnlyWhatGoesWrongSoon)
{
    const auto change = [](int nWrongHours, std::optional<int> firstOldWrongHour) {
        RuleChange c;
        c.nOldWrongHours = 600;
        c.nWrongHours = nWrongHours;
        c.firstOldWrongHour = firstOldWrongHour;
        return c;
    };
    const int nAhead = kTellAheadDays * 24;
    const RuleChange exactNow = change(0, 0);
    const RuleChange exactSoon = change(0, nAhead - 1);
    const RuleChange exactLater = change(0, nAhead);
    const RuleChange inexactNow = change(288, 0);
    RuleRefreshState shipped;
    RuleRefreshState told;
    told.toldZoneData = "2027a";
    struct Row {
        const char* pSituation;
        const RuleChange& change;
        const RuleRefreshState& state;
        const char* pZoneData;
        bool bTell;
    };
    const Row rows[] = {
        {"exact, wrong now, the release told of", exactNow, told, "2027a", true},
        {"exact, wrong on the last hour ahead", exactSoon, told, "2027a", true},
        {"exact, wrong only after the days ahead", exactLater, told, "2027a", false},
        {"exact, wrong later, the shipped release", exactLater, shipped, kShippedZoneData, false},
        {"exact, wrong later, a new release", exactLater, shipped, "2027a", true},
        {"exact, wrong later, a release after the one told of", exactLater, told, "2027b", true},
        {"exact, wrong now, release unknown", exactNow, shipped, "", true},
        {"exact, wrong later, release unknown", exactLater, shipped, "", false},
        {"inexact, the shipped release", inexactNow, shipped, kShippedZoneData, false},
        {"inexact, a new release", inexactNow, shipped, "2027a", true},
        {"inexact, the release already told of", inexactNow, told, "2027a", false},
        {"inexact, a release after the one told of", inexactNow, told, "2027b", true},
        {"inexact, release unknown", inexactNow, shipped, "", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WorthTelling(row.change, row.state, row.pZoneData), row.bTell) << row.pSituation;
}

TEST_F(RuleRefresh, TheZoneDataReleaseIsReadFromItsFirstLine)
{
    const std::string strPath = File("tzdata.zi");
    struct Row {
        const char* pText;
        const char* pRelease;
    };
    const Row rows[] = {
        {"# version 2026f\n# redo posix_only\n", "2026f"},
        {"# version 2027a", "2027a"},
        {"# redo posix_only\n# version 2026f\n", ""},
        {"", ""},
    };
    for (const Row& row : rows) {
        std::ofstream(strPath, std::ios::trunc) << row.pText;
        EXPECT_EQ(ReadZoneDataVersion(strPath), row.pRelease) << row.pText;
    }
    EXPECT_EQ(ReadZoneDataVersion(File("missing.zi")), "");
}

// The shipped database on the zone data it was fitted to: a fresh install says nothing the day it
// was made for. Three weeks later it offers only rules that give the right time at more hours:
// Cuba keeps summer time from March 2026 to November 2027, which the yearly rule fitted from
// 2026-12-16 gets wrong at 288 hours of the year from 2027-01-03 (from 2027-12-21 on) and another
// yearly rule gets right at every hour. Those wrong hours are eleven months away, and the rule
// fitted a day later is wrong a day sooner at the far end: the start-up notice tells of it once
// they are near.
TEST_F(RuleRefresh, TheShippedFileSaysNothingOnItsOwnZoneData)
{
    const auto list = ReadAllRecords<CityRecord>(std::string(QV_DATA) + "/cityinfo.dat");
    ASSERT_TRUE(list.read) << list.read.Message();
    for (const CLocalTime day : {ShippedRulesPeriod(), CLocalTime::FromFields(2026, 12, 18)}) {
        ZoneRuleCache cache;
        for (const RuleChange& change : PlanRuleRefresh(list.records, day, EarlierRulePeriods({}), cache))
            ADD_FAILURE() << day.Format("%Y-%m-%d") << " " << change.strZone << ": " << change.nOldWrongHours << " -> "
                          << change.nWrongHours;
    }

    const std::string zoneData = ReadZoneDataVersion(kZoneDataVersionFile);
    if (zoneData != kShippedZoneData)
        GTEST_SKIP() << "the zone data is " << zoneData << ", not the release the shipped rules were fitted to";
    ZoneRuleCache later;
    int nHavana = 0;
    for (const RuleChange& change :
         PlanRuleRefresh(list.records, CLocalTime::FromFields(2027, 1, 3), EarlierRulePeriods({}), later)) {
        EXPECT_LT(change.nWrongHours, change.nOldWrongHours) << change.strZone;
        EXPECT_TRUE(change.bProgramMade) << change.strZone;
        if (change.strZone == "America/Havana") {
            ++nHavana;
            EXPECT_EQ(change.nOldWrongHours, 288);
            EXPECT_EQ(change.nWrongHours, 0);
            EXPECT_FALSE(WorthTelling(change, {}, zoneData));
        } else {
            ADD_FAILURE() << change.strZone << ": " << change.nOldWrongHours << " -> " << change.nWrongHours;
        }
    }
    EXPECT_GT(nHavana, 0);

    ZoneRuleCache near;
    nHavana = 0;
    for (const RuleChange& change :
         PlanRuleRefresh(list.records, CLocalTime::FromFields(2027, 12, 1), EarlierRulePeriods({}), near)) {
        if (change.strZone != "America/Havana")
            continue;
        ++nHavana;
        EXPECT_TRUE(change.bProgramMade);
        EXPECT_TRUE(WorthTelling(change, {}, zoneData)) << change.nOldWrongHours << " -> " << change.nWrongHours;
    }
    EXPECT_GT(nHavana, 0);
}

// A plan cancelled while it reads one city's zone stops before the next city and plans nothing;
// one that is never cancelled plans as without a flag.
TEST_F(RuleRefresh, ACancelledPlanStopsBeforeTheNextCity)
{
    const std::vector<CityRecord> cities = {MakeTestCity("Tokyo", "Japan", 8, 0, true, "Time zone: Asia/Tokyo"),
                                            MakeTestCity("Lima", "Peru", 7, 0, true, "Time zone: America/Lima"),
                                            MakeTestCity("Oslo", "Norway", 5, 0, true, "Time zone: Europe/Oslo")};
    const CLocalTime today = CLocalTime::FromFields(2026, 12, 16, 15);
    for (const bool bCancelled : {false, true}) {
        std::atomic<bool> bCancel = false;
        std::vector<std::string> zonesRead;
        ZoneRuleCache cache([&](std::string_view zone, CLocalTime start, int nDays) {
            if (zonesRead.empty() || zonesRead.back() != zone)
                zonesRead.emplace_back(zone);
            bCancel = bCancelled;
            return ReadZoneHours(zone, start, nDays);
        });
        const auto changes = PlanRuleRefresh(cities, today, EarlierRulePeriods({}), cache, &bCancel);
        EXPECT_EQ(changes.size(), bCancelled ? 0U : 3U) << bCancelled;
        EXPECT_EQ(zonesRead.size(), bCancelled ? 1U : 3U) << bCancelled;
    }
}

}  // namespace
