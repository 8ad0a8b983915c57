#include "timemodel/clockrecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "timemodel/fieldtext.h"
#include "tests/support/testcity.h"
#include "tests/support/workdir.h"

namespace {

namespace fs = std::filesystem;

CityRecord City(const char* pName, const char* pCountry, int nZoneHours, int nZoneMinutes, bool bEast)
{
    return MakeTestCity(pName, pCountry, nZoneHours, nZoneMinutes, bEast);
}

// Summer time of one hour from the last Sunday of March, 2 am, to the last Sunday of October, 3 am.
CityRecord WithSummerTime(CityRecord rec)
{
    rec.nDstKind = DstRelativeDates;
    rec.nBeginAmPm = 0, rec.nBeginHour = 2, rec.nBeginWeekOrDay = 5, rec.nBeginWeekday = 0, rec.nBeginMonth = 2;
    rec.nEndAmPm = 0, rec.nEndHour = 3, rec.nEndWeekOrDay = 5, rec.nEndWeekday = 0, rec.nEndMonth = 9;
    rec.nDstHours = 1;
    return rec;
}

ClockRecord Clock(const char* pCity, const char* pCountry, int nHours, int nMinutes, bool bBase = false)
{
    ClockRecord clock = MakeNewClockRecord(City(pCity, pCountry, 0, 0, false),
                                           ClockOffset{static_cast<std::int8_t>(nHours),
                                                       static_cast<std::int8_t>(nMinutes)});
    clock.bBase = bBase ? 1 : 0;
    return clock;
}

std::string Bytes(const void* p, std::size_t n)
{
    return std::string(static_cast<const char*>(p), n);
}

std::string ReadFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& strPath, const std::string& data)
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

template <class Record>
void WriteRecords(const std::string& strPath, const std::vector<Record>& records)
{
    std::string data;
    for (const Record& rec : records)
        data += Bytes(&rec, sizeof rec);
    WriteFile(strPath, data);
}

std::vector<ClockRecord> ParseClocks(const std::string& data)
{
    std::vector<ClockRecord> clocks(data.size() / sizeof(ClockRecord));
    std::memcpy(clocks.data(), data.data(), clocks.size() * sizeof(ClockRecord));
    return clocks;
}

std::vector<std::string> Cities(const std::vector<ClockRecord>& clocks)
{
    std::vector<std::string> names;
    for (const ClockRecord& clock : clocks)
        names.push_back(FieldText(clock.szCity));
    return names;
}

class ClockFileTest : public TempWorkDirTest {
protected:

    // Loads actvclks.dat and records which clock each window was opened for.
    ClockList::LoadResult Load(ClockList& clocks, CLocalTime now)
    {
        m_opened.clear();
        return clocks.LoadOpenClocks(now, [&](int nClock) {
            m_opened.push_back(nClock);
        });
    }

    std::vector<int> m_opened;
};

const CLocalTime kJuly = CLocalTime::FromFields(1995, 7, 14, 10, 0, 0);
const CLocalTime kJanuary = CLocalTime::FromFields(1995, 1, 14, 10, 0, 0);

} // namespace

TEST(ClockRecordLayout, NewClockHasTheDefaultLook)
{
    const ClockRecord clock = MakeNewClockRecord(City("Paris", "France", 1, 0, true), ClockOffset{-1, 0});
    EXPECT_EQ(FieldText(clock.szCity), "Paris");
    EXPECT_EQ(FieldText(clock.szCountry), "France");
    EXPECT_EQ(clock.nOffsetHours, -1);
    EXPECT_EQ(+clock.bBase, 0);
    EXPECT_EQ(+clock.bOpen, 1);
    EXPECT_EQ(FieldText(clock.szFontFace), "Times New Roman");
    EXPECT_EQ(+clock.nFontWeight, 700);
    EXPECT_EQ(+clock.crText, 0x00007F00u);
    EXPECT_EQ(+clock.crBackground, 0x00FFFFFFu);
    EXPECT_EQ(FieldText(clock.szAltName), "An alternative name");
    EXPECT_EQ(clock.bUseAltName, 0);
    EXPECT_EQ(+clock.bSmallShown, 1);
    EXPECT_EQ(ClockTitle(clock), "Paris, France");
}

