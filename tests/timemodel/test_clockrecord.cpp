/*
 * Checks the clock record format and the journey of clocks between actvclks.dat, the ClockList and
 * back. Helpers build city and clock records and write them as raw bytes; the fixture then loads
 * them with a fixed time and notes which windows were asked for. The load tests cover offsets,
 * missing cities and unreadable files. The save tests cover order, permissions, links, failed
 * writes and temporary files. The last ones follow single bytes through a load and a save, because
 * a record has to keep what the run didn't change.
 */
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/testcity.h"
#include "tests/support/workdir.h"
#include "timemodel/clocklist.h"
#include "timemodel/clockrecord.h"
#include "timemodel/fieldtext.h"

namespace {

namespace fs = std::filesystem;

// The zone is given as a positive distance with its direction in bEast, as a city record holds it.
// A WestOffset for the same place carries the direction in its sign: 9 hours east is -9 there.
CityRecord City(const char* pName, const char* pCountry, int nZoneHours, int nZoneMinutes, bool bEast)
{
    return MakeTestCity(pName, pCountry, nZoneHours, nZoneMinutes, bEast);
}

// Summer time of one hour from the last Sunday of March, 2 am, to the last Sunday of October, 3 am.
CityRecord WithSummerTime(CityRecord rec)
{
    // The record came in by value, so the caller's city keeps its own setting and only the
    // returned copy has summer time.
    rec.nDstKind = DstRelativeDates;
    // Months count from zero, so 2 is March and the 9 in the next line is October; week 5 with
    // weekday 0 is the last Sunday.
    rec.nBeginAmPm = 0, rec.nBeginHour = 2, rec.nBeginWeekOrDay = 5, rec.nBeginWeekday = 0, rec.nBeginMonth = 2;
    rec.nEndAmPm = 0, rec.nEndHour = 3, rec.nEndWeekOrDay = 5, rec.nEndWeekday = 0, rec.nEndMonth = 9;
    rec.nDstHours = 1;
    return rec;
}

// Hours and minutes are positive to the west, as in WestOffset. Its fields are std::int8_t and
// braces refuse to narrow an int, hence the casts.
CClock Clock(const char* pCity, const char* pCountry, int nHours, int nMinutes, bool bBase = false)
{
    CClock clock =
        MakeNewClock(pCity, pCountry, WestOffset{static_cast<std::int8_t>(nHours), static_cast<std::int8_t>(nMinutes)});
    clock.bBase = bBase;
    return clock;
}

// The record a new clock is written as.
ClockRecord Rec(const CClock& clock)
{
    // The clock is encoded on top of an empty record, which supplies the bytes that no field of
    // the clock decides, such as the padding.
    return EncodeClockRecord(clock, MakeEmptyClockRecord());
}

// Copies an object's bytes as they lie in memory, padding and embedded zeros included, which a
// string built from a plain char pointer would lose.
std::string Bytes(const void* p, std::size_t n)
{
    return std::string(static_cast<const char*>(p), n);
}

// Writes in place and follows links, unlike the save under test, so a test can put any content at
// the path first.
void WriteFile(const std::string& strPath, const std::string& data)
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// The records' memory is the file format itself, so this fits only plain structs that can be
// copied byte by byte.
template <class Record>
void WriteRecords(const std::string& strPath, const std::vector<Record>& records)
{
    std::string data;
    for (const Record& rec : records)
        data += Bytes(&rec, sizeof rec);
    WriteFile(strPath, data);
}

// The division rounds down, so trailing bytes that don't fill a record are ignored and the copy
// stays within the data.
std::vector<ClockRecord> ParseClocks(const std::string& data)
{
    std::vector<ClockRecord> clocks(data.size() / sizeof(ClockRecord));
    std::memcpy(clocks.data(), data.data(), clocks.size() * sizeof(ClockRecord));
    return clocks;
}

// Goes through FieldText because a name that fills szCity has no terminator and can't be read as
// an ordinary C string.
std::vector<std::string> Cities(const std::vector<ClockRecord>& clocks)
{
    std::vector<std::string> names;
    for (const ClockRecord& clock : clocks)
        names.push_back(FieldText(clock.szCity));
    return names;
}

std::vector<std::string> Cities(const std::vector<CClock>& clocks)
{
    std::vector<std::string> names;
    for (const CClock& clock : clocks)
        names.push_back(clock.strCity);
    return names;
}

void WriteClocks(const std::string& strPath, const std::vector<CClock>& clocks)
{
    WriteFile(strPath, ClockFileImage(clocks));
}

// Gives each test a work folder in which neither file exists yet. A test writes what it needs, and
// leaving a file out is a case of its own.
class ClockFileTest : public TempWorkDirTest {
protected:
    // The base class is constructed before these members, so Folder() can already be asked for the
    // paths.
    const std::string m_clockFile = Folder().ClockFile();
    const std::string m_cityFile = Folder().CityFile();

    // Loads actvclks.dat and records which clock each window was opened for.
    ClockList::LoadResult Load(ClockList& clocks, CLocalTime now)
    {
        // Cleared first, so that m_opened describes only the latest load when a test loads several
        // times.
        m_opened.clear();
        return clocks.LoadOpenClocks(
            now, [&](int nClock) { m_opened.push_back(nClock); }, m_clockFile, m_cityFile);
    }

