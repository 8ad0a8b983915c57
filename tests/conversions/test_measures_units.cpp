// The shipped measures.dat: its form, and every conversion it gives checked against GNU units.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "conversions/measures.h"
#include "conversions/numbertext.h"

namespace fs = std::filesystem;

namespace {

// Checks the shipped unit table from two sides. The first test reads the raw text line by line,
// tracking the open measure and section to check layout, name lengths and uniqueness. The second
// loads the table through MeasuresFile, makes a query for every ordered pair of units in a
// measure, has GNU units answer them all in one run and compares answer i with the factor for
// query i. The name table joins the two vocabularies, so a unit added to the data file needs an
// entry there as well.
const std::string kShippedFile = std::string(QV_DATA) + "/measures.dat";

// The name GNU units knows each unit by; names that mean one thing whatever units' English
// locale setting (usgallon, brgallon, uston, ...).
const std::map<std::string, std::string> kUnitsNames = {
    // Length
    {"inch", "inch"},
    {"foot", "ft"},
    {"yard", "yd"},
    {"mile", "mile"},
    {"nautical mile", "nauticalmile"},
    {"millimeter", "mm"},
    {"centimeter", "cm"},
    {"meter", "m"},
    {"kilometer", "km"},
    // Area
    {"square inch", "in^2"},
    {"square foot", "ft^2"},
    {"square yard", "yd^2"},
    {"acre", "intacre"},
    {"square mile", "mile^2"},
    {"square centimeter", "cm^2"},
    {"square meter", "m^2"},
    {"hectare", "hectare"},
    {"square kilometer", "km^2"},
    // Volume
    {"US fluid ounce", "usfloz"},
    {"US cup", "uscup"},
    {"US pint", "uspint"},
    {"US quart", "usquart"},
    {"US gallon", "usgallon"},
    {"British fluid ounce", "brfloz"},
    {"British pint", "brpint"},
    {"British gallon", "brgallon"},
    {"cubic inch", "in^3"},
    {"cubic foot", "ft^3"},
    {"cubic yard", "yd^3"},
    {"milliliter", "ml"},
    {"liter", "l"},
    {"cubic meter", "m^3"},
    // Mass
    {"ounce", "oz"},
    {"pound", "lb"},
    {"stone", "stone"},
    {"short ton", "uston"},
    {"long ton", "brton"},
    {"milligram", "mg"},
    {"gram", "g"},
    {"kilogram", "kg"},
    {"tonne", "tonne"},
    // Speed
    {"mile per hour", "mile/hr"},
    {"foot per second", "ft/s"},
    {"knot", "knot"},
    {"kilometer per hour", "km/hr"},
    {"meter per second", "m/s"},
    // Fuel economy
    {"mile per US gallon", "mile/usgallon"},
    {"mile per British gallon", "mile/brgallon"},
    {"kilometer per liter", "km/l"},
    // Pressure
    {"pound per square inch", "psi"},
    {"inch of mercury", "inHg"},
    {"pascal", "Pa"},
    {"hectopascal", "hPa"},
    {"kilopascal", "kPa"},
    {"bar", "bar"},
};

// Splits at '\n' only, so a '\r' would stay in its line. "a\nb\n" and "a\nb" both give two lines,
// which is why the final line end is checked on the whole text instead.
std::vector<std::string> RawLines(const std::string& strText)
{
    std::vector<std::string> lines;
    std::istringstream in(strText);
    std::string strLine;
    while (std::getline(in, strLine))
        lines.push_back(strLine);
    return lines;
}

struct Unit {
    int nSystem;
    std::string strName;
};

// A query is tied to its answer only by its position in the vector, so the order must not change
// between writing the queries and reading the answers.
struct Query {
    std::string strMeasure;
    Unit from;
    Unit to;
};

}  // namespace