TEST(ClockRecordLayout, FieldsSitAtTheirFileOffsets)
{
    ClockRecord clock = Clock("Paris", "France", -1, -30, true);
    clock.crText = 0x00112233;
    clock.bSmallShown = 0x0102;
    const std::string bytes = Bytes(&clock, sizeof clock);
    ASSERT_EQ(bytes.size(), 144u);
    EXPECT_EQ(bytes.substr(0, 6), std::string("Paris\0", 6));
    EXPECT_EQ(static_cast<std::int8_t>(bytes[62]), -1);
    EXPECT_EQ(static_cast<std::int8_t>(bytes[63]), -30);
    EXPECT_EQ(bytes.substr(64, 2), std::string("\x01\x00", 2));  // bBase, little-endian
    EXPECT_EQ(bytes.substr(102, 4), std::string("\x33\x22\x11\x00", 4));
    EXPECT_EQ(bytes.substr(142, 2), std::string("\x02\x01", 2));
}

TEST(ClockRecordLayout, TitleUsesTheAlternativeNameWhenChosen)
{
    ClockRecord clock = Clock("Paris", "France", -1, 0);
    SetFieldText(clock.szAltName, "Office");
    EXPECT_EQ(ClockTitle(clock), "Paris, France");
    clock.bUseAltName = 1;
    EXPECT_EQ(ClockTitle(clock), "Office");
}

TEST(ClockListSearch, OpenClockIsTheLatestOfItsCityWhenOpen)
{
    ClockList clocks;
    auto add = [&clocks](const char* pCity, bool bOpen) {
        ClockRecord clock = MakeNewClockRecord(City(pCity, "Land", 0, 0, false), ClockOffset{});
        clock.bOpen = bOpen ? 1 : 0;
        return clocks.Append(clock);
    };
    add("Delhi", false);
    const int nDelhi = add("Delhi", true);
    add("Oslo", true);
    add("Lima", true);
    add("Lima", false);  // closed after an open one: the open one is not counted
    EXPECT_EQ(clocks.FindOpenClock("Delhi"), nDelhi);
    EXPECT_EQ(clocks.FindOpenClock("delhi"), -1);
    EXPECT_EQ(clocks.FindOpenClock("Lima"), -1);
    EXPECT_EQ(clocks.FindOpenClock("Rome"), -1);
}

TEST_F(ClockFileTest, LoadsInFileOrderWithTheBaseOffsetFromTheRecomputedBase)
{
    WriteRecords<CityRecord>(kCityFileName, {City("Tokyo", "Japan", 9, 0, true),
                                             WithSummerTime(City("Paris", "France", 1, 0, true))});
    // Stored offsets are stale on purpose: loading computes them afresh.
    ClockRecord paris = Clock("Paris", "France", 7, 0, true);
    ClockRecord tokyo = Clock("Tokyo", "Japan", 3, 0);
    tokyo.bSmallShown = 0;
    WriteRecords<ClockRecord>(kClockFileName, {paris, tokyo});

    ClockList clocks;
    const ClockList::LoadResult result = Load(clocks, kJuly);
    EXPECT_TRUE(result.bClockFileOpened);
    EXPECT_FALSE(result.bCityFileFailed);
    ASSERT_EQ(clocks.Count(), 2);
    EXPECT_EQ(m_opened, (std::vector<int>{0, 1}));
    EXPECT_EQ(FieldText(clocks.At(0).szCity), "Paris");
    EXPECT_EQ(clocks.At(0).nOffsetHours, -2);  // summer time judged against the wall clock
    EXPECT_EQ(clocks.At(1).nOffsetHours, -9);
    EXPECT_EQ(clocks.BaseHours(), -2);
    EXPECT_EQ(clocks.BaseMinutes(), 0);
    EXPECT_EQ(+clocks.At(1).bSmallShown, 1);
    EXPECT_EQ(clocks.FindBaseClock(), 0);
}

