/*
 * Checks what a ClockList tells its listeners and what it does to the stored clock file when a
 * load goes wrong. Each row of a table acts on a fresh list of three clocks, and the recorded
 * tellings and the state left behind are compared with the row. Further tests cover changes told
 * once for the whole list and a listener removed during a telling. The file tests start from a
 * clock file and a city database in a work folder, spoil or change one of them, load, alter the
 * list, and then compare the save's status and the bytes on disk.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/readfaults.h"
#include "tests/support/testcity.h"
#include "tests/support/workdir.h"
#include "timemodel/citydatabase.h"
#include "timemodel/clocklist.h"
#include "timemodel/writeall.h"

namespace {

// One call to a listener, kept as a value so that a whole run of calls can be compared with an
// expected list. An nClock of -1 stands for a change told once for all clocks.
struct Told {
    ClockChange change;
    int nClock;
    // The vectors of Told in the assertions are compared element by element through this operator,
    // so both the kind of change and the index have to match.
    bool operator==(const Told&) const = default;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Told. Without it a failed comparison would show raw bytes.
void PrintTo(const Told& told, std::ostream* pOut)
{
    *pOut << "{change " << static_cast<int>(told.change) << ", clock " << told.nClock << "}";
}

// New York (base, 5 h west), Delhi (5 h 30 east), Lima (5 h west): the list a run could have.
struct ThreeClocks {
    ClockList clocks;
    // Grows by one entry for each telling. The listener reaches it through the captured this
    // pointer, so a ThreeClocks must stay where it was built: a copy's listener would still write
    // into the first object.
    std::vector<Told> told;
    ThreeClocks()
    {
        // A WestOffset counts hours and minutes west as positive. East is negative in both parts,
        // which is why Delhi, 5 h 30 east, is {-5, -30} and not {-5, 30}.
        clocks.Append(MakeNewClock("New York", "USA", WestOffset{5, 0}));
        clocks.Append(MakeNewClock("Delhi", "India", WestOffset{-5, -30}));
        clocks.Append(MakeNewClock("Lima", "Peru", WestOffset{5, 0}));
        clocks.SetBaseClock(0);
        // Added last, after the clocks and the base clock are in place, so that the setup's own
        // changes are not recorded and told starts empty for the operation under test.
        clocks.AddListener([this](ClockChange change, int nClock) { told.push_back({change, nClock}); });
    }
};

// One row of the operation table: what is done to the list, the exact tellings it must cause in
// order, and an optional look at the state afterwards.
struct OperationRow {
    const char* pSituation;
    std::function<void(ClockList&)> operate;
    std::vector<Told> expected;
    // May be left empty with {}, for rows where the tellings alone say enough. The test asks
    // before calling it, since calling an empty std::function throws.
    std::function<void(const ClockList&)> check;
};

const OperationRow kOperations[] = {
    {"another base clock",
     [](ClockList& c) { c.SetBaseClock(1); },
     {{ClockChange::BaseChanged, 1}},
     [](const ClockList& c) {
         // The base flag moves rather than being added: New York loses it in the same call that
         // gives it to Delhi, and just one telling, with the new base's index, covers both clocks.
         EXPECT_FALSE(c.At(0).bBase);
         EXPECT_TRUE(c.At(1).bBase);
         EXPECT_EQ(c.FindBaseClock(), 1);
         EXPECT_EQ(c.BaseOffset(), (WestOffset{-5, -30}));
     }},
    {"new offsets of the base clock move the base offset",
     [](ClockList& c) {
         // Clock 0 is the base, so the list's own base offset has to follow from 5 to 4 hours
         // without a separate BaseChanged telling.
         c.SetClockOffset(0, WestOffset{4, 0});
     },
     {{ClockChange::OffsetsChanged, 0}},
     [](const ClockList& c) { EXPECT_EQ(c.BaseHours(), 4); }},
    {"new offsets of another clock leave the base offset",
     [](ClockList& c) {
         c.SetClockOffset(2, WestOffset{4, 0});
     },
     {{ClockChange::OffsetsChanged, 2}},
     [](const ClockList& c) {
         EXPECT_EQ(c.At(2).offset, (WestOffset{4, 0}));
         // Lima started with the same 5 hours as the base clock. The base offset staying at 5
         // shows that it follows the base clock and not another clock that happened to share its
         // offset.
         EXPECT_EQ(c.BaseHours(), 5);
     }},
    {"the same offsets again tell nothing",
     [](ClockList& c) {
         // Delhi already has this offset. A call that changes nothing must not bother the
         // listeners, so the expected list is empty.
         c.SetClockOffset(1, WestOffset{-5, -30});
     },
     {},
     {}},
    {"renamed",
     [](ClockList& c) { c.RenameClock(1, "Office", true); },
     {{ClockChange::Renamed, 1}},
     [](const ClockList& c) { EXPECT_EQ(ClockTitle(c.At(1)), "Office"); }},
    {"a name longer than the file keeps is cut at a character",
     [](ClockList& c) {
         // The text is 14 + 8 * 2 = 30 bytes, each accented letter taking two bytes in UTF-8. With
         // room for 29 bytes and a terminator, a plain cut would split the eighth letter, so the
         // name ends after the seventh, at 14 + 7 * 2 = 28 bytes.
         c.RenameClock(1, std::string(14, 'x') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
                       false);
     },
     {{ClockChange::Renamed, 1}},
     [](const ClockList& c) {
         EXPECT_EQ(c.At(1).strAltName,
                   std::string(14, 'x') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
         EXPECT_FALSE(c.At(1).bUseAltName);
     }},
    {"the same name again tells nothing", [](ClockList& c) { c.RenameClock(1, kDefaultAltName, false); }, {}, {}},
    {"a new look",
     [](ClockList& c) {
         // Starts from the default look, the one the clocks of ThreeClocks were given, and changes
         // three of its fields. All three arrive in a single LookChanged telling.
         ClockLook look;
         look.strFontFace = "Liberation Sans";
         look.bItalic = true;
         look.crBackground = 0x00102030;
         c.SetLook(2, look);
     },
     {{ClockChange::LookChanged, 2}},
     [](const ClockList& c) {
         EXPECT_EQ(c.At(2).look.strFontFace, "Liberation Sans");
         EXPECT_TRUE(c.At(2).look.bItalic);
         EXPECT_EQ(c.At(2).look.crBackground, 0x00102030u);
     }},
    {"the same look again tells nothing", [](ClockList& c) { c.SetLook(2, ClockLook{}); }, {}, {}},
    {"opened",
     [](ClockList& c) {
         // Append returns the index of the new clock. Three clocks stand at 0 to 2, so the fourth
         // is 3, the same index the telling carries.
         EXPECT_EQ(c.Append(MakeNewClock("Oslo", "Norway", WestOffset{-2, 0})), 3);
     },
     {{ClockChange::Opened, 3}},
     [](const ClockList& c) { EXPECT_EQ(c.FindOpenClock("Oslo"), 3); }},
    {"closed",
     [](ClockList& c) { c.CloseClock(2); },
     {{ClockChange::Closed, 2}},
     [](const ClockList& c) {
         // Closing clears flags and leaves the entry in the list, so index 2 is still valid and
         // the indexes of other clocks don't shift. The search by city no longer finds it.
         EXPECT_FALSE(c.At(2).bOpen);
         EXPECT_FALSE(c.At(2).bSmallShown);
         EXPECT_EQ(c.FindOpenClock("Lima"), -1);
     }},
    {"closed twice tells once", [](ClockList& c) { c.CloseClock(2), c.CloseClock(2); }, {{ClockChange::Closed, 2}}, {}},
    {"its city left the database: the window stays in the small display",
     [](ClockList& c) { c.MarkCityGone(1); },
     {{ClockChange::CityGone, 1}},
     [](const ClockList& c) {
         // Unlike CloseClock, MarkCityGone leaves bSmallShown set. Only the open flag goes, and
         // listeners get CityGone rather than Closed so that they can tell the two apart.
         EXPECT_FALSE(c.At(1).bOpen);
         EXPECT_TRUE(c.At(1).bSmallShown);
     }},
    {"left out of the small display",
     [](ClockList& c) { c.SetSmallShown(1, false), c.SetSmallShown(1, false); },
     {{ClockChange::SmallShownChanged, 1}},
     [](const ClockList& c) { EXPECT_FALSE(c.At(1).bSmallShown); }},
};

class ClockListOperation : public testing::TestWithParam<OperationRow> {};

// Every row gets its own ThreeClocks, so a row may change the list freely without affecting the
// next one.
TEST_P(ClockListOperation, ChangesTheClockAndTellsWhatChanged)
{
    const OperationRow& row = GetParam();
    ThreeClocks three;
    row.operate(three.clocks);
    // The whole list of tellings is compared, so an extra, missing or misplaced telling fails the
    // row just as a wrong one does.
    EXPECT_EQ(three.told, row.expected);
    if (row.check)
        row.check(three.clocks);
}

// Turns each row into a test of its own, named after its situation, so that a failure points to
// the row.
INSTANTIATE_TEST_SUITE_P(Rows, ClockListOperation, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<OperationRow>& row) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name and wants the names unique. "a new look" becomes "anewlook";
                             // two situations that differ only in spaces or punctuation would
                             // clash.
                             std::string name;
                             // The cast to unsigned char matters for bytes above 127: std::isalnum
                             // is undefined for a negative value other than EOF.
                             for (const char* p = row.param.pSituation; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(ClockListRecompute, TellsOnceForAllClocksAndOnlyWhenAnOffsetMoved)
{
    // Paris with summer time from the last Sunday of March to the last Sunday of October.
    CityRecord paris = MakeTestCity("Paris", "France", 1, 0, true);
    // Months count from zero in these fields, so 2 is March and 9 is October. Week 5 with weekday
    // 0 selects the last Sunday of the month.
    paris.nDstKind = DstRelativeDates;
    paris.nBeginAmPm = 0, paris.nBeginHour = 2, paris.nBeginWeekOrDay = 5, paris.nBeginWeekday = 0;
    paris.nBeginMonth = 2;
    paris.nEndAmPm = 0, paris.nEndHour = 3, paris.nEndWeekOrDay = 5, paris.nEndWeekday = 0, paris.nEndMonth = 9;
    paris.nDstHours = 1;
    const std::vector<CityRecord> cities = {paris, MakeTestCity("Tokyo", "Japan", 9, 0, true)};
    ClockList clocks;
    // Append's result is passed straight on as the base index. Both clocks start with their winter
    // offsets, and the listener comes afterwards, so only the two recomputations can be recorded.
    clocks.SetBaseClock(clocks.Append(MakeNewClock("Paris", "France", WestOffset{-1, 0})));
    clocks.Append(MakeNewClock("Tokyo", "Japan", WestOffset{-9, 0}));
    std::vector<Told> told;
    clocks.AddListener([&](ClockChange change, int nClock) { told.push_back({change, nClock}); });

    // Months count from one here, unlike in the city record: 1 is January. Paris stays at -1 and
    // Tokyo at -9, so there is nothing to tell.
    clocks.RecomputeClockOffsets(CLocalTime::FromFields(1995, 1, 14, 10, 0, 0), cities);
    EXPECT_TRUE(told.empty()) << "winter: nothing moved";
    // In July Paris gains its summer hour and goes from -1 to -2, while Tokyo has no summer time
    // and stays at -9. One moved clock is enough for a telling.
    clocks.RecomputeClockOffsets(CLocalTime::FromFields(1995, 7, 14, 10, 0, 0), cities);
    // The index is -1 because a recomputation concerns the list as a whole. Listeners have to be
    // ready for it and must not use it to index a clock.
    EXPECT_EQ(told, (std::vector<Told>{{ClockChange::OffsetsChanged, -1}}));
    EXPECT_EQ(clocks.BaseOffset(), (WestOffset{-2, 0}));
}

TEST(ClockListListeners, TheTimeFormIsToldOnceForAllClocksAndOnlyWhenItChanges)
{
    ClockList clocks;
    clocks.Append(MakeNewClock("Tokyo", "Japan", WestOffset{-9, 0}));
    std::vector<Told> told;
    clocks.AddListener([&](ClockChange change, int nClock) { told.push_back({change, nClock}); });
    // A new list shows twelve-hour time, which makes the next call a change to the same value.
    EXPECT_EQ(clocks.Form(), TimeForm::TwelveHour);
    clocks.SetForm(TimeForm::TwelveHour);
    EXPECT_TRUE(told.empty());
    clocks.SetForm(TimeForm::TwentyFourHour);
    // The repeated call finds the form already set. Only the first of the two is told, so the list
    // below holds one entry.
    clocks.SetForm(TimeForm::TwentyFourHour);
    EXPECT_EQ(told, (std::vector<Told>{{ClockChange::TimeFormChanged, -1}}));
    EXPECT_EQ(clocks.Form(), TimeForm::TwentyFourHour);
}

TEST(ClockListListeners, ARemovedListenerIsNoLongerToldEvenDuringATelling)
{
    ClockList clocks;
    int nFirst = 0;
    int nSecond = 0;
    // Declared before the first listener, which captures it by reference: the second listener's id
    // is known only after both have been added.
    int nSecondId = 0;
    // Runs first and removes the listener that is due next in the same telling. The list must
    // therefore check for removed listeners while it walks them and survive a change to its own
    // listener list in the middle.
    const int nFirstId = clocks.AddListener([&](ClockChange, int) {
        ++nFirst;
        clocks.RemoveListener(nSecondId);
    });
    nSecondId = clocks.AddListener([&](ClockChange, int) { ++nSecond; });
    // One telling in which the first listener is called and the second, though present when the
    // telling began, no longer is.
    clocks.Append(MakeNewClock("Oslo", "Norway", WestOffset{}));
    EXPECT_EQ(nFirst, 1);
    EXPECT_EQ(nSecond, 0);
    // With both listeners gone, the next Append changes no counter. Removing the first one here is
    // an ordinary removal, outside of any telling.
    clocks.RemoveListener(nFirstId);
    clocks.Append(MakeNewClock("Lima", "Peru", WestOffset{}));
    EXPECT_EQ(nFirst, 1);
}

// A saved list of four clocks (Paris the base) against a city database that knows them all.
class ClockListLoad : public TempWorkDirTest {
protected:
    // Writes both files before each test. A test whose rows spoil the files may also call it again
    // to get them back.
    void SetUp() override
    {
        // The city file is the records' memory laid end to end, with no header, so the position of
        // a city is its index times sizeof(CityRecord).
        std::string cities;
        for (const CityRecord& rec :
             {MakeTestCity("Paris", "France", 1, 0, true), MakeTestCity("Tokyo", "Japan", 9, 0, true),
              MakeTestCity("Lima", "Peru", 5), MakeTestCity("Oslo", "Norway", 1, 0, true)})
            cities.append(reinterpret_cast<const char*>(&rec), sizeof rec);
        ASSERT_TRUE(WriteFileAtomically(Folder().CityFile(), cities));
        CClock paris = MakeNewClock("Paris", "France", WestOffset{-1, 0});
        paris.bBase = true;
        // Kept in memory as well as written, so that a test can compare the file byte for byte
        // afterwards or cut single records out of it.
        m_clockImage = ClockFileImage({paris, MakeNewClock("Tokyo", "Japan", WestOffset{-9, 0}),
                                       MakeNewClock("Lima", "Peru", WestOffset{5, 0}),
                                       MakeNewClock("Oslo", "Norway", WestOffset{-1, 0})});
        ASSERT_TRUE(WriteFileAtomically(Folder().ClockFile(), m_clockImage));
    }
    // Loads at a winter date with an empty window callback, since these tests look at the list and
    // the result and not at opened windows.
    ClockList::LoadResult Load(ClockList& clocks)
    {
        return clocks.LoadOpenClocks(CLocalTime::FromFields(1995, 1, 14, 10, 0, 0), {}, Folder().ClockFile(),
                                     Folder().CityFile());
    }

    std::string m_clockImage;
};

// The clock file read in part (the system's error, or a read that ends early, at any record or
// inside one): the clocks before the failure are loaded, the failure names the file and the
// reason, and no save of the list ever writes over the file, whatever the run changed.
TEST_F(ClockListLoad, AClockFileReadInPartLoadsTheClocksBeforeItAndIsKept)
{
    const std::vector<std::string> kCities = {"Paris", "Tokyo", "Lima", "Oslo"};
    constexpr std::int64_t kRecord = sizeof(ClockRecord);
    // EIO makes the read fail with a system error; 0 stands for a read that ends early without
    // one. Both have to count as a failure, or a shortened read would pass for a shorter list.
    for (const int nErrno : {EIO, 0}) {
        // The third position is two and a half records in, so it falls inside the third record.
        // The others stand exactly between records or at the start of the file.
        for (const std::int64_t nAt : {std::int64_t{0}, kRecord, kRecord * 5 / 2, 3 * kRecord}) {
            const std::string where = "errno " + std::to_string(nErrno) + " from byte " + std::to_string(nAt);
            ClockList clocks;
            ClockList::LoadResult loaded;
            {
                // Lives only in this block. The faults must be over before the comparison below
                // reads the clock file whole.
                const ReadFaults faults(kClockFileName, nAt, nErrno);
                loaded = Load(clocks);
                // Shows that the load really ran into the fault; otherwise the expectations below
                // would be about an undisturbed read.
                EXPECT_GT(faults.Failed(), 0) << where;
            }
            // A file read in part counts as opened and cut, not as failed: bClockFileFailed is for
            // a clock file that gave nothing to load. The reason for the cut is still in
            // loaded.clockFile, which converts to false.
            EXPECT_TRUE(loaded.bClockFileOpened) << where;
            EXPECT_TRUE(loaded.bClockFileCut) << where;
            EXPECT_FALSE(loaded.bClockFileFailed) << where;
            EXPECT_FALSE(loaded.bCityFileFailed) << where;
            EXPECT_FALSE(loaded.bCityFileUnusable) << where;
            EXPECT_FALSE(loaded.clockFile) << where;
            EXPECT_EQ(loaded.clockFile.File(), Folder().ClockFile()) << where;
            EXPECT_EQ(loaded.clockFile.ErrorNumber(), nErrno) << where;
            EXPECT_EQ(loaded.clockFile.Operation(), "read") << where;
            // Integer division drops the record that was only half read: from two and a half
            // records, 2 clocks remain.
            const int nWhole = static_cast<int>(nAt / kRecord);
            EXPECT_EQ(loaded.nOpened, nWhole) << where;
            // Fatal on a mismatch, because the loop below reads the clocks by index.
            ASSERT_EQ(clocks.Count(), nWhole) << where;
            for (int i = 0; i < nWhole; ++i)
                EXPECT_EQ(clocks.At(i).strCity, kCities[static_cast<std::size_t>(i)]) << where;
            // Paris is the first record, so one whole record is enough to have the base clock at
            // 0. With none read there is no base and the search gives -1.
            EXPECT_EQ(clocks.FindBaseClock(), nWhole > 0 ? 0 : -1) << where;
            EXPECT_TRUE(clocks.KeepsClockFile()) << where;

            // The run goes on: a clock closed, one renamed, one opened. None of it is saved.
            if (nWhole > 1)
                clocks.CloseClock(1);
            // The size checks keep the calls to indexes that exist: a fault from byte 0 leaves the
            // list empty.
            if (nWhole > 0)
                clocks.RenameClock(0, "Home", true);
            clocks.Append(MakeNewClock("Cairo", "Egypt", WestOffset{-2, 0}));
            const ClockList::SaveResult saved = clocks.SaveOpenClocks(Folder().ClockFile());
            EXPECT_EQ(saved.status, ClockList::SaveResult::Status::Kept) << where;
            EXPECT_EQ(fixture::FileBytes(Folder().ClockFile()), m_clockImage) << where;
        }
    }
}

// The city database read in part: clocks whose cities stood past the failure would be dropped as
// gone, so none is loaded and the clock file is kept.
TEST_F(ClockListLoad, ACityDatabaseReadInPartLoadsNoClockAndKeepsTheClockFile)
{
    for (const int nErrno : {EIO, 0}) {
        // The second position lies behind Paris, Tokyo and Lima, so only Oslo is lost. Even then
        // not one clock is loaded, although three cities could have been found.
        for (const std::int64_t nAt : {std::int64_t{0}, std::int64_t{sizeof(CityRecord)} * 3}) {
            const std::string where = "errno " + std::to_string(nErrno) + " from byte " + std::to_string(nAt);
            ClockList clocks;
            ClockList::LoadResult loaded;
            {
                const ReadFaults faults(kCityFileName, nAt, nErrno);
                loaded = Load(clocks);
            }
            EXPECT_TRUE(loaded.bCityFileFailed) << where;
            EXPECT_EQ(loaded.cityFile.File(), Folder().CityFile()) << where;
            EXPECT_EQ(loaded.cityFile.Operation(), "read") << where;
            EXPECT_EQ(loaded.cityFile.ErrorNumber(), nErrno) << where;
            EXPECT_EQ(clocks.Count(), 0) << where;
            EXPECT_EQ(loaded.nOpened, 0) << where;
            // Kept comes back even though the list is empty. Writing an empty list here would wipe
            // out the four stored clocks.
            EXPECT_EQ(clocks.SaveOpenClocks(Folder().ClockFile()).status, ClockList::SaveResult::Status::Kept) << where;
            EXPECT_EQ(fixture::FileBytes(Folder().ClockFile()), m_clockImage) << where;
        }
    }
}

// A whole read loads every clock and the save writes the file anew.
TEST_F(ClockListLoad, AWholeReadLoadsEveryClockAndSaves)
{
    ClockList clocks;
    const ClockList::LoadResult loaded = Load(clocks);
    EXPECT_FALSE(loaded.bClockFileCut);
    EXPECT_TRUE(loaded.clockFile) << loaded.clockFile.Message();
    EXPECT_EQ(loaded.nOpened, 4);
    EXPECT_FALSE(clocks.KeepsClockFile());
    // Tokyo is not the base, so closing it takes its record out of the next save: three of the
    // four remain.
    clocks.CloseClock(1);
    EXPECT_EQ(clocks.SaveOpenClocks(Folder().ClockFile()).status, ClockList::SaveResult::Status::Saved);
    EXPECT_EQ(fixture::FileBytes(Folder().ClockFile()).size(), 3 * sizeof(ClockRecord));
}

// A city database without some of the stored cities: those clocks are not opened, but their records
// stay in the clock file byte for byte, after the loaded clocks and in their order, through every
// save; once the database knows the cities again, they open.
TEST_F(ClockListLoad, ClocksWhoseCitiesAreMissingAreKeptByteForByte)
{
    struct Row {
        const char* pSituation;
        std::vector<int> missing;  // of Paris (the base), Tokyo, Lima, Oslo
    };
    const std::vector<std::string> kCities = {"Paris", "Tokyo", "Lima", "Oslo"};
    // Runs parallel to kCities and to the records of m_clockImage: the same index means the same
    // city in all three.
    const std::vector<CityRecord> kRecords = {
        MakeTestCity("Paris", "France", 1, 0, true), MakeTestCity("Tokyo", "Japan", 9, 0, true),
        MakeTestCity("Lima", "Peru", 5), MakeTestCity("Oslo", "Norway", 1, 0, true)};
    for (const Row& row : {Row{"two other clocks", {1, 3}}, Row{"the base clock and another", {0, 2}}}) {
        SCOPED_TRACE(row.pSituation);
        // The previous row ended with a saved file that has a renamed clock and another order, so
        // each row puts the first image back.
        ASSERT_TRUE(WriteFileAtomically(Folder().ClockFile(), m_clockImage));
        std::string cities;
        std::string keptBytes;
        std::vector<std::string> keptTitles;
        for (int i = 0; i < 4; ++i) {
            const bool bMissing = std::find(row.missing.begin(), row.missing.end(), i) != row.missing.end();
            if (bMissing) {
                // Record i starts at i * sizeof(ClockRecord). The bytes are gathered in file
                // order, which is also the order in which the saves must keep them.
                keptBytes +=
                    m_clockImage.substr(static_cast<std::size_t>(i) * sizeof(ClockRecord), sizeof(ClockRecord));
                keptTitles.push_back(kCities[static_cast<std::size_t>(i)]);
            } else {
                cities.append(reinterpret_cast<const char*>(&kRecords[static_cast<std::size_t>(i)]),
                              sizeof(CityRecord));
            }
        }
        ASSERT_TRUE(WriteFileAtomically(Folder().CityFile(), cities));

        // The second round loads what the first one saved, where the kept records already stand at
        // the end. It shows that they survive being read and written again.
        for (int nRound = 0; nRound < 2; ++nRound) {
            ClockList clocks;
            const ClockList::LoadResult loaded = Load(clocks);
            EXPECT_EQ(loaded.nOpened, 2);
            EXPECT_EQ(loaded.nDropped, 2);
            ASSERT_EQ(loaded.droppedClocks.size(), 2U);
            // rfind with position 0 can match only at the start, so this is a prefix test: a
            // dropped title such as "Tokyo, Japan" must begin with the city's name.
            for (std::size_t i = 0; i < 2; ++i)
                EXPECT_EQ(loaded.droppedClocks[i].rfind(keptTitles[i], 0), 0U) << loaded.droppedClocks[i];
            EXPECT_FALSE(clocks.KeepsClockFile());
            // Changes one of the loaded clocks, so the save has something new to write while the
            // kept records must stay untouched.
            clocks.RenameClock(0, "Home", true);
            ASSERT_EQ(clocks.SaveOpenClocks(Folder().ClockFile()).status, ClockList::SaveResult::Status::Saved);
            const std::string saved = fixture::FileBytes(Folder().ClockFile());
            ASSERT_EQ(saved.size(), 4 * sizeof(ClockRecord));
            // The two loaded clocks fill the first two records and the kept ones follow. When
            // Paris is among them it still has its base flag, because no loaded clock is the base
            // in that row.
            EXPECT_EQ(saved.substr(2 * sizeof(ClockRecord)), keptBytes) << "round " << nRound;
        }

        std::string all;
        for (const CityRecord& rec : kRecords)
            all.append(reinterpret_cast<const char*>(&rec), sizeof rec);
        ASSERT_TRUE(WriteFileAtomically(Folder().CityFile(), all));
        ClockList mended;
        EXPECT_EQ(Load(mended).nOpened, 4);
        // Compared by search, since Paris may have moved from the first record to a later one
        // through the saves.
        EXPECT_EQ(mended.FindBaseClock(), mended.FindOpenClock("Paris"));
    }
}

// A kept clock whose city has an open clock again is not written twice, and a kept base clock
// gives its flag up to the list's base clock: the next start takes the last flagged one.
TEST_F(ClockListLoad, AKeptClockGivesWayToTheOpenClocks)
{
    std::string cities;
    for (const CityRecord& rec : {MakeTestCity("Lima", "Peru", 5), MakeTestCity("Oslo", "Norway", 1, 0, true)})
        cities.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    ASSERT_TRUE(WriteFileAtomically(Folder().CityFile(), cities));
    ClockList clocks;
    ASSERT_EQ(Load(clocks).nDropped, 2);  // Paris (the base) and Tokyo
    clocks.SetBaseClock(clocks.FindOpenClock("Oslo"));
    // The kept record of Tokyo now has an open clock of the same city beside it, which must
    // replace it in the file.
    clocks.Append(MakeNewClock("Tokyo", "Japan", WestOffset{-9, 0}));
    // Expected are Oslo as the base, Lima and Tokyo in list order, then the kept Paris: four
    // records, not five.
    const std::string image = clocks.OpenClocksImage();
    ASSERT_EQ(image.size(), 4 * sizeof(ClockRecord));
    std::vector<CClock> saved;
    for (std::size_t i = 0; i < 4; ++i) {
        ClockRecord rec{};
        // Copied into a real record, since the bytes of a string need not be aligned for one.
        std::memcpy(&rec, image.data() + i * sizeof rec, sizeof rec);
        saved.push_back(DecodeClockRecord(rec));
    }
    EXPECT_EQ(saved[0].strCity, "Oslo");
    EXPECT_TRUE(saved[0].bBase);
    EXPECT_EQ(saved[3].strCity, "Paris");
    EXPECT_FALSE(saved[3].bBase);
    EXPECT_EQ(std::count_if(saved.begin(), saved.end(), [](const CClock& c) { return c.strCity == "Tokyo"; }), 1);
}

// A clock file or city database over its cap is refused unread, like a failed read: the failure
// names the file and the cap, nothing is loaded and the clock file is kept. Sparse files: the size
// is there without the bytes.
TEST_F(ClockListLoad, AFileOverItsCapIsRefusedAndTheClockFileKept)
{
    struct Row {
        const char* pSituation;
        bool bClockFile;
        std::uint64_t nSize;
        bool bRefused;
    };
    // The row exactly at the cap marks the border: that size is still read, and one byte more is
    // refused.
    for (const Row& row : {Row{"clock file at its cap", true, kMaxClockFileBytes, false},
                           Row{"clock file a byte over", true, kMaxClockFileBytes + 1, true},
                           Row{"clock file of a gigabyte", true, std::uint64_t{1} << 30, true},
                           Row{"city database a byte over", false, kMaxCityFileBytes + 1, true},
                           Row{"city database of a gigabyte", false, std::uint64_t{1} << 30, true}}) {
        SCOPED_TRACE(row.pSituation);
        // Writes both files anew, since the previous row left one of them stretched to a different
        // size.
        SetUp();
        const std::string path = row.bClockFile ? Folder().ClockFile() : Folder().CityFile();
        // truncate lengthens the file with a hole that reads as zero bytes, so even the gigabyte
        // takes hardly any disk space.
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(row.nSize)), 0);
        // Read only in the rows that stretch the city database. In the others the clock file
        // itself may be a gigabyte, too much to pull into memory for a comparison.
        const std::string before = row.bClockFile ? std::string() : fixture::FileBytes(Folder().ClockFile());
        ClockList clocks;
        const ClockList::LoadResult loaded = Load(clocks);
        const FileResult& failure = row.bClockFile ? loaded.clockFile : loaded.cityFile;
        EXPECT_EQ(row.bClockFile ? loaded.bClockFileFailed : loaded.bCityFileFailed, row.bRefused);
        // At the cap only the success of the read matters; the rest of the loop expects a refusal.
        if (!row.bRefused) {
            EXPECT_TRUE(failure) << failure.Message();
            continue;
        }
        const std::uint64_t nCap = row.bClockFile ? kMaxClockFileBytes : kMaxCityFileBytes;
        EXPECT_EQ(failure.File(), path);
        EXPECT_EQ(failure.Reason(), "larger than " + std::to_string(nCap) + " bytes");
        EXPECT_EQ(clocks.Count(), 0);
        EXPECT_EQ(clocks.SaveOpenClocks(Folder().ClockFile()).status, ClockList::SaveResult::Status::Kept);
        if (!row.bClockFile) {
            EXPECT_EQ(fixture::FileBytes(Folder().ClockFile()), before);
            // The windows that read the database whole and its editor refuse it the same way.
            EXPECT_EQ(ReadCities(path).read.Reason(), failure.Reason());
            EXPECT_TRUE(ReadCities(path).cities.empty());
            CityDatabase db(path);
            db.Open();
            EXPECT_EQ(db.ReadFailure().Reason(), failure.Reason());
            EXPECT_EQ(db.Count(), 0);
            // A database that was refused must not take new cities either: writing the list as it
            // stands would replace the whole file with a single city.
            EXPECT_FALSE(db.Add(DecodeCityRecord(MakeTestCity("Cairo", "Egypt", 2))).written);
        }
    }
}

}  // namespace