TEST(ShippedMeasures, FormOfTheFile)
{
    // Binary mode keeps the bytes as stored, which the checks for '\r' and the final '\n' rely on.
    std::ifstream in(kShippedFile, std::ios::binary);
    ASSERT_TRUE(in) << kShippedFile;
    const std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must stop the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(strText.empty());
    EXPECT_EQ(strText.back(), '\n') << "the last line needs its line end";
    EXPECT_EQ(strText.find('\r'), std::string::npos);

    // Each measure line is followed by both sections before the next measure line; every unit
    // line is "name,factor" with a factor other than 0 and nothing after it.
    std::string strMeasure;
    std::set<std::string> sections;
    std::set<std::string> measures;
    // Never cleared between measures, unlike sections, so a unit name has to be unique in the
    // whole file and not just within its measure.
    std::set<std::string> units;
    std::string strOpen;
    // True from a BEGIN_ line until the first unit line; still true at the END_ line, it means the
    // section held no units.
    bool bFirstUnit = false;
    // Runs when the next measure line arrives and once more after the loop, because no line
    // follows the last measure to trigger it. The empty name skips the call made at the first
    // measure.
    auto checkMeasureDone = [&] {
        if (!strMeasure.empty()) {
            EXPECT_EQ(sections, (std::set<std::string>{"ENGLISH", "METRIC"})) << strMeasure;
        }
    };
    for (const std::string& strLine : RawLines(strText)) {
        // Measured before the skip below, so the limit holds for skipped lines too.
        EXPECT_LE(strLine.size(), 98u) << strLine;
        if (IsSkippedMeasuresLine(strLine))
            continue;
        // The order of the branches decides what a line is: markers first, then anything inside an
        // open section is a unit, and anything outside one is a measure name.
        if (strLine.starts_with("BEGIN_")) {
            EXPECT_TRUE(strOpen.empty()) << strLine;
            EXPECT_FALSE(strMeasure.empty()) << strLine;
            strOpen = strLine.substr(6);
            EXPECT_TRUE(strOpen == "ENGLISH" || strOpen == "METRIC") << strLine;
            EXPECT_TRUE(sections.insert(strOpen).second) << strMeasure << ": " << strLine;
            bFirstUnit = true;
        } else if (strLine.starts_with("END_")) {
            // With no section open strOpen is empty, so a stray "END_METRIC" is compared with
            // "END_" and fails.
            EXPECT_EQ(strLine, "END_" + strOpen);
            EXPECT_FALSE(bFirstUnit) << strMeasure << ": empty section";
            strOpen.clear();
        } else if (!strOpen.empty()) {
            const std::size_t nComma = strLine.find(',');
            ASSERT_NE(nComma, std::string::npos) << strLine;
            const std::string strName = strLine.substr(0, nComma);
            EXPECT_LE(strName.size(), 29u) << strLine;
            EXPECT_TRUE(units.insert(strName).second) << "unit named twice: " << strName;
            const std::string strFactor = strLine.substr(nComma + 1);
            std::size_t nEnd = 0;
            const std::optional<double> dFactor = ScanDecimal(strFactor, nEnd);
            // Ends the test on a factor that can't be read, because the value is dereferenced
            // below.
            ASSERT_TRUE(dFactor.has_value()) << strLine;
            // The number must reach the end of the line: for "2.5 x" the scan would stop short of
            // the five characters.
            EXPECT_EQ(nEnd, strFactor.size()) << strLine;
            EXPECT_GT(*dFactor, 0) << strLine;
            bFirstUnit = false;
        } else {
            // Has to come before the name and sections are replaced, since the lambda reads both
            // by reference.
            checkMeasureDone();
            strMeasure = strLine;
            sections.clear();
            EXPECT_LE(strMeasure.size(), 15u) << strMeasure;
            EXPECT_TRUE(measures.insert(strMeasure).second) << "measure named twice: " << strMeasure;
        }
    }
    checkMeasureDone();
    EXPECT_TRUE(strOpen.empty()) << "section left open: " << strOpen;
    for (const char* pNeeded : {"Length", "Area", "Volume", "Mass", "Speed"})
        EXPECT_TRUE(measures.count(pNeeded)) << pNeeded;
}