    std::vector<int> m_opened;
};

// One time within the summer time of WithSummerTime and one outside it. FromFields counts months
// from one, so 7 is July.
const CLocalTime kJuly = CLocalTime::FromFields(1995, 7, 14, 10, 0, 0);
const CLocalTime kJanuary = CLocalTime::FromFields(1995, 1, 14, 10, 0, 0);

}  // namespace

TEST(ClockRecordLayout, NewClockTakesTheCityAndOffsetAndOpensInTheStrip)
{
    // The offset comes from the second argument and not from the city: Paris lies 1 hour east, yet
    // -1 and -30 are stored as given.
    const ClockRecord clock = Rec(MakeNewClock(City("Paris", "France", 1, 0, true), WestOffset{-1, -30}));
    EXPECT_EQ(FieldText(clock.szCity), "Paris");
    EXPECT_EQ(FieldText(clock.szCountry), "France");
    EXPECT_EQ(clock.nOffsetHours, -1);
    EXPECT_EQ(clock.nOffsetMinutes, -30);
    // The unary plus passes the promoted value of the field to the macro instead of the field
    // itself.
    EXPECT_EQ(+clock.bBase, 0);
    EXPECT_EQ(+clock.bOpen, 1);
    EXPECT_EQ(+clock.bSmallShown, 1);
    EXPECT_EQ(ClockTitle(DecodeClockRecord(clock)), "Paris, France");
}

TEST(ClockRecordLayout, TitleUsesTheAlternativeNameWhenChosen)
{
    CClock clock = Clock("Paris", "France", -1, 0);
    // Setting the name alone doesn't change the title; the flag decides which of the two is shown.
    clock.strAltName = "Office";
    EXPECT_EQ(ClockTitle(clock), "Paris, France");
    clock.bUseAltName = true;
    EXPECT_EQ(ClockTitle(clock), "Office");
}

TEST(ClockListSearch, OpenClockIsTheLatestOfItsCityWhenOpen)
{
    ClockList clocks;
    // Every new clock starts open, so a closed one is made by closing it right after it was added.
    // Its index is returned either way.
    auto add = [&clocks](const char* pCity, bool bOpen) {
        const int nClock = clocks.Append(MakeNewClock(pCity, "Land", WestOffset{}));
        if (!bOpen)
            clocks.CloseClock(nClock);
        return nClock;
    };
    // A closed Delhi comes before an open one: the search has to return the later clock and not
    // stop at the first match.
    add("Delhi", false);
    const int nDelhi = add("Delhi", true);
    add("Oslo", true);
    add("Lima", true);
    add("Lima", false);  // closed after an open one: the open one is not counted
    EXPECT_EQ(clocks.FindOpenClock("Delhi"), nDelhi);
    // The comparison is case-sensitive, so this is an unknown city like Rome, and both give -1.
    EXPECT_EQ(clocks.FindOpenClock("delhi"), -1);
    EXPECT_EQ(clocks.FindOpenClock("Lima"), -1);
    EXPECT_EQ(clocks.FindOpenClock("Rome"), -1);
}

TEST_F(ClockFileTest, LoadsInFileOrderWithTheBaseOffsetFromTheRecomputedBase)
{
    WriteRecords<CityRecord>(m_cityFile,
                             {City("Tokyo", "Japan", 9, 0, true), WithSummerTime(City("Paris", "France", 1, 0, true))});
    // Stored offsets are stale on purpose: loading computes them afresh.
    CClock paris = Clock("Paris", "France", 7, 0, true);
    // Tokyo's stored 3 hours are wrong as well, so the -9 expected below can only come from the
    // city database. Its cleared bSmallShown is to come back set.
    CClock tokyo = Clock("Tokyo", "Japan", 3, 0);
    tokyo.bSmallShown = false;
    WriteClocks(m_clockFile, {paris, tokyo});

    ClockList clocks;
    const ClockList::LoadResult result = Load(clocks, kJuly);
    EXPECT_TRUE(result.bClockFileOpened);
    EXPECT_FALSE(result.bCityFileFailed);
    ASSERT_EQ(clocks.Count(), 2);
    // The window callback ran once for each clock, in file order, with the index in the list.
    EXPECT_EQ(m_opened, (std::vector<int>{0, 1}));
    EXPECT_EQ(clocks.At(0).strCity, "Paris");
    // Paris is 1 hour east and summer time adds another, which makes -2 in hours west. The stored
    // 7 is gone.
    EXPECT_EQ(clocks.At(0).offset.nHours, -2);  // summer time judged against the wall clock
    EXPECT_EQ(clocks.At(1).offset.nHours, -9);
    // Taken from the base clock after its recomputation. Had it been read from the stored record,
    // it would be 7.
    EXPECT_EQ(clocks.BaseHours(), -2);
    EXPECT_EQ(clocks.BaseMinutes(), 0);
    EXPECT_TRUE(clocks.At(1).bSmallShown);
    EXPECT_EQ(clocks.FindBaseClock(), 0);
}

TEST_F(ClockFileTest, WinterLoadGivesStandardOffsets)
{
    // In January the summer time record has no effect: Paris is at its standard -1. New Delhi
    // shows that the minutes are recomputed too, with the same sign as the hours.
    WriteRecords<CityRecord>(
        m_cityFile, {WithSummerTime(City("Paris", "France", 1, 0, true)), City("New Delhi", "India", 5, 30, true)});
    WriteClocks(m_clockFile, {Clock("Paris", "France", 0, 0, true), Clock("New Delhi", "India", 0, 0)});
    ClockList clocks;
    Load(clocks, kJanuary);
    ASSERT_EQ(clocks.Count(), 2);
    EXPECT_EQ(clocks.BaseHours(), -1);
    EXPECT_EQ(clocks.At(1).offset.nHours, -5);
    EXPECT_EQ(clocks.At(1).offset.nMinutes, -30);
}

