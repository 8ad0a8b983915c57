/*
 * Tests the functions that work directly on the city file: lookup, reading, append, rewrite,
 * delete, and the texts held in the records. The fixture writes a file of records, a function
 * changes or reads it through a path or an open handle, and the result is checked by reading the
 * file afresh or by its size and bytes. Records are 377 bytes and are known by their position
 * alone, so many checks are about positions: where an append lands, which record fills a gap, and
 * what happens to bytes that don't make a whole record. The write-failure tests check that a
 * failed change leaves the old records readable.
 */
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/iofaults.h"
#include "tests/support/workdir.h"
#include "timemodel/citydb.h"
#include "timemodel/fieldtext.h"

namespace fs = std::filesystem;

namespace {

// Each test has a fresh temporary working folder, whose city file it names to the code.
class CityFileTest : public TempWorkDirTest {
protected:
    const std::string m_cityFile = Folder().CityFile();

    // Starts from an empty record, so the numbers have their defaults and only the three texts
    // vary between the records of a test.
    static CityRecord Rec(const char* city, const char* country, const char* facts = "")
    {
        CityRecord rec = MakeEmptyCityRecord();
        SetFieldText(rec.szCity, city);
        SetFieldText(rec.szCountry, country);
        SetFieldText(rec.szFacts, facts);
        return rec;
    }

    // The extra bytes follow the last record as they are, NULs included, which lets a test add a
    // piece of a record or, with no records given, a record made by hand.
    void WriteFile(const std::vector<CityRecord>& recs, const std::string& extra = "") const
    {
        std::ofstream out(m_cityFile, std::ios::binary | std::ios::trunc);
        for (const CityRecord& r : recs)
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        out << extra;
    }

    // Opens the file anew by its path, so it shows what is stored and not what an editor's handle
    // may still hold.
    std::vector<std::string> NamesInFile() const
    {
        std::vector<std::string> names;
        for (const CityRecord& r : ReadCityRecords(m_cityFile).records)
            names.push_back(CityName(r));
        return names;
    }
};

}  // namespace

TEST_F(CityFileTest, LookupIsExactAndTakesTheFirstMatch)
{
    // Two cities share the name Paris; the first in file order wins, so France is found and the
    // USA never is. A difference in case, a shorter name or a blank at the end is no match.
    WriteFile({Rec("Paris", "France"), Rec("Paris", "USA"), Rec("Tokyo", "Japan")});
    const CityLookup paris = FindCityRecord("Paris", m_cityFile);
    ASSERT_TRUE(paris.Found());
    EXPECT_EQ(CityCountry(paris.record), "France");
    EXPECT_EQ(FindCityRecord("paris", m_cityFile).status, CityLookup::Status::NotFound);
    EXPECT_EQ(FindCityRecord("Pari", m_cityFile).status, CityLookup::Status::NotFound);
    EXPECT_EQ(FindCityRecord("Paris ", m_cityFile).status, CityLookup::Status::NotFound);
    EXPECT_TRUE(FindCityRecord("Tokyo", m_cityFile).Found());
}

TEST_F(CityFileTest, AMissingFileIsAFileErrorNotAMissingCity)
{
    // Callers need the two cases apart: NotFound says the file was searched, FileFailed says it
    // couldn't be, and then the failure names the file.
    const CityLookup lookup = FindCityRecord("Paris", m_cityFile);
    EXPECT_TRUE(lookup.FileFailed());
    EXPECT_NE(lookup.failure.Message().find(m_cityFile), std::string::npos);
    const auto list = ReadCityRecords(m_cityFile);
    EXPECT_FALSE(list.read);
    EXPECT_TRUE(list.records.empty());
}