TEST_F(ClockFileTest, WinterLoadGivesStandardOffsets)
{
    WriteRecords<CityRecord>(kCityFileName, {WithSummerTime(City("Paris", "France", 1, 0, true)),
                                             City("New Delhi", "India", 5, 30, true)});
    WriteRecords<ClockRecord>(kClockFileName, {Clock("Paris", "France", 0, 0, true), Clock("New Delhi", "India", 0, 0)});
    ClockList clocks;
    Load(clocks, kJanuary);
    ASSERT_EQ(clocks.Count(), 2);
    EXPECT_EQ(clocks.BaseHours(), -1);
    EXPECT_EQ(clocks.At(1).nOffsetHours, -5);
    EXPECT_EQ(clocks.At(1).nOffsetMinutes, -30);
}

TEST_F(ClockFileTest, ClockOfAVanishedCityIsDroppedAndTheRestLoad)
{
    WriteRecords<CityRecord>(kCityFileName, {City("Tokyo", "Japan", 9, 0, true), City("Lima", "Peru", 5, 0, false)});
    const ClockRecord atlantis = Clock("Atlantis", "Ocean", 4, 0);
    ClockRecord lima = Clock("Lima", "Peru", 0, 0);
    lima.bOpen = 0;  // stored fields other than the offsets and bSmallShown load as stored
    WriteRecords<ClockRecord>(kClockFileName, {Clock("Tokyo", "Japan", -9, 0, true), atlantis, lima});

    ClockList clocks;
    const ClockList::LoadResult result = Load(clocks, kJuly);
    EXPECT_EQ(result.nDropped, 1);
    EXPECT_EQ(Cities({clocks.At(0), clocks.At(1)}), (std::vector<std::string>{"Tokyo", "Lima"}));
    EXPECT_EQ(clocks.Count(), 2);
    EXPECT_EQ(m_opened, (std::vector<int>{0, 1}));
    EXPECT_EQ(+clocks.At(1).bOpen, 0);
    EXPECT_EQ(clocks.At(1).nOffsetHours, 5);
}

TEST_F(ClockFileTest, WithoutABaseRecordTheFirstStoredOffsetIsTheBaseOffset)
{
    WriteRecords<CityRecord>(kCityFileName, {City("Tokyo", "Japan", 9, 0, true)});
    WriteRecords<ClockRecord>(kClockFileName, {Clock("Tokyo", "Japan", 3, 15)});
    ClockList clocks;
    Load(clocks, kJuly);
    ASSERT_EQ(clocks.Count(), 1);
    EXPECT_EQ(clocks.At(0).nOffsetHours, -9);
    EXPECT_EQ(clocks.BaseHours(), 3);
    EXPECT_EQ(clocks.BaseMinutes(), 15);
    EXPECT_EQ(clocks.FindBaseClock(), -1);
}

TEST_F(ClockFileTest, ClockTakesTheFirstCityRecordOfItsNameWhateverTheCountry)
{
    WriteRecords<CityRecord>(kCityFileName, {City("Paris", "USA", 6, 0, false), City("Paris", "France", 1, 0, true)});
    WriteRecords<ClockRecord>(kClockFileName, {Clock("Paris", "France", 0, 0, true)});
    ClockList clocks;
    Load(clocks, kJuly);
    ASSERT_EQ(clocks.Count(), 1);
    EXPECT_EQ(clocks.At(0).nOffsetHours, 6);
    EXPECT_EQ(FieldText(clocks.At(0).szCountry), "France");
}