TEST_F(ClockFileTest, ClockOfAVanishedCityIsNotOpenedAndTheRestLoad)
{
    WriteRecords<CityRecord>(m_cityFile, {City("Tokyo", "Japan", 9, 0, true), City("Lima", "Peru", 5, 0, false)});
    // Placed between two known cities, so that the load has to leave a gap in the file order
    // without leaving one in the list.
    const CClock atlantis = Clock("Atlantis", "Ocean", 4, 0);
    CClock lima = Clock("Lima", "Peru", 0, 0);
    lima.bOpen = false;             // a stored clock is open whatever its flag says: it gets a window
    lima.look.crText = 0x00123456;  // the look loads as stored
    WriteClocks(m_clockFile, {Clock("Tokyo", "Japan", -9, 0, true), atlantis, lima});

    ClockList clocks;
    const ClockList::LoadResult result = Load(clocks, kJuly);
    EXPECT_EQ(result.nDropped, 1);
    EXPECT_EQ(result.droppedClocks, (std::vector<std::string>{"Atlantis, Ocean"}));
    EXPECT_FALSE(result.bCityFileUnusable);
    // Lima was the third record but is clock 1: the dropped clock takes no index, and the window
    // callback gets the closed-up indexes as well.
    EXPECT_EQ(Cities(std::vector<CClock>{clocks.At(0), clocks.At(1)}), (std::vector<std::string>{"Tokyo", "Lima"}));
    EXPECT_EQ(clocks.Count(), 2);
    EXPECT_EQ(m_opened, (std::vector<int>{0, 1}));
    EXPECT_TRUE(clocks.At(1).bOpen);
    EXPECT_EQ(clocks.At(1).look.crText, 0x00123456u);
    EXPECT_EQ(clocks.At(1).offset.nHours, 5);

    // Both are written at the exit, and the one not opened after them, kept for a mended database.
    ASSERT_EQ(clocks.SaveOpenClocks(m_clockFile).status, ClockList::SaveResult::Status::Saved);
    // Atlantis was second in the file and now comes last, since kept records follow the clocks of
    // the list.
    EXPECT_EQ(Cities(ParseClocks(fixture::FileBytes(m_clockFile))),
              (std::vector<std::string>{"Tokyo", "Lima", "Atlantis"}));
}

// A city file that is empty, cut short or another city file altogether knows none of the saved
// cities: it is taken as damaged and the saved clocks survive the run untouched.
TEST_F(ClockFileTest, CityFileKnowingNoneOfTheSavedCitiesKeepsTheSavedClocks)
{
    // A proper city record, but none of the saved clocks is set in Oslo, so a well-formed file can
    // still count as unusable.
    const CityRecord oslo = City("Oslo", "Norway", 1, 0, true);
    const struct {
        const char* pSituation;
        std::string cityFile;
    } cases[] = {
        {"empty city file", ""},
        {"one other city", Bytes(&oslo, sizeof oslo)},
        {"cut inside the first record", Bytes(&oslo, sizeof oslo).substr(0, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pSituation);
        WriteFile(m_cityFile, c.cityFile);
        WriteClocks(m_clockFile, {Clock("Paris", "France", -2, 0, true), Clock("Tokyo", "Japan", -9, 0)});
        const std::string saved = fixture::FileBytes(m_clockFile);
        ClockList clocks;
        const auto result = Load(clocks, kJuly);
        EXPECT_TRUE(result.bCityFileUnusable);
        EXPECT_EQ(clocks.Count(), 0);
        EXPECT_TRUE(m_opened.empty());
        // Nothing was taken over from the saved base clock, whose stored offset was -2.
        EXPECT_EQ(clocks.BaseHours(), 0);
        // A clock picked during the run does not replace the saved ones at the exit.
        clocks.Append(Clock("Oslo", "Norway", -1, 0, true));
        // The appended Oslo is a base clock and known to the database, and still the file is kept:
        // the refusal belongs to the list and doesn't depend on what it holds now.
        EXPECT_EQ(clocks.SaveOpenClocks(m_clockFile).status, ClockList::SaveResult::Status::Kept);
        EXPECT_EQ(fixture::FileBytes(m_clockFile), saved);
    }
}

// Only a missing actvclks.dat means "no clocks yet". Anything else in its place is reported with
// the file's name and the reason, loads nothing and is left as it is at the exit; nothing blocks.
TEST_F(ClockFileTest, ClockFileThatCantBeReadIsReportedAndKept)
{
    WriteRecords<CityRecord>(m_cityFile, {City("Tokyo", "Japan", 9, 0, true)});
    const std::string stored = ClockFileImage({Clock("Tokyo", "Japan", -9, 0, true)});
    // Each case makes something different at the clock file's path and names the words its message
    // must contain.
    const struct {
        const char* pSituation;
        std::function<void()> make;
        const char* pReason;
    } cases[] = {
        {"no read permission",
         [&] {
             WriteFile(m_clockFile, stored);
             fs::permissions(m_clockFile, fs::perms::none);
         },
         "Permission denied"},
        {"dangling symbolic link", [&] { fs::create_symlink("gone.dat", m_clockFile); }, "does not exist"},
        {"symbolic link loop", [&] { fs::create_symlink(m_clockFile, m_clockFile); },
         "Too many levels of symbolic links"},
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(m_clockFile.c_str(), 0644), 0); }, "named pipe"},
        {"folder", [&] { fs::create_directory(m_clockFile); }, "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pSituation);
        // remove_all deals with whatever the last case left, a folder included, and removes a link
        // itself rather than its target.
        fs::remove_all(m_clockFile);
        c.make();
        // As root a file without permissions is still readable: nothing to show there.
        if (std::string(c.pReason) == "Permission denied" && ::geteuid() == 0)
            continue;
        // symlink_status looks at the link and not through it, so the check after the save notices
        // a link replaced by a regular file.
        const fs::file_status before = fs::symlink_status(m_clockFile);
        ClockList clocks;
        const auto result = Load(clocks, kJuly);
        EXPECT_TRUE(result.bClockFileFailed);
        EXPECT_NE(result.clockFile.Message().find(m_clockFile), std::string::npos) << result.clockFile.Message();
        EXPECT_NE(result.clockFile.Message().find(c.pReason), std::string::npos) << result.clockFile.Message();
        EXPECT_EQ(clocks.Count(), 0);
        // Gives the list something to save; the save must still leave the pipe, folder or link in
        // place.
        clocks.Append(Clock("Tokyo", "Japan", -9, 0, true));
        EXPECT_EQ(clocks.SaveOpenClocks(m_clockFile).status, ClockList::SaveResult::Status::Kept);
        EXPECT_EQ(fs::symlink_status(m_clockFile).type(), before.type());
    }
    // With nothing at the path, the load reports neither a failure nor an opened file. This is the
    // contrast to the dangling link above, where the path itself does exist.
    fs::remove_all(m_clockFile);
    ClockList clocks;
    const auto result = Load(clocks, kJuly);
    EXPECT_FALSE(result.bClockFileFailed) << "a missing file is no failure";
    EXPECT_FALSE(result.bClockFileOpened);
}

