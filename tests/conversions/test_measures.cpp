/*
 * Checks the reader of measures.dat without any dialog: opening, reading line by line, listing
 * measures and units, and computing conversion factors. The tests share a fixture with one
 * MeasuresFile, opened either on a prepared data file or on text written to the test's own folder.
 * They pin down how line ends and overlong lines are treated, which lines the listings pass over,
 * and in what order factors are applied. The last ones make reads fail at chosen bytes and let the
 * file grow past its size limit, and expect a reported failure instead of a shortened table.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "conversions/measures.h"
#include "tests/support/readfaults.h"
#include "tests/support/workdir.h"

namespace fs = std::filesystem;

namespace {

const std::string kTestData = std::string(QV_TESTDATA) + "/measures/";

// Every test has a temporary folder of its own, for the measures.dat it writes.
class MeasuresTest : public TempWorkDirTest {
protected:
    void TearDown() override { m_file.Close(); }

    // A failed assertion returns from this helper only, and the test goes on with a file that
    // isn't open. The name is printed to tell which fixture was at fault.
    void OpenFixture(const std::string& strName) { ASSERT_TRUE(m_file.Open(kTestData + strName)) << strName; }
    void OpenText(const std::string& strText)
    {
        // The unnamed stream is destroyed at the end of the statement, so the text is completely
        // written before the file is opened. Binary mode keeps CR and LF as given.
        std::ofstream(m_measuresFile, std::ios::binary) << strText;
        ASSERT_TRUE(m_file.Open(m_measuresFile));
    }
    // Starts from the beginning wherever the last operation stopped. A failed read ends the loop
    // just like the end of the file, so this suits tests whose reads are expected to succeed.
    std::vector<std::string> AllLines()
    {
        std::vector<std::string> lines;
        m_file.Rewind();
        std::string strLine;
        while (m_file.ReadLine(strLine).Got())
            lines.push_back(strLine);
        return lines;
    }

    const std::string m_measuresFile = Folder().MeasuresFile();
    MeasuresFile m_file;
};

using Lines = std::vector<std::string>;

// Comments are among the lines, since ReadLine() delivers them and the listings leave them out.
// AFailedReadAnywhereIsAFailureNotTheEnd builds its file from this list and uses the positions of
// the foot line (4) and the meter line (9), so inserting a line means adjusting it there.
const Lines kExampleLines = {"/ lengths",
                             "Length",
                             "BEGIN_ENGLISH",
                             "inch,2.54",
                             "foot,0.0833333333333",
                             "yard,0.333333333333",
                             "END_ENGLISH",
                             "BEGIN_METRIC",
                             "centimeter,0.393700787402",
                             "meter,0.01",
                             "END_METRIC"};

}  // namespace

TEST_F(MeasuresTest, MissingFileDoesNotOpen)
{
    const FileResult opened = m_file.Open(m_measuresFile);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.ErrorNumber(), ENOENT) << "the only failure the dialog calls a missing file";
    EXPECT_FALSE(m_file.IsOpen());
    std::string strLine;
    // Reading without an open file gives the end and not a failure, and the listing is empty.
    // Callers learn of the problem from Open() alone.
    EXPECT_TRUE(m_file.ReadLine(strLine).AtEnd());
    EXPECT_TRUE(m_file.ListMeasures().names.empty());
}

// Anything but a readable regular file in the place of measures.dat is refused with the file and
// the reason, and never blocks: a named pipe nobody writes to would otherwise hang the Conversions
// dialog when it opens. None of these is a missing file.
TEST_F(MeasuresTest, FileThatCantBeOpenedSaysWhy)
{
    // An nErrno of 0 marks refusals that come from the kind of file and not from a failed system
    // call; the reason then names the kind.
    const struct {
        const char* pSituation;
        std::function<void()> make;
        std::string path;
        int nErrno;
        std::string reason;
    } rows[] = {
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(m_measuresFile.c_str(), 0644), 0); }, m_measuresFile, 0,
         "not a regular file but a named pipe"},
        {"folder", [&] { fs::create_directory(m_measuresFile); }, m_measuresFile, 0, "not a regular file but a folder"},
        {"device", [] {}, "/dev/zero", 0, "not a regular file but a character device"},
        {"symbolic link loop", [&] { fs::create_symlink(m_measuresFile, m_measuresFile); }, m_measuresFile, ELOOP,
         std::strerror(ELOOP)},
        {"no read permission",
         [&] {
             std::ofstream(m_measuresFile) << "Length\n";
             fs::permissions(m_measuresFile, fs::perms::none);
         },
         m_measuresFile, EACCES, std::strerror(EACCES)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pSituation);
        // Frees the name for the next row. The folder goes too, and a symbolic link is removed
        // itself without being followed, so the loop does no harm.
        fs::remove_all(m_measuresFile);
        row.make();
        if (row.nErrno == EACCES && ::geteuid() == 0)
            continue;  // root reads it anyway
        const FileResult opened = m_file.Open(row.path);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(m_file.IsOpen());
        EXPECT_EQ(opened.ErrorNumber(), row.nErrno);
        EXPECT_EQ(opened.File(), row.path);
        EXPECT_EQ(opened.Reason(), row.reason);
        EXPECT_NE(opened.Message().find(row.path), std::string::npos) << opened.Message();
    }
}

TEST_F(MeasuresTest, LinesOfTheExampleFileWithLfOrCrLf)
{
    // CR LF counts as one line end, so both files have to give the same lines, with no CR left at
    // their ends.
    for (const char* pName : {"example.dat", "example_crlf.dat"}) {
        OpenFixture(pName);
        EXPECT_EQ(AllLines(), kExampleLines) << pName;
    }
}

TEST_F(MeasuresTest, LastLineWithoutLineEndLosesItsLastCharacter)
{
    OpenFixture("no_final_line_end.dat");
    const Lines lines = AllLines();
    ASSERT_EQ(lines.size(), kExampleLines.size());
    // ReadLine() drops the last character of what it read without checking that it is a line end,
    // so here the C goes.
    EXPECT_EQ(lines.back(), "END_METRI");
    // The metric section no longer closes: the listing runs to the end of the file.
    EXPECT_EQ(m_file.ListUnits("Length", kMetricSystem).names, (Lines{"centimeter", "meter", "END_METRI"}));
}

TEST_F(MeasuresTest, LongLineComesInPiecesOf99Characters)
{
    OpenFixture("long_line.dat");
    // 120 characters: the first 98, the 99th lost with the piece's last character, then 100..120.
    EXPECT_EQ(AllLines(), (Lines{"Length", std::string(98, 'A'), std::string(21, 'C'), "Mass"}));
    // The listings work on the pieces that ReadLine() delivers, so each piece of the long line
    // becomes a measure name.
    EXPECT_EQ(m_file.ListMeasures().names, (Lines{"Length", std::string(98, 'A'), std::string(21, 'C'), "Mass"}));
}

TEST_F(MeasuresTest, LineLengthsAroundThePieceSize)
{
    struct Row {
        const char* pSituation;
        std::string strText;
        Lines expected;
    };
    // A piece holds up to 99 characters and loses its last one. With 98 characters the LF is the
    // 99th and nothing is lost. With 99 the piece is full before the LF, the last x goes, and the
    // LF alone makes up the next piece, an empty line.
    const std::vector<Row> rows = {
        {"98 characters and LF: one line", std::string(98, 'x') + "\n", {std::string(98, 'x')}},
        {"99 characters and LF: the 99th is lost, LF alone is a blank line",
         std::string(99, 'x') + "\n",
         {std::string(98, 'x'), ""}},
        {"98 characters and CR LF: CR LF counts as one character",
         std::string(98, 'x') + "\r\n",
         {std::string(98, 'x')}},
        {"lone CR stays in the line", "a\rb\n", {"a\rb"}},
        {"CR at the end of the file is the last character", "ab\r", {"ab"}},
        {"blank lines", "\n\r\n\n", {"", "", ""}},
        {"empty file", "", {}},
    };
    for (const Row& row : rows) {
        // Closes the previous row's file before OpenText() writes over it.
        m_file.Close();
        OpenText(row.strText);
        EXPECT_EQ(AllLines(), row.expected) << row.pSituation;
    }
}

TEST_F(MeasuresTest, SkipToLineLeavesTheFileAfterTheMatch)
{
    OpenFixture("example.dat");
    m_file.Rewind();
    EXPECT_TRUE(m_file.SkipToLine("BEGIN_METRIC").Got());
    std::string strLine;
    ASSERT_TRUE(m_file.ReadLine(strLine).Got());
    // The matching line itself has been consumed, so the next read gives the first line of the
    // section.
    EXPECT_EQ(strLine, "centimeter,0.393700787402");
    // Whole-line, case-sensitive comparison.
    m_file.Rewind();
    EXPECT_TRUE(m_file.SkipToLine("length").AtEnd());
    // A search without a match has read everything, so there is nothing left after it. That is why
    // a Rewind() comes before each search.
    EXPECT_TRUE(m_file.ReadLine(strLine).AtEnd());
    m_file.Rewind();
    EXPECT_TRUE(m_file.SkipToLine("BEGIN_").AtEnd());
}

TEST_F(MeasuresTest, ListsOfTheExampleFile)
{
    OpenFixture("example.dat");
    // The calls follow one another without a Rewind(): each listing finds its own way from the
    // beginning of the file.
    EXPECT_EQ(m_file.ListMeasures().names, Lines{"Length"});
    EXPECT_EQ(m_file.ListUnits("Length", kEnglishSystem).names, (Lines{"inch", "foot", "yard"}));
    EXPECT_EQ(m_file.ListUnits("Length", kMetricSystem).names, (Lines{"centimeter", "meter"}));
    // A measure that isn't in the file gives an empty list.
    EXPECT_TRUE(m_file.ListUnits("Mass", kEnglishSystem).names.empty());
}

TEST_F(MeasuresTest, ListsPassOverCommentsBlanksAndBlocks)
{
    // The metric section comes first in Length and second in Mass, so a section has to be found by
    // its name and not by its position.
    OpenText("/ header\n"
             "\n"
             "Length\n"
             "BEGIN_METRIC\n"
             "/ base unit first\n"
             "meter,0.0254\n"
             "\n"
             "kilometer\n"  // no comma: the whole line is the name
             "END_METRIC\n"
             "BEGIN_ENGLISH\n"
             "inch,39.37\n"
             "END_ENGLISH\n"
             "BEGIN_NOTES\n"  // any BEGIN_ block, up to any END_ line
             "not a measure\n"
             "END_NOTES\n"
             "Mass\n"
             "BEGIN_ENGLISH\n"
             "pound,0.45\n"
             "END_ENGLISH\n"
             "BEGIN_METRIC\n"
             "kilogram,2.2\n"
             "END_METRIC\n");
    EXPECT_EQ(m_file.ListMeasures().names, (Lines{"Length", "Mass"}));
    EXPECT_EQ(m_file.ListUnits("Length", kMetricSystem).names, (Lines{"meter", "kilometer"}));
    // Length has a metric section too; the search for the section must not begin before the line
    // "Mass".
    EXPECT_EQ(m_file.ListUnits("Mass", kMetricSystem).names, Lines{"kilogram"});
}

TEST_F(MeasuresTest, BeginBlockWithoutEndRunsToTheEndOfTheFile)
{
    // "Mass" stands inside the block that was never closed, so it is not taken for a measure.
    OpenText("Length\nBEGIN_ENGLISH\ninch,2.54\nMass\n");
    EXPECT_EQ(m_file.ListMeasures().names, Lines{"Length"});
}

TEST_F(MeasuresTest, ConversionFactorsOfTheExampleFile)
{
    // System 0 is English and 1 is metric. Factors are applied in the order the lines are read.
    // Between systems the walk starts with the factor in the from-section's first line, then
    // divides by each following factor down to the from-unit. It then multiplies by the
    // to-section's factors after its first line, down to the to-unit. For foot to meter: 2.54,
    // divided by 0.0833333333333, times 0.01.
    struct Row {
        const char* pSituation;
        int nFromSystem;
        const char* pFrom;
        int nToSystem;
        const char* pTo;
        double dExpected;
    };
    const Row rows[] = {
        {"foot to meter", 0, "foot", 1, "meter", 2.54 / 0.0833333333333 * 0.01},
        {"meter to foot", 1, "meter", 0, "foot", 0.393700787402 / 0.01 * 0.0833333333333},
        {"inch to yard, one system: no cross factor", 0, "inch", 0, "yard", 1 * 0.0833333333333 * 0.333333333333},
        {"yard to inch", 0, "yard", 0, "inch", 1 / 0.0833333333333 / 0.333333333333},
        {"inch to centimeter: base units, cross factor only", 0, "inch", 1, "centimeter", 2.54},
        {"centimeter to centimeter", 1, "centimeter", 1, "centimeter", 1},
        {"unknown from-unit walks the whole section", 0, "mile", 0, "inch", 1 / 0.0833333333333 / 0.333333333333},
        {"unknown to-unit walks the whole section", 1, "centimeter", 1, "furlong", 0.01},
    };
    OpenFixture("example.dat");
    for (const Row& row : rows) {
        const ConversionFactorResult result =
            m_file.ConversionFactor("Length", row.nFromSystem, row.pFrom, row.nToSystem, row.pTo);
        EXPECT_TRUE(result.bValid) << row.pSituation;
        EXPECT_DOUBLE_EQ(result.dFactor, row.dExpected) << row.pSituation;
    }
    // Compared with a tolerance, because the factors in the file are cut short and give 0.3048
    // only approximately.
    EXPECT_NEAR(m_file.ConversionFactor("Length", 0, "foot", 1, "meter").dFactor, 0.3048, 1e-10);
    EXPECT_NEAR(m_file.ConversionFactor("Length", 1, "meter", 0, "foot").dFactor, 3.280839895, 1e-9);
}

TEST_F(MeasuresTest, MissingMeasureGivesFactorOne)
{
    OpenFixture("example.dat");
    const ConversionFactorResult result = m_file.ConversionFactor("Mass", 0, "pound", 1, "gram");
    // The result doesn't show that the measure is missing: it is valid, with the factor still at
    // its starting value of 1.
    EXPECT_TRUE(result.bValid);
    EXPECT_EQ(result.dFactor, 1.0);
}

TEST_F(MeasuresTest, MeasureMissingASectionTakesTheNextMeasuresSection)
{
    // Length has no metric section, and the search for BEGIN_METRIC doesn't stop at the next
    // measure but runs on into Mass.
    OpenText("Length\n"
             "BEGIN_ENGLISH\ninch,2.54\nfoot,0.0833333333333333\nEND_ENGLISH\n"
             "Mass\n"
             "BEGIN_ENGLISH\nounce,28.349523125\npound,0.0625\nEND_ENGLISH\n"
             "BEGIN_METRIC\ngram,0.0352739619495804\nkilogram,0.001\nEND_METRIC\n");
    EXPECT_EQ(m_file.ListUnits("Length", kMetricSystem).names, (Lines{"gram", "kilogram"}));
    // Gram is the first line of the section found and takes no part, so foot to kilogram is 2.54 /
    // 0.0833333333333333 * 0.001, about 0.03048.
    EXPECT_DOUBLE_EQ(m_file.ConversionFactor("Length", 0, "foot", 1, "kilogram").dFactor,
                     2.54 / 0.0833333333333333 * 0.001);
}

TEST_F(MeasuresTest, UnusableFactorsAreReportedNotUsed)
{
    OpenText("Length\n"
             "BEGIN_ENGLISH\n"
             "inch,0\n"    // zero cross factor
             "foot,12x\n"  // the number ends at the x: 12 is a wrong but usable factor
             "yard,abc\n"  // no number
             "mile\n"      // no comma
             "league,\n"   // nothing after the comma
             "END_ENGLISH\n"
             "BEGIN_METRIC\n"
             "centimeter,0.393700787402\n"
             "meter,1e999\n"  // out of range
             "kilometer,1000\n"
             "END_METRIC\n");
    struct Row {
        const char* pSituation;
        int nFromSystem;
        const char* pFrom;
        int nToSystem;
        const char* pTo;
        bool bValid;
        const char* pBadLine;
        double dExpected;
    };
    // The walk stops at the first line it can't use, reports that line and keeps the factor
    // reached so far. From inch to yard it takes 12 from the foot line, then stops at "yard,abc"
    // with 12. From mile to inch it divides by 12 and stops at the same line, before it ever gets
    // to mile.
    const Row rows[] = {
        {"zero cross factor used", 0, "inch", 1, "centimeter", false, "inch,0", 1},
        {"zero cross factor not used within one system", 0, "inch", 0, "foot", true, "", 12},
        {"trailing text after the number", 0, "foot", 0, "inch", true, "", 1.0 / 12},
        {"no number", 0, "inch", 0, "yard", false, "yard,abc", 12},
        {"no comma", 0, "mile", 0, "inch", false, "yard,abc", 1.0 / 12},
        {"nothing after the comma", 0, "inch", 0, "league", false, "yard,abc", 12},
        {"out of range", 1, "centimeter", 1, "meter", false, "meter,1e999", 1},
        {"bad line beyond the unit is not read", 1, "centimeter", 1, "centimeter", true, "", 1},
    };
    for (const Row& row : rows) {
        const ConversionFactorResult result =
            m_file.ConversionFactor("Length", row.nFromSystem, row.pFrom, row.nToSystem, row.pTo);
        EXPECT_EQ(result.bValid, row.bValid) << row.pSituation;
        EXPECT_EQ(result.strBadLine, row.pBadLine) << row.pSituation;
        EXPECT_TRUE(std::isfinite(result.dFactor)) << row.pSituation;
        EXPECT_DOUBLE_EQ(result.dFactor, row.dExpected) << row.pSituation;
    }
    // The listing takes a line without a comma whole.
    EXPECT_EQ(m_file.ListUnits("Length", kEnglishSystem).names, (Lines{"inch", "foot", "yard", "mile", "league"}));
}

// Factors each finite whose product or quotient leaves the doubles: the step that would make the
// factor infinite (or zero) is refused like a zero factor, so the dialog never shows "inf".
TEST_F(MeasuresTest, FactorsThatWouldOverflowAreRefused)
{
    OpenText("Length\n"
             "BEGIN_ENGLISH\n"
             "inch,1e300\n"
             "foot,1e-300\n"
             "END_ENGLISH\n"
             "BEGIN_METRIC\n"
             "centimeter,1\n"
             "hugemeter,1e300\n"
             "tinymeter,1e-300\n"
             "END_METRIC\n");
    struct Row {
        const char* pSituation;
        int nFromSystem;
        const char* pFrom;
        int nToSystem;
        const char* pTo;
        bool bValid;
        const char* pBadLine;
    };
    // From foot the walk starts with inch's 1e300, and dividing by 1e-300 would give 1e600, beyond
    // the largest double of about 1.8e308. The line whose step is refused is the one reported:
    // foot here, hugemeter in the next row.
    const Row rows[] = {
        {"quotient overflows going up", 0, "foot", 1, "centimeter", false, "foot,1e-300"},
        {"product overflows going down", 0, "inch", 1, "hugemeter", false, "hugemeter,1e300"},
        {"large but finite", 0, "inch", 1, "centimeter", true, ""},
        {"within one system, finite", 1, "hugemeter", 1, "centimeter", true, ""},
    };
    for (const Row& row : rows) {
        const ConversionFactorResult result =
            m_file.ConversionFactor("Length", row.nFromSystem, row.pFrom, row.nToSystem, row.pTo);
        EXPECT_EQ(result.bValid, row.bValid) << row.pSituation;
        EXPECT_EQ(result.strBadLine, row.pBadLine) << row.pSituation;
        // After a refusal the factor is the last good one, so it is still finite and not zero.
        EXPECT_TRUE(std::isfinite(result.dFactor) && result.dFactor != 0) << row.pSituation << " " << result.dFactor;
    }
}

TEST_F(MeasuresTest, FileStaysUsableAcrossOperations)
{
    OpenFixture("example.dat");
    // Going round several times shows that no operation depends on where the previous one left the
    // file.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_file.ListMeasures().names, Lines{"Length"});
        EXPECT_DOUBLE_EQ(m_file.ConversionFactor("Length", 0, "inch", 1, "centimeter").dFactor, 2.54);
    }
    // The open file passes to the new object, and the old one counts as closed.
    MeasuresFile moved = std::move(m_file);
    EXPECT_FALSE(m_file.IsOpen());
    EXPECT_EQ(moved.ListUnits("Length", kMetricSystem).names, (Lines{"centimeter", "meter"}));
}

// A read that fails (the system's error, or one that comes back empty before the file's end) at
// any line, or inside one, is told with the file and the reason and never taken for the end of
// the file or of a table; the lines before it are still delivered. Once the read goes through
// again, every operation answers as before.
TEST_F(MeasuresTest, AFailedReadAnywhereIsAFailureNotTheEnd)
{
    std::string strText;
    // The byte offset at which each line begins: 0, 10, 17, 31 and so on, counting one line feed
    // per line.
    std::vector<std::int64_t> lineStarts;
    for (const std::string& line : kExampleLines) {
        lineStarts.push_back(static_cast<std::int64_t>(strText.size()));
        strText += line + "\n";
    }
    OpenText(strText);
    // The walks from inch to centimeter read up to the end of the centimeter line, no further.
    const std::int64_t nFactorReads = lineStarts[9];
    std::vector<std::int64_t> faults = lineStarts;
    // Three bytes into the line, within the unit's name, so the read breaks off in the middle of a
    // line.
    faults.push_back(lineStarts[4] + 3);                              // inside "foot,..."
    faults.push_back(static_cast<std::int64_t>(strText.size()) - 1);  // the last line feed
    // With 0 the read comes back empty without a system error, and the reason has to name the byte
    // reached.
    for (const int nErrno : {EIO, 0}) {
        for (const std::int64_t nFault : faults) {
            const std::string where = "errno " + std::to_string(nErrno) + " at byte " + std::to_string(nFault);
            const auto checkFailure = [&](const FileResult& failure) {
                EXPECT_FALSE(failure) << where;
                EXPECT_EQ(failure.File(), m_measuresFile) << where;
                EXPECT_EQ(failure.ErrorNumber(), nErrno) << where;
                if (nErrno == 0) {
                    EXPECT_EQ(failure.Reason(),
                              "the read ended at byte " + std::to_string(nFault) + " of " +
                                  std::to_string(strText.size()))
                        << where;
                }
            };
            {
                // The faults end with this block. What follows it reads the same open file
                // normally again.
                const ReadFaults readFaults(kMeasuresFileName, nFault, nErrno);
                // Line by line: every whole line before the failing byte, then the failure.
                m_file.Rewind();
                Lines got;
                std::string strLine;
                // Just a starting value; the loop overwrites it before it is looked at.
                LineRead read = LineRead::End();
                while ((read = m_file.ReadLine(strLine)).Got())
                    got.push_back(strLine);
                ASSERT_TRUE(read.Failed()) << where;
                checkFailure(read.Failure());
                // Counts the lines that start at or before the fault and leaves out the one it
                // falls in. A fault at byte 31 has four such starts, 0, 10, 17 and 31, so three
                // whole lines come before it. A fault at the last line feed still costs the whole
                // last line.
                const auto nWhole = static_cast<std::size_t>(
                    std::upper_bound(lineStarts.begin(), lineStarts.end(), nFault) - lineStarts.begin() - 1);
                EXPECT_EQ(got, Lines(kExampleLines.begin(), kExampleLines.begin() + static_cast<long>(nWhole)))
                    << where;
                // The read fails again until the file is read from its beginning again.
                EXPECT_TRUE(m_file.ReadLine(strLine).Failed()) << where;

                checkFailure(m_file.ListMeasures().read);
                // The metric section is the last in the file and its listing reads up to
                // END_METRIC, so each of the faults lies in its way.
                checkFailure(m_file.ListUnits("Length", kMetricSystem).read);
                const ConversionFactorResult factor = m_file.ConversionFactor("Length", 0, "inch", 1, "centimeter");
                // A fault exactly at the start of the meter line is already harmless: the
                // centimeter line before it is whole, and the walk ends there.
                if (nFault < nFactorReads)
                    checkFailure(factor.read);
                else
                    EXPECT_TRUE(factor.read) << where << factor.read.Message();
            }
            const MeasureNames measures = m_file.ListMeasures();
            EXPECT_TRUE(measures.read) << where;
            EXPECT_EQ(measures.names, Lines{"Length"}) << where;
            EXPECT_DOUBLE_EQ(m_file.ConversionFactor("Length", 0, "inch", 1, "centimeter").dFactor, 2.54) << where;
        }
    }
}

// A measures.dat of a gigabyte must not be read at every keystroke: a file longer than the bound
// is refused when it is opened, and one that grows past it while open is told as it is read.
TEST_F(MeasuresTest, FileLongerThanTheBoundIsRefused)
{
    // One measure, followed by filler that makes the file as long as asked. The filler is one huge
    // line of slashes, and each piece it is read in starts with a slash, so the listing passes
    // over all of it as comments.
    const std::string kHead = "Length\nBEGIN_ENGLISH\ninch,2.54\nEND_ENGLISH\n";
    const auto writeOfSize = [&](std::size_t nBytes) {
        std::string text = kHead;
        text.resize(nBytes - 1, '/');
        text += '\n';
        std::ofstream(m_measuresFile, std::ios::binary | std::ios::trunc) << text;
    };
    const std::string tooLong = "longer than " + std::to_string(kMaxMeasuresBytes) + " bytes";

    // The bound itself is still allowed; one byte more is too long.
    writeOfSize(kMaxMeasuresBytes);
    ASSERT_TRUE(m_file.Open(m_measuresFile));
    const MeasureNames atTheBound = m_file.ListMeasures();
    EXPECT_TRUE(atTheBound.read) << atTheBound.read.Message();
    EXPECT_EQ(atTheBound.names, Lines{"Length"});

    // Grown by one byte while open.
    std::ofstream(m_measuresFile, std::ios::binary | std::ios::app) << '\n';
    const MeasureNames grown = m_file.ListMeasures();
    EXPECT_FALSE(grown.read);
    EXPECT_EQ(grown.read.Reason(), tooLong);
    EXPECT_EQ(grown.read.File(), m_measuresFile);
    m_file.Close();

    // Now the size is over the bound from the start, so the refusal comes from Open() and no file
    // stays open.
    writeOfSize(kMaxMeasuresBytes + 1);
    const FileResult opened = m_file.Open(m_measuresFile);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(m_file.IsOpen());
    EXPECT_EQ(opened.Reason(), tooLong);
    EXPECT_NE(opened.Message().find(m_measuresFile), std::string::npos) << opened.Message();
}