TEST_F(ClockFileTest, EmptyMissingAndShortFiles)
{
    WriteRecords<CityRecord>(kCityFileName, {City("Tokyo", "Japan", 9, 0, true)});
    {
        ClockList clocks;
        const auto result = Load(clocks, kJuly);
        EXPECT_FALSE(result.bClockFileOpened) << "no actvclks.dat";
        EXPECT_EQ(clocks.Count(), 0);
    }
    {
        WriteFile(kClockFileName, "");
        ClockList clocks;
        const auto result = Load(clocks, kJuly);
        EXPECT_TRUE(result.bClockFileOpened);
        EXPECT_EQ(clocks.Count(), 0);
        EXPECT_EQ(clocks.BaseHours(), 0);
        EXPECT_EQ(clocks.BaseMinutes(), 0);
    }
    {
        const ClockRecord tokyo = Clock("Tokyo", "Japan", 0, 0, true);
        WriteFile(kClockFileName, Bytes(&tokyo, sizeof tokyo) + Bytes(&tokyo, sizeof tokyo) + std::string(100, 'x'));
        ClockList clocks;
        Load(clocks, kJuly);
        EXPECT_EQ(clocks.Count(), 2) << "the trailing 100 bytes are no record";
    }
}

TEST_F(ClockFileTest, UnreadableCityDatabaseKeepsTheSavedClocks)
{
    const std::string saved = Bytes(&static_cast<const ClockRecord&>(Clock("Tokyo", "Japan", -9, 0, true)), 144);
    WriteFile(kClockFileName, saved);
    ClockList clocks;
    const auto result = Load(clocks, kJuly);
    EXPECT_TRUE(result.bClockFileOpened);
    EXPECT_TRUE(result.bCityFileFailed);
    EXPECT_FALSE(result.strError.empty());
    EXPECT_EQ(clocks.Count(), 0);
    EXPECT_TRUE(m_opened.empty());

    // An exit after such a start leaves the file as it was.
    const auto save = clocks.SaveOpenClocks();
    EXPECT_EQ(save.status, ClockList::SaveResult::Status::Kept);
    EXPECT_EQ(ReadFile(kClockFileName), saved);
}

TEST_F(ClockFileTest, SaveWritesTheBaseFirstThenTheOpenClocksInListOrder)
{
    ClockList clocks;
    clocks.Append(Clock("Tokyo", "Japan", -9, 0));
    ClockRecord lima = Clock("Lima", "Peru", 5, 0);
    lima.bOpen = 0;  // closed with the Close command
    clocks.Append(lima);
    clocks.Append(Clock("Paris", "France", -1, 0, true));
    clocks.Append(Clock("Lima", "Peru", 5, 0));  // opened again later
    clocks.Append(Clock("Oslo", "Norway", -1, 0));

    ASSERT_EQ(clocks.SaveOpenClocks().status, ClockList::SaveResult::Status::Saved);
    const std::vector<ClockRecord> saved = ParseClocks(ReadFile(kClockFileName));
    EXPECT_EQ(Cities(saved), (std::vector<std::string>{"Paris", "Tokyo", "Lima", "Oslo"}));
    EXPECT_EQ(+saved[0].bBase, 1);
    EXPECT_FALSE(fs::exists(std::string(kClockFileName) + ".tmp"));
}

TEST_F(ClockFileTest, BaseClockIsSavedEvenWhenItsWindowIsClosed)
{
    ClockList clocks;
    clocks.Append(Clock("Tokyo", "Japan", -9, 0));
    ClockRecord paris = Clock("Paris", "France", -1, 0, true);
    paris.bOpen = 0;
    clocks.Append(paris);
    ASSERT_EQ(clocks.SaveOpenClocks().status, ClockList::SaveResult::Status::Saved);
    EXPECT_EQ(Cities(ParseClocks(ReadFile(kClockFileName))), (std::vector<std::string>{"Paris", "Tokyo"}));
}