TEST_F(CityFileTest, ATrailingPieceIsNeverARecord)
{
    // 2 × 377 + 100 bytes: two records; the last 100 bytes are never delivered.
    CityRecord ghost = Rec("Ghost", "Nowhere");
    // The 100 bytes contain the whole name field, so a reader that accepted a partial record would
    // find "Ghost" by name.
    WriteFile({Rec("A", "a"), Rec("B", "b")}, std::string(reinterpret_cast<const char*>(&ghost), 100));
    EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(FindCityRecord("Ghost", m_cityFile).status, CityLookup::Status::NotFound);

    // Appending writes over the trailing piece: the new record's index is the number before.
    CityFile file;
    ASSERT_TRUE(file.Open(m_cityFile, RecordFile::Mode::ReadWrite));
    // The new record starts at byte 754, where the piece began, and covers it. The size becomes 3
    // × 377 = 1131; appending at the old end of 854 would have put the record off its boundary.
    EXPECT_EQ(AppendCityRecord(file, Rec("C", "c")), 2);
    EXPECT_EQ(fs::file_size(m_cityFile), 3 * sizeof(CityRecord));
    EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(CityFileTest, AnAppendCutShortLeavesNoPieceBehind)
{
    WriteFile({Rec("A", "a"), Rec("B", "b")});
    CityFile file;
    ASSERT_TRUE(file.Open(m_cityFile, RecordFile::Mode::ReadWrite));
    // The process may write only 100 bytes past the two records: the write is cut short.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // Just the soft limit is lowered, since a process may raise that one again. At 754 + 100 = 854
    // bytes, part of the third record fits before writing fails.
    limit.rlim_cur = 2 * sizeof(CityRecord) + 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::int64_t nIndex = AppendCityRecord(file, Rec("C", "c"));
    // The limit holds for the whole process, so it is put back before the checks and before the
    // second append.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(nIndex, -1);
    EXPECT_EQ(file.LastFailure().Message(), m_cityFile + ": write failed: File too large");
    EXPECT_EQ(file.LastFailure().ErrorNumber(), EFBIG);
    // The 100 bytes that did get written are gone again, and the same handle can go on: the next
    // append gets index 2, as if the failed one had not been tried.
    EXPECT_EQ(fs::file_size(m_cityFile), 2 * sizeof(CityRecord));
    EXPECT_EQ(AppendCityRecord(file, Rec("C", "c")), 2);
    EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"A", "B", "C"}));
}

// One deletion from A, B, C, D and the order of names it should leave.
struct DeleteRow {
    const char* situation;
    int index;
    std::vector<std::string> expected;
};

// Deleting keeps the file without gaps by moving one record instead of all the later ones, so the
// order isn't kept: removing A from A, B, C, D leaves D, B, C. An index that a caller remembers
// for the last record is no longer valid afterwards.
TEST_F(CityFileTest, DeleteMovesTheLastRecordIntoThePlace)
{
    const DeleteRow rows[] = {
        {"first", 0, {"D", "B", "C"}},
        {"second", 1, {"A", "D", "C"}},
        {"third", 2, {"A", "B", "D"}},
        {"last", 3, {"A", "B", "C"}},
    };
    for (const DeleteRow& row : rows) {
        // Each row starts from four fresh records, because the row before left only three.
        WriteFile({Rec("A", "a"), Rec("B", "b"), Rec("C", "c"), Rec("D", "d")});
        CityFile file;
        ASSERT_TRUE(file.Open(m_cityFile, RecordFile::Mode::ReadWrite));
        EXPECT_TRUE(DeleteCityAt(file, row.index)) << row.situation;
        EXPECT_EQ(NamesInFile(), row.expected) << row.situation;
        EXPECT_EQ(fs::file_size(m_cityFile), 3 * sizeof(CityRecord)) << row.situation;
    }
    // Out of range and the only record.
    WriteFile({Rec("A", "a")});
    CityFile file;
    ASSERT_TRUE(file.Open(m_cityFile, RecordFile::Mode::ReadWrite));
    // With one record, index 1 is already past the end. Both refusals leave the record there for
    // the third call, which empties the file down to 0 bytes.
    EXPECT_FALSE(DeleteCityAt(file, 1));
    EXPECT_FALSE(DeleteCityAt(file, -1));
    EXPECT_TRUE(DeleteCityAt(file, 0));
    EXPECT_EQ(fs::file_size(m_cityFile), 0u);
}