TEST_F(ClockFileTest, WithoutABaseRecordTheFirstStoredOffsetIsTheBaseOffset)
{
    WriteRecords<CityRecord>(m_cityFile, {City("Tokyo", "Japan", 9, 0, true)});
    // No clock carries the base flag. The base offset then comes from the first record as stored,
    // 3 h 15, while the clock's own offset is recomputed from the database to -9.
    WriteClocks(m_clockFile, {Clock("Tokyo", "Japan", 3, 15)});
    ClockList clocks;
    Load(clocks, kJuly);
    ASSERT_EQ(clocks.Count(), 1);
    EXPECT_EQ(clocks.At(0).offset.nHours, -9);
    EXPECT_EQ(clocks.BaseHours(), 3);
    EXPECT_EQ(clocks.BaseMinutes(), 15);
    // The borrowed offset doesn't make the first clock the base: no flag is set by the load.
    EXPECT_EQ(clocks.FindBaseClock(), -1);
}

TEST_F(ClockFileTest, ClockTakesTheFirstCityRecordOfItsNameWhateverTheCountry)
{
    // Both records are named Paris, and the search goes by name alone. The first one wins, so the
    // clock gets 6 hours west although the second record has its country.
    WriteRecords<CityRecord>(m_cityFile, {City("Paris", "USA", 6, 0, false), City("Paris", "France", 1, 0, true)});
    WriteClocks(m_clockFile, {Clock("Paris", "France", 0, 0, true)});
    ClockList clocks;
    Load(clocks, kJuly);
    ASSERT_EQ(clocks.Count(), 1);
    EXPECT_EQ(clocks.At(0).offset.nHours, 6);
    // Only the offset comes from the city record; the country stays as the clock file had it.
    EXPECT_EQ(clocks.At(0).strCountry, "France");
}

TEST_F(ClockFileTest, EmptyMissingAndShortFiles)
{
    WriteRecords<CityRecord>(m_cityFile, {City("Tokyo", "Japan", 9, 0, true)});
    {
        ClockList clocks;
        const auto result = Load(clocks, kJuly);
        EXPECT_FALSE(result.bClockFileOpened) << "no actvclks.dat";
        EXPECT_EQ(clocks.Count(), 0);
    }
    {
        // An existing empty file counts as opened, unlike a missing one, and leaves the base
        // offset at zero.
        WriteFile(m_clockFile, "");
        ClockList clocks;
        const auto result = Load(clocks, kJuly);
        EXPECT_TRUE(result.bClockFileOpened);
        EXPECT_EQ(clocks.Count(), 0);
        EXPECT_EQ(clocks.BaseHours(), 0);
        EXPECT_EQ(clocks.BaseMinutes(), 0);
    }
    {
        const ClockRecord tokyo = Rec(Clock("Tokyo", "Japan", 0, 0, true));
        // Two equal records followed by a fragment. Both load, so the same city may appear twice.
        WriteFile(m_clockFile, Bytes(&tokyo, sizeof tokyo) + Bytes(&tokyo, sizeof tokyo) + std::string(100, 'x'));
        ClockList clocks;
        Load(clocks, kJuly);
        EXPECT_EQ(clocks.Count(), 2) << "the trailing 100 bytes are no record";
    }
}