TEST_F(ClockFileTest, SaveAndLoadRoundTrip)
{
    WriteRecords<CityRecord>(kCityFileName, {City("Tokyo", "Japan", 9, 0, true), City("Lima", "Peru", 5, 0, false)});
    ClockList clocks;
    ClockRecord lima = Clock("Lima", "Peru", 5, 0, true);
    lima.crBackground = 0x00C0FFEE;
    lima.bFontItalic = 1;
    SetFieldText(lima.szFontFace, "Liberation Sans");
    clocks.Append(lima);
    clocks.Append(Clock("Tokyo", "Japan", -9, 0));
    ASSERT_EQ(clocks.SaveOpenClocks().status, ClockList::SaveResult::Status::Saved);

    ClockList loaded;
    Load(loaded, kJuly);
    ASSERT_EQ(loaded.Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Bytes(&loaded.At(i), 144), Bytes(&clocks.At(i), 144)) << "clock " << i;
}

TEST_F(ClockFileTest, FullDiskLeavesTheOldFileByteForByte)
{
    const std::string old = std::string(144, 'A') + std::string(144, 'B');
    WriteFile(kClockFileName, old);
    // The temporary file lands on a device that is always full.
    ASSERT_EQ(::symlink("/dev/full", (std::string(kClockFileName) + ".tmp").c_str()), 0);

    ClockList clocks;
    clocks.Append(Clock("Paris", "France", -1, 0, true));
    const auto result = clocks.SaveOpenClocks();
    EXPECT_EQ(result.status, ClockList::SaveResult::Status::Failed);
    EXPECT_NE(result.strError.find(kClockFileName), std::string::npos) << result.strError;
    EXPECT_NE(result.strError.find(std::strerror(ENOSPC)), std::string::npos) << result.strError;
    EXPECT_EQ(ReadFile(kClockFileName), old);
    EXPECT_FALSE(fs::exists(fs::symlink_status(std::string(kClockFileName) + ".tmp")));
}

TEST_F(ClockFileTest, UncreatableTemporaryFileLeavesTheOldFile)
{
    const std::string old(144, 'Z');
    WriteFile(kClockFileName, old);
    fs::create_directory(std::string(kClockFileName) + ".tmp");
    ClockList clocks;
    clocks.Append(Clock("Paris", "France", -1, 0, true));
    const auto result = clocks.SaveOpenClocks();
    EXPECT_EQ(result.status, ClockList::SaveResult::Status::Failed);
    EXPECT_NE(result.strError.find(kClockFileName), std::string::npos);
    EXPECT_EQ(ReadFile(kClockFileName), old);
}

TEST_F(ClockFileTest, RecomputeMovesTheBaseOffsetAtOnceAndKeepsUnknownCities)
{
    WriteRecords<CityRecord>(kCityFileName, {WithSummerTime(City("Paris", "France", 1, 0, true)),
                                             City("Tokyo", "Japan", 9, 0, true)});
    ClockList clocks;
    clocks.Append(Clock("Tokyo", "Japan", 0, 0));
    clocks.Append(Clock("Paris", "France", 0, 0, true));
    ClockRecord gone = Clock("Atlantis", "Ocean", 4, 30);
    gone.bOpen = 0;
    clocks.Append(gone);
    ASSERT_TRUE(clocks.RecomputeClockOffsets(kJuly));
    EXPECT_EQ(clocks.At(0).nOffsetHours, -9);
    EXPECT_EQ(clocks.At(1).nOffsetHours, -2);
    EXPECT_EQ(clocks.BaseHours(), -2);
    EXPECT_EQ(clocks.At(2).nOffsetHours, 4);
    EXPECT_EQ(clocks.At(2).nOffsetMinutes, 30);

    fs::remove(kCityFileName);
    clocks.At(0).nOffsetHours = 1;
    EXPECT_FALSE(clocks.RecomputeClockOffsets(kJanuary));
    EXPECT_EQ(clocks.At(0).nOffsetHours, 1) << "nothing changes without the database";
}