TEST_F(CityFileTest, EditorAndReadersShareTheFile)
{
    CityFile editor;
    // This mode makes the file if there is none, so the editor starts with a count of 0 instead of
    // a failure.
    ASSERT_TRUE(editor.Open(m_cityFile, RecordFile::Mode::ReadWriteCreate));
    EXPECT_EQ(editor.Count(), 0);
    EXPECT_EQ(AppendCityRecord(editor, Rec("Oslo", "Norway")), 0);
    // A reader opened meanwhile sees what the editor wrote, at once.
    EXPECT_TRUE(FindCityRecord("Oslo", m_cityFile).Found());
    // The rewrite replaces the record in its place, so the old name can't be found any more and
    // the count stays at 1.
    ASSERT_TRUE(RewriteCityAt(editor, 0, Rec("Bergen", "Norway")));
    EXPECT_FALSE(FindCityRecord("Oslo", m_cityFile).Found());
    EXPECT_TRUE(FindCityRecord("Bergen", m_cityFile).Found());
    CityRecord back;
    ASSERT_TRUE(ReadCityAt(editor, 0, back).Got());
    EXPECT_EQ(CityName(back), "Bergen");
    EXPECT_TRUE(ReadCityAt(editor, 1, back).AtEnd()) << "no record past the end";
    // Lookups of two names on one open file give the same results as two openings.
    RecordFile reader;
    ASSERT_TRUE(reader.Open(m_cityFile, RecordFile::Mode::Read));
    // The same name is asked for twice on one handle. A second lookup that went on from where the
    // first stopped would be past the only record and find nothing.
    EXPECT_TRUE(FindCityRecordIn(reader, "Bergen").Found());
    EXPECT_TRUE(FindCityRecordIn(reader, "Bergen").Found());
}

TEST_F(CityFileTest, SomethingOtherThanAFileIsAFileError)
{
    // A named pipe would block a reader forever; a folder can't be read as records.
    ASSERT_EQ(::mkfifo(m_cityFile.c_str(), 0600), 0);
    EXPECT_TRUE(FindCityRecord("Paris", m_cityFile).FileFailed());
    EXPECT_FALSE(ReadCityRecords(m_cityFile).read);
    // The pipe has to go first, because the folder takes the same name.
    fs::remove(m_cityFile);
    fs::create_directory(m_cityFile);
    EXPECT_TRUE(FindCityRecord("Paris", m_cityFile).FileFailed());
}

TEST_F(CityFileTest, TextsFillTheirFieldsExactly)
{
    // A 26-byte field holds 25 characters and the terminator, and the 300-byte facts hold 299, so
    // these are the longest texts that fit.
    const std::string city25(25, 'c');
    const std::string facts299(299, 'f');
    WriteFile({Rec(city25.c_str(), "X", facts299.c_str())});
    std::ifstream in(m_cityFile, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 377u);
    EXPECT_EQ(bytes.substr(0, 25), city25);
    EXPECT_EQ(bytes[25], '\0');
    // The facts start at byte 77 and are the last field: 77 + 299 = 376 is the terminator and the
    // record's last byte. These positions are the file format, so a change to the record's layout
    // fails here.
    EXPECT_EQ(bytes.substr(77, 299), facts299);
    EXPECT_EQ(bytes[376], '\0');
    EXPECT_TRUE(FindCityRecord(city25, m_cityFile).Found());
}