TEST_F(ClockFileTest, UnreadableCityDatabaseKeepsTheSavedClocks)
{
    // Only the clock file is written here. The missing city database counts as a failed read,
    // whereas a missing clock file just means there are no clocks.
    const std::string saved = ClockFileImage({Clock("Tokyo", "Japan", -9, 0, true)});
    WriteFile(m_clockFile, saved);
    ClockList clocks;
    const auto result = Load(clocks, kJuly);
    EXPECT_TRUE(result.bClockFileOpened);
    EXPECT_TRUE(result.bCityFileFailed);
    EXPECT_FALSE(result.cityFile.Message().empty());
    EXPECT_EQ(clocks.Count(), 0);
    EXPECT_TRUE(m_opened.empty());

    // An exit after such a start leaves the file as it was.
    const auto save = clocks.SaveOpenClocks(m_clockFile);
    EXPECT_EQ(save.status, ClockList::SaveResult::Status::Kept);
    EXPECT_EQ(fixture::FileBytes(m_clockFile), saved);
}

TEST_F(ClockFileTest, SaveWritesTheBaseFirstThenTheOpenClocksInListOrder)
{
    ClockList clocks;
    clocks.Append(Clock("Tokyo", "Japan", -9, 0));
    // Stays in the list as a closed entry. It must be skipped by the save without hiding the Lima
    // added later.
    clocks.CloseClock(clocks.Append(Clock("Lima", "Peru", 5, 0)));  // closed with the Close command
    clocks.Append(Clock("Paris", "France", -1, 0, true));
    clocks.Append(Clock("Lima", "Peru", 5, 0));  // opened again later
    clocks.Append(Clock("Oslo", "Norway", -1, 0));

    ASSERT_EQ(clocks.SaveOpenClocks(m_clockFile).status, ClockList::SaveResult::Status::Saved);
    const std::vector<ClockRecord> saved = ParseClocks(fixture::FileBytes(m_clockFile));
    // Paris moves from third place to the front because it is the base; the others keep their
    // order, and Lima appears once.
    EXPECT_EQ(Cities(saved), (std::vector<std::string>{"Paris", "Tokyo", "Lima", "Oslo"}));
    EXPECT_EQ(+saved[0].bBase, 1);
    EXPECT_FALSE(fs::exists(m_clockFile + ".tmp"));
}

// The owner took the right to write (chmod 0400), also through a link: the file is not replaced.
TEST_F(ClockFileTest, AReadOnlyClockFileIsNotReplaced)
{
    // Both rounds expect the same: the permission that counts is the one of the file at the end of
    // the link.
    for (const bool bThroughLink : {false, true}) {
        SCOPED_TRACE(bThroughLink ? "through a link" : "the file itself");
        const std::string target = bThroughLink ? m_clockFile + "-target" : m_clockFile;
        fs::remove(m_clockFile);
        fs::remove(target);
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the chmod takes the right to write away.
        std::ofstream(target, std::ios::binary) << "kept";
        if (bThroughLink)
            fs::create_symlink(fs::path(target).filename(), m_clockFile);
        ASSERT_EQ(::chmod(target.c_str(), 0400), 0);
        ClockList clocks;
        clocks.Append(Clock("Paris", "France", -1, 0, true));
        const ClockList::SaveResult save = clocks.SaveOpenClocks(m_clockFile);
        EXPECT_EQ(save.status, ClockList::SaveResult::Status::Failed);
        EXPECT_EQ(save.written.ErrorNumber(), EACCES);
        EXPECT_EQ(fixture::FileBytes(target), "kept");
        // With the right given back, the same list saves without trouble, so the permission alone
        // was the reason for the refusal.
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        EXPECT_EQ(clocks.SaveOpenClocks(m_clockFile).status, ClockList::SaveResult::Status::Saved);
    }
}

TEST_F(ClockFileTest, BaseClockIsSavedEvenWhenItsWindowIsClosed)
{
    ClockList clocks;
    clocks.Append(Clock("Tokyo", "Japan", -9, 0));
    // The base clock is the exception to the rule that closed clocks are left out: without its
    // record the next start would have no base.
    clocks.CloseClock(clocks.Append(Clock("Paris", "France", -1, 0, true)));
    ASSERT_EQ(clocks.SaveOpenClocks(m_clockFile).status, ClockList::SaveResult::Status::Saved);
    EXPECT_EQ(Cities(ParseClocks(fixture::FileBytes(m_clockFile))), (std::vector<std::string>{"Paris", "Tokyo"}));
}

