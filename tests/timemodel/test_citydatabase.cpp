/*
 * Tests the conversion between city records and typed cities, then the database that stores them
 * in a file, and last the clock list that follows the database's changes. The conversion tests
 * compare whole record images, so a byte altered outside the edited field shows up. The database
 * tests put a file in place with a plain stream, open a CityDatabase on it, run operations and
 * compare the file, the database and the listeners' reports. The file has to be complete before
 * Open, which reads through its records and keeps the failure if one can't be read. From then on
 * that kept failure decides whether writes are accepted.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/readfaults.h"
#include "tests/support/testcity.h"
#include "tests/support/workdir.h"
#include "timemodel/citydatabase.h"
#include "timemodel/citydb.h"
#include "timemodel/clocklist.h"
#include "timemodel/fieldtext.h"

namespace {

// Daylight saving on relative dates, from the 2nd Sunday of March to the 1st Sunday of November.
CityRecord WithRule(CityRecord rec)
{
    // Months, weekdays and weeks count from 0 here: month 2 is March, month 10 is November,
    // weekday 0 is Sunday, and week 1 is the second one in the month.
    rec.nDstKind = DstRelativeDates;
    rec.nBeginAmPm = 0, rec.nBeginHour = 2, rec.nBeginWeekOrDay = 1, rec.nBeginWeekday = 0, rec.nBeginMonth = 2;
    rec.nEndAmPm = 0, rec.nEndHour = 2, rec.nEndWeekOrDay = 0, rec.nEndWeekday = 0, rec.nEndMonth = 10;
    rec.nDstHours = 1;
    return rec;
}

// A record as a file from elsewhere may hold it: bytes after each terminator, a side that is
// neither 0 nor 1, a kind and rule bytes the program never writes.
CityRecord OddRecord()
{
    CityRecord rec = WithRule(MakeTestCity("Quito", "Ecuador", 5, 0, false, "Tel 593"));
    // "Quito" takes bytes 0 to 4 and its terminator byte 5, so the filling starts at byte 6. One
    // byte earlier it would overwrite the terminator and lengthen the name itself.
    std::memset(rec.szCity + 6, 'x', sizeof rec.szCity - 6);
    // "Ecuador" has its terminator at byte 7; bytes 8 to 11 are filled and the ones after them
    // stay as they were, so the leftovers in a field needn't be uniform.
    std::memset(rec.szCountry + 8, 0x7F, 4);
    rec.szFacts[sizeof rec.szFacts - 1] = 'z';
    // The side -1 is the value on which the two ways of reading a record differ: DecodeCityRecord
    // gives bEast false for it, CityRuleOf gives true.
    rec.nEarlierLater = -1;
    rec.nBeginWeekday = 9;
    rec.nEndMonth = -1;
    return rec;
}

// The size is given explicitly because a record is full of NUL bytes; a string made from the
// pointer alone would end at the first one. Comparing two such strings also covers the bytes
// behind the terminators, which a comparison of the texts would miss.
std::string Bytes(const CityRecord& rec)
{
    return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
}

class CityDatabaseTest : public TempWorkDirTest {
protected:
    // The base class is constructed first, so its temporary folder is there when this path is
    // made. No file exists at the path until a test writes one.
    const std::string m_path = Folder().CityFile();

    // The names differ so that a test can tell which record stands at an index. Only Boston has a
    // daylight-saving rule and the west side; the other two lie east, which the clock list shows
    // as negative offsets.
    std::vector<CityRecord> Three() const
    {
        return {MakeTestCity("Avila", "Spain", 1, 0, true, "Tel 34"), WithRule(MakeTestCity("Boston", "USA", 5)),
                MakeTestCity("Cairo", "Egypt", 2, 0, true)};
    }
    // Replaces the whole file without going through the database. The stream closes on return, so
    // the bytes are in the file before a test opens it.
    void Write(const std::vector<CityRecord>& recs) const
    {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        for (const CityRecord& rec : recs)
            out << Bytes(rec);
    }
    std::string FileImage() const { return fixture::FileBytes(m_path); }
    // The file is its records one after another, with no header and nothing between them, so the
    // expected content is the records' images joined in order.
    static std::string Image(const std::vector<CityRecord>& recs)
    {
        std::string image;
        for (const CityRecord& rec : recs)
            image += Bytes(rec);
        return image;
    }
};

// -- The codec ------------------------------------------------------------------------------------

TEST(CityCodec, AnUnchangedCityIsItsRecordByteForByte)
{
    // The odd record is the demanding case. Its texts end at their terminators once they are
    // strings, so the city must also carry the bytes behind them for the encoder to give them
    // back.
    for (const CityRecord& rec : {OddRecord(), MakeEmptyCityRecord(), WithRule(MakeTestCity("Lima", "Peru", 5))}) {
        const CityInfo city = DecodeCityRecord(rec);
        EXPECT_EQ(Bytes(EncodeCityRecord(city)), Bytes(rec));
    }
}

TEST(CityCodec, ReadsTheFieldsAsTypedValues)
{
    // Decoding passes rule numbers on unchecked: the weekday 9 and the month -1 arrive as they are
    // stored. The bytes behind the terminators don't show in the strings.
    const CityInfo city = DecodeCityRecord(OddRecord());
    EXPECT_EQ(city.strName, "Quito");
    EXPECT_EQ(city.strCountry, "Ecuador");
    EXPECT_EQ(city.strFacts, "Tel 593");
    EXPECT_EQ(city.offset, (CityOffset{5, 0, false}));
    EXPECT_EQ(city.rule.kind, DstRelativeDates);
    EXPECT_EQ(city.rule.begin, (DaylightPoint{2, 0, 1, 9, 2}));
    EXPECT_EQ(city.rule.end, (DaylightPoint{2, 0, 0, 0, -1}));
    EXPECT_EQ(city.rule.nHours, 1);
    CityRecord facts = OddRecord();
    // The names are split at the comma and end with their line, so "Tel 593" on the next line is
    // not among them.
    SetFieldText(facts.szFacts, "Also known as: San Francisco de Quito, Kitu\r\nTel 593");
    EXPECT_EQ(DecodeCityRecord(facts).OtherNames(), (std::vector<std::string>{"San Francisco de Quito", "Kitu"}));
}

// The view the offsets and the rule fitting work on reads the side as the offsets are computed
// (any byte but 0 is later than Universal Time), and writes back only what it changed.
TEST(CityCodec, TheRuleViewReadsAndWritesOnlyTheRuleFields)
{
    const CityRecord rec = OddRecord();
    CityRule rule = CityRuleOf(rec);
    // The same record decodes to bEast false as a CityInfo; here the side byte -1 counts as later
    // than Universal Time.
    EXPECT_EQ(rule.offset, (CityOffset{5, 0, true}));
    EXPECT_EQ(rule.rule, DecodeCityRecord(rec).rule);
    EXPECT_EQ(CityNameView(rec), "Quito");
    // The side was read as true from the byte -1 and is written back unchanged as -1, not as 1.
    // Only when bEast is set to false below does the byte become 0.
    EXPECT_EQ(Bytes(EncodeCityRule(rule, rec)), Bytes(rec));
    rule.offset.bEast = false;
    EXPECT_EQ(EncodeCityRule(rule, rec).nEarlierLater, 0);

    // An empty record and a default rule stand for each other in both directions, so encoding a
    // default rule without a record to start from gives exactly the empty record.
    EXPECT_EQ(CityRuleOf(MakeEmptyCityRecord()), CityRule{});
    EXPECT_EQ(Bytes(EncodeCityRule(CityRule{})), Bytes(MakeEmptyCityRecord()));

    // Lima and Bern differ in offset, rule, name and facts, so a copy that took too much or too
    // little would show. Bern must end up with Lima's 5:30 and daylight saving but its own name
    // and telephone line.
    const CityRecord lima = WithRule(MakeTestCity("Lima", "Peru", 5, 30, true, "Tel 51"));
    const CityRecord bern = MakeTestCity("Bern", "Schweiz", 1, 0, true, "Tel 41");
    CityRecord copied = bern;
    CopyCityRule(copied, lima);
    EXPECT_EQ(CityName(copied), "Bern");
    EXPECT_EQ(CityFacts(copied), "Tel 41");
    EXPECT_EQ(CityRuleOf(copied), CityRuleOf(lima));
    // Copying a rule and encoding it onto the other record are two routes to one result, and must
    // agree to the byte.
    EXPECT_EQ(Bytes(EncodeCityRule(CityRuleOf(lima), bern)), Bytes(copied));
}

// One edit of the typed city changes only its own field's bytes.
struct FieldEdit {
    // Also becomes the test's name, once its blanks and hyphens are replaced.
    const char* pSituation;
    // A plain function pointer, so the lambdas in the table can't capture anything; each sets
    // constants on the city it is given.
    void (*edit)(CityInfo&);
    std::size_t nOffset;  // the bytes that may change
    std::size_t nSize;
};

class CityCodecEdit : public testing::TestWithParam<FieldEdit> {};

// Decodes the odd record, applies one edit, encodes it again and compares three stretches of the
// image: before, inside and after the field. For the name, at offset 0 with 26 bytes, the first
// stretch is empty and the other 351 bytes must be equal.
TEST_P(CityCodecEdit, WritesOnlyTheEditedField)
{
    const FieldEdit& e = GetParam();
    const CityRecord rec = OddRecord();
    CityInfo city = DecodeCityRecord(rec);
    e.edit(city);
    const CityRecord written = EncodeCityRecord(city);
    const std::string before = Bytes(rec);
    const std::string after = Bytes(written);
    // Guards the table as well as the encoder: a row whose edit set the value already stored would
    // leave the field equal and fail here.
    EXPECT_NE(before.substr(e.nOffset, e.nSize), after.substr(e.nOffset, e.nSize));
    EXPECT_EQ(before.substr(0, e.nOffset), after.substr(0, e.nOffset));
    EXPECT_EQ(before.substr(e.nOffset + e.nSize), after.substr(e.nOffset + e.nSize));
    // And reads back as edited.
    const CityInfo reread = DecodeCityRecord(written);
    EXPECT_TRUE(reread.SameValues(city));
}

// The new values are chosen against OddRecord: the side goes from false to true, the begin weekday
// from 9 to 3, the hours from 5 to 6. The sizes of the texts are those of the whole arrays,
// terminator included.
INSTANTIATE_TEST_SUITE_P(
    Fields, CityCodecEdit,
    testing::Values(
        FieldEdit{"name", [](CityInfo& c) { c.strName = "Guayaquil"; }, offsetof(CityRecord, szCity), 26},
        FieldEdit{"country", [](CityInfo& c) { c.strCountry = "Ecuador!"; }, offsetof(CityRecord, szCountry), 36},
        FieldEdit{"facts", [](CityInfo& c) { c.strFacts = "Tel 593 2"; }, offsetof(CityRecord, szFacts), 300},
        FieldEdit{"zone hours", [](CityInfo& c) { c.offset.nHours = 6; }, offsetof(CityRecord, nZoneHours), 1},
        FieldEdit{"side", [](CityInfo& c) { c.offset.bEast = true; }, offsetof(CityRecord, nEarlierLater), 1},
        FieldEdit{"kind", [](CityInfo& c) { c.rule.kind = DstSpecificDates; }, offsetof(CityRecord, nDstKind), 1},
        FieldEdit{"begin weekday", [](CityInfo& c) { c.rule.begin.nWeekday = 3; }, offsetof(CityRecord, nBeginWeekday),
                  1},
        FieldEdit{"end month to none", [](CityInfo& c) { c.rule.end.nMonth = 10; }, offsetof(CityRecord, nEndMonth), 1},
        FieldEdit{"daylight-saving hours", [](CityInfo& c) { c.rule.nHours = 2; }, offsetof(CityRecord, nDstHours), 1}),
    [](const testing::TestParamInfo<FieldEdit>& param) {
        // The test framework accepts only letters, digits and underscores in a parameter's name,
        // so "zone hours" becomes "zone_hours".
        std::string name = param.param.pSituation;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// -- The database's operations --------------------------------------------------------------------

// What a listener heard, one line per change.
std::string Describe(const CityChange& change)
{
    // Indexed by the numeric value of the change's kind, so the words must stay in the order of
    // the enumerators.
    static const char* const kKinds[] = {"changed", "added", "removed", "renamed"};
    return std::string(kKinds[static_cast<int>(change.kind)]) + " " + std::to_string(change.nIndex) + " '" +
        change.strOldName + "' -> '" + change.strNewName + "' " + change.city.strCountry;
}

// One operation with everything that should follow from it: the changes told, in order, and the
// city names left in the file, in record order.
struct Operation {
    const char* pSituation;
    // Runs the operation on the database opened on Three(); returns its result.
    FileResult (*run)(CityDatabase& db);
    std::vector<std::string> heard;
    std::vector<std::string> fileCities;  // the names in the file afterwards
};

class CityDatabaseOperation : public CityDatabaseTest, public testing::WithParamInterface<Operation> {};

// Runs one operation on the three cities and checks it from three sides: what the listener heard,
// what a separate reading of the file finds, and what the database itself returns afterwards.
TEST_P(CityDatabaseOperation, WritesTheFileAndTellsTheChange)
{
    const Operation& op = GetParam();
    Write(Three());
    CityDatabase db(m_path);
    db.Open();
    std::vector<std::string> heard;
    // The listener joins before the operation, and its list is compared whole, so a change told
    // twice or not at all fails the test.
    db.AddListener([&heard](const CityChange& change) { heard.push_back(Describe(change)); });
    const FileResult result = op.run(db);
    EXPECT_TRUE(result.Ok()) << result.Message();
    EXPECT_EQ(heard, op.heard);
    std::vector<std::string> names;
    // Reads the file by its path and not through the database, so a change held only in memory
    // would be noticed.
    for (const CityRecord& rec : ReadCityRecords(m_path).records)
        names.push_back(CityName(rec));
    EXPECT_EQ(names, op.fileCities);
    // The database reads as the file does.
    ASSERT_EQ(db.Count(), static_cast<std::int64_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(db.Read(static_cast<std::int64_t>(i)).city.strName, names[i]);
    // The index just past the last record is an ordinary end, not a failure; callers can read on
    // until AtEnd.
    EXPECT_TRUE(db.Read(db.Count()).read.AtEnd());
}

// A Modify with the same name is told as changed, even if no value differs, and one with a new
// name as renamed. Deleting the first city moves the last one into its place, so Avila, Boston,
// Cairo becomes Cairo, Boston; deleting the last just shortens the list. An added city has no old
// name and a removed one no new name, but the removed city's country is still told.
INSTANTIATE_TEST_SUITE_P(Operations, CityDatabaseOperation,
                         testing::Values(Operation{"a country changed",
                                                   [](CityDatabase& db) {
                                                       CityInfo city = db.Read(1).city;
                                                       city.strCountry = "United States";
                                                       return db.Modify(1, city);
                                                   },
                                                   {"changed 1 'Boston' -> 'Boston' United States"},
                                                   {"Avila", "Boston", "Cairo"}},
                                         Operation{"a city renamed",
                                                   [](CityDatabase& db) {
                                                       CityInfo city = db.Read(0).city;
                                                       city.strName = "Toledo";
                                                       return db.Modify(0, city);
                                                   },
                                                   {"renamed 0 'Avila' -> 'Toledo' Spain"},
                                                   {"Toledo", "Boston", "Cairo"}},
                                         Operation{"a city added",
                                                   [](CityDatabase& db) {
                                                       CityInfo city = MakeNewCity();
                                                       city.strName = "Dakar";
                                                       city.strCountry = "Senegal";
                                                       const CityDatabase::Added added = db.Add(city);
                                                       // The index of a new city is the number of cities
                                                       // before it, here 3.
                                                       EXPECT_EQ(added.nIndex, 3);
                                                       return added.written;
                                                   },
                                                   {"added 3 '' -> 'Dakar' Senegal"},
                                                   {"Avila", "Boston", "Cairo", "Dakar"}},
                                         Operation{"the first city deleted",
                                                   [](CityDatabase& db) { return db.Delete(0).written; },
                                                   {"removed 0 'Avila' -> '' Spain"},
                                                   {"Cairo", "Boston"}},
                                         Operation{"the last city deleted",
                                                   [](CityDatabase& db) { return db.Delete(2).written; },
                                                   {"removed 2 'Cairo' -> '' Egypt"},
                                                   {"Avila", "Boston"}},
                                         Operation{"an unchanged city saved",
                                                   [](CityDatabase& db) { return db.Modify(2, db.Read(2).city); },
                                                   {"changed 2 'Cairo' -> 'Cairo' Egypt"},
                                                   {"Avila", "Boston", "Cairo"}}),
                         [](const testing::TestParamInfo<Operation>& param) {
                             std::string name = param.param.pSituation;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(CityDatabaseTest, AnEditKeepsEveryUntouchedByteOfTheFile)
{
    // A trailing piece stays too: only the edited field's bytes differ afterwards.
    const std::vector<CityRecord> recs = {OddRecord(), MakeTestCity("Bern", "Schweiz", 1, 0, true)};
    // Only the odd record is edited. Bern behind it and the loose bytes at the end show whether a
    // write reaches past its own record.
    Write(recs);
    {
        std::ofstream out(m_path, std::ios::binary | std::ios::app);
        out << "piece";
    }
    CityDatabase db(m_path);
    db.Open();
    CityInfo city = db.Read(0).city;
    // Saving a city without an edit must leave the file's bytes as they were, including the -1
    // side and the filling behind the texts.
    ASSERT_TRUE(db.Modify(0, city).Ok());
    EXPECT_EQ(FileImage(), Image(recs) + "piece");
    // The second save changes a single byte, the begin month from 2 to 3; the expected image is
    // built by the same change on a fresh odd record.
    city.rule.begin.nMonth = 3;
    ASSERT_TRUE(db.Modify(0, city).Ok());
    CityRecord expected = OddRecord();
    expected.nBeginMonth = 3;
    EXPECT_EQ(FileImage(), Image({expected, recs[1]}) + "piece");
}

TEST_F(CityDatabaseTest, AMissingFileIsMadeByTheFirstAdd)
{
    CityDatabase db(m_path);
    db.Open();
    // A missing file is a state of its own and not a read failure, which is why Add may still
    // create it while a file with a failed read refuses every write.
    EXPECT_TRUE(db.Missing());
    EXPECT_TRUE(db.ReadFailure().Ok());
    EXPECT_EQ(db.Count(), 0);
    EXPECT_TRUE(db.Read(0).read.AtEnd());
    EXPECT_FALSE(std::filesystem::exists(m_path));
    // Modify and Delete have no record to work on and must fail without creating an empty file on
    // the way.
    EXPECT_FALSE(db.Modify(0, MakeNewCity()).Ok());
    EXPECT_FALSE(db.Delete(0).written.Ok());
    EXPECT_FALSE(std::filesystem::exists(m_path));
    CityInfo city = MakeNewCity();
    city.strName = "Oslo";
    const CityDatabase::Added added = db.Add(city);
    ASSERT_TRUE(added.written.Ok()) << added.written.Message();
    EXPECT_EQ(added.nIndex, 0);
    // The new file holds just this one record, with no header in front of it.
    EXPECT_EQ(FileImage(), Bytes(EncodeCityRecord(city)));
    city.strName = "Bergen";
    EXPECT_EQ(db.Add(city).nIndex, 1);
    EXPECT_EQ(db.Count(), 2);
}

TEST_F(CityDatabaseTest, AFileThatCanOnlyBeReadIsBrowsedNotWritten)
{
    // With root's rights the write would succeed and the refusal could not be seen, so the test is
    // skipped.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes whatever the permission bits say";
    Write(Three());
    ASSERT_EQ(::chmod(m_path.c_str(), 0444), 0);
    const std::string before = FileImage();
    CityDatabase db(m_path);
    db.Open();
    // Reading works in full although opening for writing failed; the failure is kept apart, in
    // OpenFailure.
    EXPECT_EQ(db.Count(), 3);
    EXPECT_FALSE(db.OpenFailure().Ok());
    const FileResult refused = db.Modify(0, db.Read(0).city);
    EXPECT_FALSE(refused.Ok());
    // The refusal carries the system's reason, so a message to the user can name the missing
    // permission.
    EXPECT_EQ(refused.ErrorNumber(), EACCES);
    EXPECT_FALSE(db.Add(MakeNewCity()).written.Ok());
    EXPECT_FALSE(db.Delete(0).written.Ok());
    EXPECT_EQ(FileImage(), before);
}

// -- The clock list follows the database --------------------------------------------------------

TEST_F(CityDatabaseTest, TheClockListFollowsWhatChanged)
{
    Write(Three());
    CityDatabase db(m_path);
    db.Open();
    ClockList clocks;
    // The day on which the followed offsets are worked out. The cities edited here have no
    // daylight saving, so their clocks get the plain standard offset.
    const CLocalTime now = CLocalTime::FromFields(1995, 1, 10, 12);
    // Two clocks of Avila, the earlier closed; Cairo is the base.
    const int nOldAvila = clocks.Append(MakeNewClock("Avila", "Spain", WestOffset{-1, 0}));
    // Closing the clock leaves it in the list at its index, so the list now holds two clocks with
    // the same city name.
    clocks.CloseClock(nOldAvila);
    const int nAvila = clocks.Append(MakeNewClock("Avila", "Spain", WestOffset{-1, 0}));
    const int nCairo = clocks.Append(MakeNewClock("Cairo", "Egypt", WestOffset{-2, 0}));
    clocks.SetBaseClock(nCairo);
    // The clock list isn't tied to the database by itself; this listener passes each change on.
    // The list's own listener is added after the set-up, so told starts without the appended
    // clocks.
    db.AddListener([&](const CityChange& change) { clocks.FollowCityChange(change, now); });
    std::vector<std::pair<ClockChange, int>> told;
    clocks.AddListener([&told](ClockChange change, int nClock) { told.emplace_back(change, nClock); });

    // A new offset moves the latest clock of the city only.
    CityInfo avila = db.Read(0).city;
    // The city stores 3 hours on the east side, while a clock counts hours to the west, so the
    // clock's offset becomes -3.
    avila.offset.nHours = 3;
    ASSERT_TRUE(db.Modify(0, avila).Ok());
    EXPECT_EQ(clocks.At(nAvila).offset, (WestOffset{-3, 0}));
    EXPECT_EQ(clocks.At(nOldAvila).offset, (WestOffset{-1, 0}));
    EXPECT_EQ(told, (std::vector<std::pair<ClockChange, int>>{{ClockChange::OffsetsChanged, nAvila}}));

    // The base city's offset moves the base offset.
    told.clear();
    CityInfo cairo = db.Read(2).city;
    cairo.offset.nHours = 4;
    ASSERT_TRUE(db.Modify(2, cairo).Ok());
    EXPECT_EQ(clocks.BaseOffset(), (WestOffset{-4, 0}));

    // A renamed city's clocks keep their name and offsets.
    told.clear();
    avila.strName = "Toledo";
    // The offset changes together with the name, from 3 to 5 hours, to show that a rename passes
    // on neither: the clock stays at -3 under the name Avila.
    avila.offset.nHours = 5;
    ASSERT_TRUE(db.Modify(0, avila).Ok());
    EXPECT_EQ(clocks.At(nAvila).strCity, "Avila");
    EXPECT_EQ(clocks.At(nAvila).offset, (WestOffset{-3, 0}));
    EXPECT_TRUE(told.empty());

    // A removed city's clocks are no longer open; the others are.
    ASSERT_TRUE(db.Delete(2).written.Ok());
    // The clock is still in the list and can be read by its index; only its open state changed.
    // Avila's clock stays open although the city it was made for now has another name in the file.
    EXPECT_FALSE(clocks.At(nCairo).bOpen);
    EXPECT_TRUE(clocks.At(nAvila).bOpen);
    // Adding tells the clocks nothing.
    told.clear();
    ASSERT_TRUE(db.Add(avila).written.Ok());
    EXPECT_TRUE(told.empty());
}

// -- Read failures --------------------------------------------------------------------------------

struct ReadFailureCase {
    const char* pSituation;
    int nErrno;  // 0: the read comes back short before the file's end
};

class CityDatabaseReadFailure : public CityDatabaseTest, public testing::WithParamInterface<ReadFailureCase> {};

// Lets the read fail at record 0, 1 and 2 in turn while the database opens. What was read before
// the failure stays usable, but no write is accepted, since the database doesn't know what the
// rest of the file holds.
TEST_P(CityDatabaseReadFailure, AtEveryRecordRefusesEveryWriteAndLeavesTheFile)
{
    Write(Three());
    const std::string before = FileImage();
    for (std::int64_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("the read fails at record " + std::to_string(k));
        CityDatabase db(m_path);
        {
            // The failing position is the first byte of record k, that is byte 0, 377 or 754. The
            // faults cover Open alone, so the refusals further down come from the failure the
            // database kept and not from a new one.
            const ReadFaults faults(kCityFileName, k * static_cast<std::int64_t>(sizeof(CityRecord)),
                                    GetParam().nErrno);
            db.Open();
            // Proves that the fault was really met; without it the test could pass on a file that
            // was read whole.
            EXPECT_GT(faults.Failed(), 0);
        }
        int nHeard = 0;
        db.AddListener([&nHeard](const CityChange&) { ++nHeard; });
        // The cities before the failure are there; the failure stands where the next would.
        EXPECT_EQ(db.Count(), k);
        ASSERT_FALSE(db.ReadFailure().Ok());
        EXPECT_EQ(db.ReadFailure().File(), m_path);
        const CityRead next = db.Read(k);
        ASSERT_TRUE(next.read.Failed());
        EXPECT_EQ(next.read.Failure().File(), m_path);
        // Past the failure there is no end to report either: whether more cities follow is
        // unknown, so a reader must not take the list as complete.
        EXPECT_FALSE(db.Read(k + 1).read.AtEnd());

        // Every write is refused with the read's failure, whatever it would have touched.
        CityInfo city = MakeNewCity();
        city.strName = "Dakar";
        const CityDatabase::Added added = db.Add(city);
        EXPECT_FALSE(added.written.Ok());
        EXPECT_EQ(added.written.File(), m_path);
        EXPECT_EQ(added.nIndex, -1);
        // With the failure at record 0 no city was read, so there is nothing to modify or delete.
        if (k > 0) {
            EXPECT_EQ(db.Modify(0, db.Read(0).city).Message(), db.ReadFailure().Message());
            EXPECT_FALSE(db.Delete(0).written.Ok());
        }
        // A refused write must not be told as a change, or listeners such as the clock list would
        // follow something that isn't in the file.
        EXPECT_EQ(nHeard, 0);
        EXPECT_EQ(FileImage(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(ReadFailures, CityDatabaseReadFailure,
                         testing::Values(ReadFailureCase{"an input/output error", EIO},
                                         ReadFailureCase{"a short read", 0}),
                         [](const testing::TestParamInfo<ReadFailureCase>& param) {
                             return param.param.nErrno == 0 ? std::string("ShortRead") : std::string("IoError");
                         });

TEST_F(CityDatabaseTest, ReadCitiesTellsAFailedReadFromAShortFile)
{
    Write(Three());
    {
        std::ofstream out(m_path, std::ios::binary | std::ios::app);
        out << "a piece shorter than a record";
    }
    // Bytes at the end that don't fill a record are left out and the read still counts as
    // complete.
    const CitiesRead whole = ReadCities(m_path);
    EXPECT_TRUE(whole.read.Ok());
    EXPECT_EQ(whole.cities.size(), 3U);
    // Byte 377 + 10 lies inside the second record, so the first city was read whole and is
    // returned together with the failure; the half-read one is not.
    const ReadFaults faults(kCityFileName, static_cast<std::int64_t>(sizeof(CityRecord)) + 10, EIO);
    const CitiesRead cut = ReadCities(m_path);
    EXPECT_FALSE(cut.read.Ok());
    EXPECT_EQ(cut.read.ErrorNumber(), EIO);
    ASSERT_EQ(cut.cities.size(), 1U);
    EXPECT_EQ(cut.cities[0].strName, "Avila");
    // Here a missing file does count as a failed read, unlike in CityDatabase, which reports it
    // through Missing.
    const CitiesRead missing = ReadCities(File("nothing.dat"));
    EXPECT_EQ(missing.read.ErrorNumber(), ENOENT);
}

}  // namespace