TEST_F(CityFileTest, FieldsWithoutTerminatorsAndSignedBytes)
{
    // Every byte 0xFF: texts with no terminator are cut at their array's end; numbers read -1.
    std::string bytes(377, '\xFF');
    std::memcpy(bytes.data(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26);  // 26 letters, no NUL
    // The bytes go in as the extra text because SetFieldText would add the terminators that this
    // record must lack.
    WriteFile({}, bytes);
    const auto list = ReadCityRecords(m_cityFile);
    ASSERT_EQ(list.records.size(), 1u);
    const CityRecord& rec = list.records[0];
    // The name ends after 26 letters because its array does. Reading on to the next NUL would run
    // through the country and the rest of the record.
    EXPECT_EQ(CityName(rec), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(CityCountry(rec).size(), 36u);
    EXPECT_EQ(CityFacts(rec).size(), 300u);
    EXPECT_EQ(rec.nZoneHours, -1);
    EXPECT_EQ(rec.nDstKind, -1);
    EXPECT_TRUE(FindCityRecord("ABCDEFGHIJKLMNOPQRSTUVWXYZ", m_cityFile).Found());
    // The first 25 letters are no match: the comparison covers the full field even where no
    // terminator marks its end.
    EXPECT_FALSE(FindCityRecord("ABCDEFGHIJKLMNOPQRSTUVWXY", m_cityFile).Found());
}

TEST(FieldText, Utf8IsNeverCutInsideACharacter)
{
    // Left without a value on purpose of the test: the texts read back properly only if
    // SetFieldText writes the terminator itself, also when a shorter text replaces a longer one.
    char szCity[26];
    // 24 ASCII bytes then "é" (2 bytes): 26 bytes do not fit in 25; the é goes whole.
    SetFieldText(szCity, std::string(24, 'a') + "\xC3\xA9");
    EXPECT_EQ(FieldText(szCity), std::string(24, 'a'));
    // 23 + 2 = 25 bytes fit exactly, so here the same character stays.
    SetFieldText(szCity, std::string(23, 'a') + "\xC3\xA9");
    EXPECT_EQ(FieldText(szCity), std::string(23, 'a') + "\xC3\xA9");
    // A 4-byte character straddling the end.
    SetFieldText(szCity, std::string(22, 'a') + "\xF0\x9F\x95\x90");
    EXPECT_EQ(FieldText(szCity), std::string(22, 'a'));
}

// A city name to look up and the message box contents expected for it.
struct FactsRow {
    const char* situation;
    const char* name;
    const char* caption;
    const char* text;
    CityFactsMessage::Icon icon;
};

// Passes the lookup's result on to BuildCityFacts, which needs the name as well: for a city that
// wasn't found the record gives no country, and the caption ends in "Atlantis, " with nothing
// behind the comma. Empty facts and an unknown city share one text and the warning icon.
TEST_F(CityFileTest, FactsMessage)
{
    WriteFile(
        {Rec("Paris", "France", "Telephone (country/city) : 33/1\r\nPopulation 2 million"), Rec("Oslo", "Norway")});
    const FactsRow rows[] = {
        {"facts present", "Paris", "Facts about Paris, France",
         "Telephone (country/city) : 33/1\r\nPopulation 2 million", CityFactsMessage::Icon::Information},
        {"empty facts", "Oslo", "Facts about Oslo, Norway", "No information is available!",
         CityFactsMessage::Icon::Warning},
        {"name not in the file", "Atlantis", "Facts about Atlantis, ", "No information is available!",
         CityFactsMessage::Icon::Warning},
    };
    for (const FactsRow& r : rows) {
        const CityFactsMessage msg = BuildCityFacts(r.name, FindCityRecord(r.name, m_cityFile));
        EXPECT_EQ(msg.strCaption, r.caption) << r.situation;
        EXPECT_EQ(msg.strText, r.text) << r.situation;
        EXPECT_EQ(msg.icon, r.icon) << r.situation;
    }
}

namespace {

// Each write, flush and rename of a Delete fails in turn: the file is the old one, byte for byte,
// or (when the failing call came after the rename) the new one; the editor's handle reads
// whatever the file holds, and no temporary file is left.
TEST_F(CityFileTest, DeleteLeavesTheOldFileOrTheNewOneWhateverFails)
{
    const std::vector<CityRecord> four = {Rec("UTC", "World"), Rec("Oslo", "Norway"), Rec("Lima", "Peru"),
                                          Rec("Mutare", "Zimbabwe")};
    WriteFile(four, "tail");  // a trailing piece, which the delete drops as the in-place steps did
    const std::string before = fixture::FileBytes(m_cityFile);
    // The expected new file is the first three records with Mutare, the last one, copied over UTC
    // at the front. The four loose bytes are gone, so its size is 3 × 377 = 1131.
    std::string after = before.substr(0, 3 * sizeof(CityRecord));
    std::memcpy(after.data(), &four[3], sizeof(CityRecord));

    int nCalls = 0;
    {
        // This first round lets every call through and counts them, which gives the loops below
        // their upper bound. The block ends the counting before the failing rounds begin.
        const IoFaults counting;
        CityFile file;
        ASSERT_TRUE(file.Open(m_cityFile, RecordFile::Mode::ReadWrite));
        ASSERT_TRUE(DeleteCityAt(file, 0));
        ASSERT_EQ(fixture::FileBytes(m_cityFile), after);
        nCalls = counting.Count("write") + counting.Count("flush") + counting.Count("rename");
        EXPECT_EQ(counting.Count("truncate"), 0) << "the file is never cut in place";
        EXPECT_EQ(counting.Count("rename"), 1);
    }
    ASSERT_GE(nCalls, 3);
    for (const char* pOperation : {"write", "flush", "rename"}) {
        // The bound is the sum for all three operations, so n goes past the number of calls of any
        // single one. With one rename, for example, n = 1 fails it and from n = 2 on nothing fails
        // and the delete succeeds; Fired tells the two outcomes apart.
        for (int n = 1; n <= nCalls; ++n) {
            // Written again each time, since a round without a fault leaves the file one record
            // shorter and without its tail.
            WriteFile(four, "tail");
            const IoFaults faults(pOperation, n, EIO);
            CityFile file;
            ASSERT_TRUE(file.Open(m_cityFile, RecordFile::Mode::ReadWrite));
            const bool bDeleted = DeleteCityAt(file, 0);
            const std::string now = fixture::FileBytes(m_cityFile);
            const std::string where = std::string(pOperation) + " #" + std::to_string(n);
            EXPECT_EQ(bDeleted, !faults.Fired()) << where;
            EXPECT_EQ(now, faults.Fired() ? before : after) << where;
            if (faults.Fired()) {
                EXPECT_EQ(file.LastFailure().ErrorNumber(), EIO) << where;
            }
            // The handle reads the file as it now is.
            CityRecord first;
            // The rename puts a different file under the name. A handle still on the old one would
            // read UTC after a successful delete, where Mutare is expected.
            ASSERT_TRUE(ReadCityAt(file, 0, first).Got()) << where;
            EXPECT_EQ(CityName(first), faults.Fired() ? "UTC" : "Mutare") << where;
            // The folder holds the city file alone; a temporary file left by a failed delete would
            // make the count 2.
            EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << where;
        }
    }
}

}  // namespace

// The facts of a city and the other names to be found in them, in the order they are written.
struct OtherNamesRow {
    const char* situation;
    const char* facts;
    std::vector<std::string> names;
};

TEST(CityOtherNames, ReadFromTheirLineOfTheFacts)
{
    // The label counts only at the start of a line, and a line may end in a carriage return and
    // line feed, a line feed alone or the end of the text. Blanks around a name are removed and
    // empty names dropped, so "Saigon ,  , Sài Gòn  " gives two names. Several such lines add up
    // to one list.
    const OtherNamesRow rows[] = {
        {"no such line", "Telephone (country/city) : 91\r\nPopulation: 12,691,836", {}},
        {"empty facts", "", {}},
        {"between other lines",
         "Telephone (country/city) : 91\r\nAlso known as: Bombay, Bambai\r\nTime zone: Asia/Kolkata",
         {"Bombay", "Bambai"}},
        {"first line, no line end", "Also known as: Peking", {"Peking"}},
        {"blanks, an empty name and a line feed alone",
         "x\nAlso known as:Saigon ,  , Sài Gòn  \nz",
         {"Saigon", "Sài Gòn"}},
        {"two lines", "Also known as: Canton\r\nAlso known as: Kwangchow", {"Canton", "Kwangchow"}},
        {"the label inside a line is no list", "Note: Also known as: nothing", {}},
        {"the label alone", "Also known as:\r\nTime zone: Europe/Kyiv", {}},
        {"UTF-8 names", "Also known as: Kiev, Kijów, Київ", {"Kiev", "Kijów", "Київ"}},
    };
    for (const OtherNamesRow& r : rows) {
        CityRecord rec = MakeEmptyCityRecord();
        SetFieldText(rec.szFacts, r.facts);
        EXPECT_EQ(CityOtherNames(rec), r.names) << r.situation;
    }
}

TEST(CityOtherNames, FactsWithoutTerminatorAreReadToTheFieldsEnd)
{
    CityRecord rec = MakeEmptyCityRecord();
    std::string facts = "Also known as: ";
    // The label takes 15 bytes, the x's 300 - 15 - 4 = 281 and ", Abc" 5, together 301. The copy
    // takes 300 of them, which leaves out the final c and any terminator.
    facts += std::string(sizeof rec.szFacts - facts.size() - 4, 'x') + ", Abc";
    std::memcpy(rec.szFacts, facts.data(), sizeof rec.szFacts);
    const std::vector<std::string> names = CityOtherNames(rec);
    ASSERT_EQ(names.size(), 2u);
    // "Ab" shows that reading went up to the field's last byte and stopped there.
    EXPECT_EQ(names[1], "Ab");
}