TEST_F(ClockFileTest, SaveAndLoadRoundTrip)
{
    WriteRecords<CityRecord>(m_cityFile, {City("Tokyo", "Japan", 9, 0, true), City("Lima", "Peru", 5, 0, false)});
    ClockList clocks;
    // Lima is the base and also first in the list, so the saved order equals the list order and
    // the clocks can be compared index by index. The offsets match the database, because loading
    // recomputes them.
    CClock lima = Clock("Lima", "Peru", 5, 0, true);
    lima.look.crBackground = 0x00C0FFEE;
    lima.look.bItalic = true;
    lima.look.strFontFace = "Liberation Sans";
    clocks.Append(lima);
    clocks.Append(Clock("Tokyo", "Japan", -9, 0));
    ASSERT_EQ(clocks.SaveOpenClocks(m_clockFile).status, ClockList::SaveResult::Status::Saved);

    ClockList loaded;
    Load(loaded, kJuly);
    ASSERT_EQ(loaded.Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(loaded.At(i), clocks.At(i)) << "clock " << i;
    // Beyond the decoded fields, both lists have to produce the same bytes.
    EXPECT_EQ(loaded.OpenClocksImage(), clocks.OpenClocksImage());
}

// A city name that fills its 26 bytes (the city database may hold one) and an alternative name
// that fills its 30 have no terminator: both come back whole from every save, and the clock is
// still found in the database at the next start.
TEST_F(ClockFileTest, NamesThatFillTheirFieldsSurviveSaveAndLoad)
{
    const std::string city = "Llanfairpwllgwyngyllgogery";         // 26 bytes
    const std::string altName = "My grandmother's village, Wale";  // 30 bytes
    // Ties the literals to the field sizes: if a field grew, the names would no longer fill it and
    // the test would prove nothing.
    ASSERT_EQ(city.size(), sizeof(ClockRecord::szCity));
    ASSERT_EQ(altName.size(), sizeof(ClockRecord::szAltName));
    CityRecord wales = City("", "United Kingdom", 0, 0, false);
    // Copied over the empty name without a terminator, since the 26 bytes leave no room for one.
    std::memcpy(wales.szCity, city.data(), city.size());
    WriteRecords<CityRecord>(m_cityFile, {City("Tokyo", "Japan", 9, 0, true), wales});

    const struct {
        const char* pSituation;
        std::function<void(ClockList&)> start;
    } cases[] = {
        {"a clock opened from the database", [&](ClockList& c) { c.Append(MakeNewClock(wales, WestOffset{})); }},
        {"a clock read from the file",
         [&](ClockList& c) {
             // Both names are put into the record directly, as a file could hold them; the load
             // then has to read each one up to the end of its field.
             ClockRecord rec = Rec(Clock("", "United Kingdom", 0, 0));
             std::memcpy(rec.szCity, city.data(), city.size());
             std::memcpy(rec.szAltName, altName.data(), altName.size());
             rec.bUseAltName = 1;
             WriteRecords<ClockRecord>(m_clockFile, {rec});
             ASSERT_EQ(Load(c, kJuly).nDropped, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pSituation);
        std::filesystem::remove(m_clockFile);
        ClockList first;
        c.start(first);
        ASSERT_EQ(first.Count(), 1);
        EXPECT_EQ(first.At(0).strCity, city);
        // The user chooses the titles anew and keeps the name as the Rename Clock box shows it.
        const bool bUseAltName = first.At(0).bUseAltName;
        // The flag is flipped and flipped back with the name passed unchanged. Neither call may
        // shorten it, although a newly typed name is cut to 29 bytes.
        first.RenameClock(0, first.At(0).strAltName, !bUseAltName);
        first.RenameClock(0, first.At(0).strAltName, bUseAltName);
        ASSERT_EQ(first.SaveOpenClocks(m_clockFile).status, ClockList::SaveResult::Status::Saved);
        const std::string saved = fixture::FileBytes(m_clockFile);
        ASSERT_EQ(saved.size(), sizeof(ClockRecord));
        // The city is the first field of the record, so its 26 bytes start at 0.
        EXPECT_EQ(saved.substr(0, city.size()), city) << "stored whole, without a terminator";

        // The second start finds the clock's city and the next exit writes the same bytes.
        ClockList second;
        const ClockList::LoadResult loaded = Load(second, kJuly);
        EXPECT_EQ(loaded.nDropped, 0);
        ASSERT_EQ(second.Count(), 1);
        EXPECT_EQ(second.At(0).strCity, city);
        EXPECT_EQ(second.At(0).strAltName, first.At(0).strAltName);
        ASSERT_EQ(second.SaveOpenClocks(m_clockFile).status, ClockList::SaveResult::Status::Saved);
        EXPECT_EQ(fixture::FileBytes(m_clockFile), saved);
    }
    // A name of the file's own that fills its field is kept; one the user types anew leaves room
    // for a terminator.
    ClockList clocks;
    // The clock file still holds the record of the last case, with its 30-byte name.
    Load(clocks, kJuly);
    ASSERT_EQ(clocks.Count(), 1);
    EXPECT_EQ(clocks.At(0).strAltName, altName);
    // One byte longer than the field: 31 bytes come in and 29 stay.
    clocks.RenameClock(0, altName + "s", true);
    EXPECT_EQ(clocks.At(0).strAltName, altName.substr(0, sizeof(ClockRecord::szAltName) - 1));
}

TEST_F(ClockFileTest, FailedWriteLeavesTheOldFileByteForByte)
{
    const std::string old = std::string(144, 'A') + std::string(144, 'B');
    WriteFile(m_clockFile, old);
    ClockList clocks;
    for (const char* pCity : {"Paris", "Tokyo", "Lima"})
        clocks.Append(Clock(pCity, "Somewhere", -1, 0));

    // A file size limit below the new file's size: the write fails half way, as on a full disk.
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered to 200 bytes. The hard limit stays, since a process without
    // privileges could not raise it again.
    const struct rlimit small = {200, limit.rlim_max};
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, which the
    // save can report. It has to be set before the limit takes effect.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = clocks.SaveOpenClocks(m_clockFile);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The limit and the handler are restored before the first assertion, so that the test
    // program's own output isn't held to 200 bytes.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result.status, ClockList::SaveResult::Status::Failed);
    EXPECT_NE(result.written.Message().find(m_clockFile), std::string::npos) << result.written.Message();
    EXPECT_NE(result.written.Message().find(std::strerror(EFBIG)), std::string::npos) << result.written.Message();
    EXPECT_EQ(fixture::FileBytes(m_clockFile), old);
    // The old clock file is the only entry in the folder, so the half-written file was removed
    // again.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << "no temporary file is left";
}

TEST_F(ClockFileTest, UncreatableTemporaryFileIsReported)
{
    ClockList clocks;
    clocks.Append(Clock("Paris", "France", -1, 0, true));
    // The folder doesn't exist, so the save fails before it has written a byte. The message must
    // name the path that was asked for.
    const auto result = clocks.SaveOpenClocks(File("no-such-folder/actvclks.dat"));
    EXPECT_EQ(result.status, ClockList::SaveResult::Status::Failed);
    EXPECT_NE(result.written.Message().find(File("no-such-folder/actvclks.dat")), std::string::npos)
        << result.written.Message();
}

TEST_F(ClockFileTest, TemporaryFileHasAUniqueNameAndNeverFollowsALink)
{
    // A link at the name a fixed temporary name would have had: it is neither followed nor used.
    ASSERT_EQ(::symlink("/dev/full", (m_clockFile + ".tmp").c_str()), 0);
    // A folder occupies a second likely name, so the save has to pick one that is free.
    fs::create_directory(m_clockFile + ".tmp-1");
    ClockList clocks;
    clocks.Append(Clock("Paris", "France", -1, 0, true));
    ASSERT_EQ(clocks.SaveOpenClocks(m_clockFile).status, ClockList::SaveResult::Status::Saved);
    EXPECT_EQ(Cities(ParseClocks(fixture::FileBytes(m_clockFile))), (std::vector<std::string>{"Paris"}));
    EXPECT_TRUE(fs::is_symlink(m_clockFile + ".tmp"));
    // The link, the folder and the new clock file. Writing through the link to /dev/full would
    // have failed for lack of space, and a leftover temporary file would be a fourth entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 3);
}

// actvclks.dat kept elsewhere through a link (a synchronised folder, a dotfiles repository): the
// link stays, its target gets the new clocks in the target's own folder, with its mode.
TEST_F(ClockFileTest, SaveThroughASymbolicLinkReplacesTheTargetAndKeepsItsMode)
{
    fs::create_directories(m_dir / "elsewhere" / "deeper");
    // Old content of another kind, so that reading back one Paris record proves the target was
    // replaced.
    WriteFile(File("elsewhere/deeper/clocks.dat"), std::string(144, 'A'));
    fs::permissions(File("elsewhere/deeper/clocks.dat"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("deeper/clocks.dat", File("elsewhere/link.dat"));  // relative, two hops
    fs::create_symlink("elsewhere/link.dat", m_clockFile);                // relative to the folder
    ClockList clocks;
    clocks.Append(Clock("Paris", "France", -1, 0, true));
    ASSERT_EQ(clocks.SaveOpenClocks(m_clockFile).status, ClockList::SaveResult::Status::Saved);
    EXPECT_TRUE(fs::is_symlink(m_clockFile));
    EXPECT_TRUE(fs::is_symlink(File("elsewhere/link.dat")));
    EXPECT_EQ(Cities(ParseClocks(fixture::FileBytes(File("elsewhere/deeper/clocks.dat")))),
              (std::vector<std::string>{"Paris"}));
    // The mask leaves only the permission bits. The group's right to read must survive, though the
    // data was written to a new file.
    EXPECT_EQ(fs::status(File("elsewhere/deeper/clocks.dat")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target's folder holds just the target, so the temporary file made there is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "elsewhere" / "deeper"), fs::directory_iterator()), 1);
}

TEST_F(ClockFileTest, RecomputeMovesTheBaseOffsetAtOnceAndKeepsUnknownCities)
{
    WriteRecords<CityRecord>(m_cityFile,
                             {WithSummerTime(City("Paris", "France", 1, 0, true)), City("Tokyo", "Japan", 9, 0, true)});
    ClockList clocks;
    clocks.Append(Clock("Tokyo", "Japan", 0, 0));
    clocks.Append(Clock("Paris", "France", 0, 0, true));
    // Closed, and its city is not in the database: the recomputation has no source for it and must
    // leave 4 h 30 as it is.
    clocks.CloseClock(clocks.Append(Clock("Atlantis", "Ocean", 4, 30)));
    ASSERT_TRUE(clocks.RecomputeClockOffsets(kJuly, m_cityFile));
    EXPECT_EQ(clocks.At(0).offset.nHours, -9);
    EXPECT_EQ(clocks.At(1).offset.nHours, -2);
    EXPECT_EQ(clocks.BaseHours(), -2);
    EXPECT_EQ(clocks.At(2).offset.nHours, 4);
    EXPECT_EQ(clocks.At(2).offset.nMinutes, 30);

    fs::remove(m_cityFile);
    // Sets a value that a recomputation would turn into -9, so that one left half done would show.
    clocks.SetClockOffset(0, WestOffset{1, 0});
    // False means the database could not be read. The list has to be left alone as a whole, not
    // with some clocks updated.
    EXPECT_FALSE(clocks.RecomputeClockOffsets(kJanuary, m_cityFile));
    EXPECT_EQ(clocks.At(0).offset.nHours, 1) << "nothing changes without the database";
}

// A stored clock with stale bytes after its texts' terminators and in the padding, as files from
// other copies of the program carry them: what the run doesn't change is written back as read.
TEST_F(ClockFileTest, FieldsTheRunDidNotChangeAreWrittenBackByteForByte)
{
    WriteRecords<CityRecord>(m_cityFile, {City("Tokyo", "Japan", 9, 0, true)});
    ClockRecord stored = Rec(Clock("Tokyo", "Japan", -9, 0, true));
    // Fills a field from behind its terminator to its end. The text reads the same, but the bytes
    // differ from those a freshly encoded record would have.
    auto fillTail = [](char* pField, std::size_t nSize, char c) {
        for (std::size_t i = std::strlen(pField) + 1; i < nSize; ++i)
            pField[i] = c;
    };
    fillTail(stored.szCity, sizeof stored.szCity, 'c');
    fillTail(stored.szCountry, sizeof stored.szCountry, 'k');
    fillTail(stored.szFontFace, sizeof stored.szFontFace, 'f');
    fillTail(stored.szAltName, sizeof stored.szAltName, 'a');
    stored.nPad1 = 0x5A;
    stored.nPad2 = 0xA5;
    // Any value but zero reads as true, and a flag written anew would become 1. The 2 has to
    // survive as long as the look is not changed.
    stored.bFontItalic = 2;  // read as italic
    const std::string bytes = Bytes(&stored, sizeof stored);

    // Each case gives the half-open range of bytes its change may touch. The range 0 to 0 is
    // empty, so the whole record must come back as it was.
    const struct {
        const char* pSituation;
        std::function<void(ClockList&)> change;
        std::size_t nFrom;  // the bytes [nFrom, nTo) may differ
        std::size_t nTo;
    } cases[] = {
        {"nothing changed", [](ClockList&) {}, 0, 0},
        {"offsets recomputed to the same", [&](ClockList& c) { c.RecomputeClockOffsets(kJuly, m_cityFile); }, 0, 0},
        {"renamed", [](ClockList& c) { c.RenameClock(0, "Home", true); }, offsetof(ClockRecord, szAltName),
         offsetof(ClockRecord, nPad2)},
        {"the same name and choice again", [](ClockList& c) { c.RenameClock(0, kDefaultAltName, false); }, 0, 0},
        {"new background",
         [](ClockList& c) {
             // Starts from the clock's present look, so only the background differs and the stale
             // bytes behind the font name have to stay.
             ClockLook look = c.At(0).look;
             look.crBackground = 0x00102030;
             c.SetLook(0, look);
         },
         offsetof(ClockRecord, crBackground), offsetof(ClockRecord, szAltName)},
        {"the same look again", [](ClockList& c) { c.SetLook(0, c.At(0).look); }, 0, 0},
        {"moved by an hour",
         [](ClockList& c) {
             // Goes from -9 to -10 with the minutes at 0, so the range ends where the minutes
             // begin.
             c.SetClockOffset(0, WestOffset{-10, 0});
         },
         offsetof(ClockRecord, nOffsetHours), offsetof(ClockRecord, nOffsetMinutes)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pSituation);
        // Every case starts from the same stored bytes, since the one before has saved its own
        // changes.
        WriteFile(m_clockFile, bytes);
        ClockList clocks;
        Load(clocks, kJuly);
        ASSERT_EQ(clocks.Count(), 1);
        EXPECT_TRUE(clocks.At(0).look.bItalic);
        c.change(clocks);
        ASSERT_EQ(clocks.SaveOpenClocks(m_clockFile).status, ClockList::SaveResult::Status::Saved);
        const std::string saved = fixture::FileBytes(m_clockFile);
        ASSERT_EQ(saved.size(), bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i < c.nFrom || i >= c.nTo) {
                EXPECT_EQ(saved[i], bytes[i]) << "byte " << i;
            }
        }
        // A change that is expected has to arrive in the file; without this check a save that
        // ignored it would pass.
        if (c.nFrom < c.nTo) {
            EXPECT_NE(saved.substr(c.nFrom, c.nTo - c.nFrom), bytes.substr(c.nFrom, c.nTo - c.nFrom));
        }
    }
}

TEST(ClockRecordCodec, DecodeAndEncodeOfANewClockRoundTrip)
{
    // Most fields are set away from those of a new clock, so one forgotten in either direction
    // shows up in the comparison.
    CClock clock = Clock("Delhi", "India", -5, -30, true);
    clock.bSmallShown = false;
    clock.bUseAltName = true;
    clock.strAltName = "Office";
    clock.look = ClockLook{"Liberation Sans", 0, true, 0x00010203, 0x00040506};
    const ClockRecord rec = Rec(clock);
    EXPECT_EQ(DecodeClockRecord(rec), clock);
    EXPECT_EQ(+rec.bBase, 1);
    EXPECT_EQ(+rec.bSmallShown, 0);
    EXPECT_EQ(+rec.bUseAltName, 1);
    EXPECT_EQ(+rec.nPad1, 0);
    EXPECT_EQ(+rec.nPad2, 0);
    // Five stray bytes follow two whole records. They are too few for a third and are dropped,
    // while the two clocks come back equal and in order.
    EXPECT_EQ(ClocksOfFileImage(ClockFileImage({clock, Clock("Lima", "Peru", 5, 0)}) + "short"),
              (std::vector<CClock>{clock, Clock("Lima", "Peru", 5, 0)}));
}