// For every measure, every ordered pair of its units (either system to either system), the
// factor of the file agrees with GNU units to 12 significant digits.
TEST(ShippedMeasures, AgreeWithGnuUnits)
{
    MeasuresFile file;
    ASSERT_TRUE(file.Open(kShippedFile));

    std::vector<Query> queries;
    for (const std::string& strMeasure : file.ListMeasures().names) {
        std::vector<Unit> all;
        // Both systems go into one list, so the pairs cross systems, stay within one and include
        // each unit with itself. Nine units give 81 queries.
        for (int nSystem : {kEnglishSystem, kMetricSystem}) {
            const std::vector<std::string> names = file.ListUnits(strMeasure, nSystem).names;
            EXPECT_FALSE(names.empty()) << strMeasure << " system " << nSystem;
            for (const std::string& strName : names)
                all.push_back({nSystem, strName});
        }
        for (const Unit& from : all)
            for (const Unit& to : all)
                queries.push_back({strMeasure, from, to});
    }
    // Without queries the comparison loop would run zero times and the test would pass having
    // checked nothing.
    ASSERT_FALSE(queries.empty());

    // A writable array, because mkdtemp puts the real folder name over the X's.
    char szTemplate[] = "/tmp/qv_units_XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    const fs::path dir = szTemplate;
    {
        // The enclosing block closes the stream, so the queries are fully on disk before units
        // reads them.
        std::ofstream queryFile(dir / "queries.txt");
        for (const Query& q : queries) {
            const auto from = kUnitsNames.find(q.from.strName);
            const auto to = kUnitsNames.find(q.to.strName);
            ASSERT_NE(from, kUnitsNames.end()) << "no GNU units name for " << q.from.strName;
            ASSERT_NE(to, kUnitsNames.end()) << "no GNU units name for " << q.to.strName;
            queryFile << from->second << '\n' << to->second << '\n';
        }
    }
    // One "from" and one "to" line per query on standard input, one number per query out. No
    // personal units file, no locale-dependent definitions, a point for the decimal.
    const std::string strCommand = "cd '" + dir.string() +
        "' && env -u MYUNITSFILE -u UNITS_ENGLISH"
        " HOME='" +
        dir.string() +
        "' LC_ALL=C units -t -d 15"
        " <queries.txt >answers.txt 2>&1";
    // Waits for the command to finish, so answers.txt is complete when read. Error messages land
    // in that file too, where the checks below catch them. Fifteen digits leave room under the
    // 1e-12 tolerance.
    const int rc = std::system(strCommand.c_str());
    ASSERT_EQ(rc, 0) << "GNU units failed (tools/deps.sh installs it): " << strCommand;

    std::ifstream answerFile(dir / "answers.txt");
    std::vector<std::string> answers;
    for (std::string strLine; std::getline(answerFile, strLine);)
        answers.push_back(strLine);
    // The answers are in memory by now, so the folder goes before the checks that may leave the
    // test early.
    fs::remove_all(dir);
    // An unknown name or a conformability error answers in more than one line.
    for (const std::string& strAnswer : answers)
        ASSERT_EQ(strAnswer.find_first_of(" :'"), std::string::npos) << "units: " << strAnswer;
    // Equal counts make answers[i] valid for every query and keep the pairing by index sound.
    ASSERT_EQ(answers.size(), queries.size()) << "units did not answer every query";

    for (std::size_t i = 0; i < queries.size(); ++i) {
        const Query& q = queries[i];
        const std::string strWhat = q.strMeasure + ": 1 " + q.from.strName + " in " + q.to.strName;
        double dExpected = 0;
        const std::string& strAnswer = answers[i];
        // from_chars ignores the locale and stops at the first character it can't use, so the end
        // pointer is checked as well as the error code.
        const auto res = std::from_chars(strAnswer.data(), strAnswer.data() + strAnswer.size(), dExpected);
        ASSERT_TRUE(res.ec == std::errc() && res.ptr == strAnswer.data() + strAnswer.size())
            << strWhat << ": units answered \"" << strAnswer << "\"";
        const ConversionFactorResult result =
            file.ConversionFactor(q.strMeasure, q.from.nSystem, q.from.strName, q.to.nSystem, q.to.strName);
        EXPECT_TRUE(result.bValid) << strWhat;
        // The tolerance is relative, so large and tiny factors are held to the same number of
        // digits: for 1609.344 it is about 1.6e-9.
        EXPECT_NEAR(result.dFactor, dExpected, std::abs(dExpected) * 1e-12)
            << strWhat << ": file " << NumberText(result.dFactor) << ", units " << strAnswer;
    }
}
