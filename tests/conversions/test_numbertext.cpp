/*
 * Checks numbers against their text in both directions: NumberText writes a double, ParseAmount
 * reads a text that must be a number as a whole, and ReadFactor reads the number a text begins
 * with. The two shared tables run once with the locale left alone and once under a locale with a
 * decimal comma, and must give the same results. The locale and LOCPATH belong to the whole
 * process, so the test that changes them resets them at its end.
 */
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "conversions/numbertext.h"

namespace fs = std::filesystem;

namespace {

struct TextRow {
    const char* pSituation;
    double dValue;
    const char* pText;
};

// Ten significant digits, without trailing zeros. Values from 0.1 to below 1e10 are written fixed,
// others with an exponent of at least three digits. The notation goes by the value before
// rounding: 9999999999.6 stays fixed although it rounds to eleven digits, while 1e10 itself
// becomes 1.e+010, and 0.099999999999999 keeps its exponent although it rounds to 0.1.
const TextRow kTextRows[] = {
    {"two and a half centimeters", 2.54, "2.54"},
    {"whole number", 100, "100"},
    {"smallest fixed value", 0.1, "0.1"},
    {"ten digits after rounding", 1 / 2.54, "0.3937007874"},
    {"below 0.1 goes to exponent notation", 0.0254, "2.54e-002"},
    {"point kept when no digit follows", 0.01, "1.e-002"},
    {"one twelfth", 1.0 / 12, "8.333333333e-002"},
    {"ten billion", 1e10, "1.e+010"},
    {"negative", -3.5, "-3.5"},
    {"zero", 0, "0"},
    {"negative zero", -0.0, "0"},
    {"one", 1, "1"},
    {"foot in meters", 0.3048, "0.3048"},
    {"meter in feet", 1 / 0.3048, "3.280839895"},
    {"inch in yards", 1.0 / 36, "2.777777778e-002"},
    {"largest fixed exponent", 9876543210.4, "9876543210"},
    {"fixed rounding carries to one more digit", 9999999999.6, "10000000000"},
    {"just below 0.1 rounds up in exponent notation", 0.099999999999999, "1.e-001"},
    {"just below 1 rounds to 1", 0.99999999999, "1"},
    {"exponent rounding carries the exponent", 9.99999999996e-5, "1.e-004"},
    {"large", 1.609344e15, "1.609344e+015"},
    {"three-digit exponent", 1e300, "1.e+300"},
    {"three-digit negative exponent", 2.5e-123, "2.5e-123"},
    {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "4.940656458e-324"},
    {"largest double", std::numeric_limits<double>::max(), "1.797693135e+308"},
    {"negative exponent notation", -0.0254, "-2.54e-002"},
    {"infinity", std::numeric_limits<double>::infinity(), "inf"},
    {"negative infinity", -std::numeric_limits<double>::infinity(), "-inf"},
    {"not a number", std::numeric_limits<double>::quiet_NaN(), "nan"},
};

struct AmountRow {
    const char* pSituation;
    const char* pText;
    std::optional<double> dValue;
};

// nullopt marks a text that is refused. The rows with a result of zero that are accepted begin
// with the digit 0; -0, .0 and 1e-999 come to zero as well and are refused. Blanks and tabs around
// the number are passed over, a newline is not.
const AmountRow kAmountRows[] = {
    {"initial text", "1.", 1.0},
    {"integer", "5", 5.0},
    {"fraction", "2.54", 2.54},
    {"leading point", ".5", 0.5},
    {"blanks and tabs around", " \t 12.5\t ", 12.5},
    {"negative", "-3", -3.0},
    {"plus sign", "+3", 3.0},
    {"exponent", "1.5e3", 1500.0},
    {"capital exponent with sign", "25E-2", 0.25},
    {"zero", "0", 0.0},
    {"zero with fraction", "0.000", 0.0},
    {"zero with exponent", "0e5", 0.0},
    {"empty", "", std::nullopt},
    {"blanks only", "   ", std::nullopt},
    {"lone minus sign", "-", std::nullopt},
    {"lone point", ".", std::nullopt},
    {"letter", "a", std::nullopt},
    {"trailing letter", "12a", std::nullopt},
    {"exponent without digits", "1e", std::nullopt},
    {"exponent sign without digits", "1e+", std::nullopt},
    {"decimal comma", "2,54", std::nullopt},
    {"blank inside", "1 2", std::nullopt},
    {"minus zero refused", "-0", std::nullopt},
    {"point zero refused", ".0", std::nullopt},
    {"newline is not a blank", "5\n", std::nullopt},
    {"hexadecimal", "0x10", std::nullopt},
    {"infinity text", "inf", std::nullopt},
    {"nan text", "nan", std::nullopt},
    {"overflow", "1e999", std::nullopt},
    {"underflow to zero", "1e-999", std::nullopt},
    {"long text read whole", "1000000000000000000000000000000000000000000000000000000000000000000000", 1e69},
};

// A locale with a decimal comma: the installed de_DE.UTF-8, or one compiled into dir with
// localedef. Returns false when neither works.
bool UseGermanLocale(const fs::path& dir)
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    const std::string strCommand =
        "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    // The exit status decides nothing: the setlocale below shows whether the locale can be used.
    [[maybe_unused]] const int rc = std::system(strCommand.c_str());
    // The C library looks for locales in this folder, so the variable has to be set before
    // setlocale is tried again.
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

}  // namespace

TEST(NumberText, Table)
{
    for (const TextRow& row : kTextRows)
        EXPECT_EQ(NumberText(row.dValue), row.pText) << row.pSituation;
}

TEST(NumberText, FixedNotationKeepsTenSignificantDigitsOverItsRange)
{
    // One value in every decade of the fixed range: 1.234567891234 × 10^e.
    for (int e = -1; e <= 9; ++e) {
        const double dValue = 1.234567891234 * std::pow(10.0, e);
        const std::string text = NumberText(dValue);
        std::string digits;
        for (char c : text)
            if (c != '.')
                digits += c;
        // Takes off the zero before the point, which is no significant digit: for e = -1 the text
        // 0.1234567891 leaves 01234567891 at first.
        digits.erase(0, digits.find_first_not_of('0'));
        EXPECT_EQ(digits, "1234567891") << "e = " << e << ": " << text;
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
        // Cutting 1.234567891234 to ten digits changes it by about 2e-10 of its value, well within
        // the 1e-9 allowed.
        EXPECT_NEAR(std::stod(text), dValue, dValue * 1e-9) << text;
    }
}

TEST(ParseAmount, Table)
{
    for (const AmountRow& row : kAmountRows) {
        const std::optional<double> dValue = ParseAmount(row.pText);
        ASSERT_EQ(dValue.has_value(), row.dValue.has_value()) << row.pSituation;
        if (dValue) {
            EXPECT_DOUBLE_EQ(*dValue, *row.dValue) << row.pSituation;
        }
    }
}

TEST(ReadFactor, NumberEndsAtTheFirstCharacterThatDoesNotFit)
{
    // Unlike ParseAmount, ReadFactor accepts text after the number: 12 inches gives 12. An
    // exponent without digits is not part of the number, so 1e gives 1, but a number out of range
    // gives none.
    struct Row {
        const char* pText;
        std::optional<double> dValue;
    };
    const Row rows[] = {
        {"2.54", 2.54},     {" \t0.0833", 0.0833}, {"12 inches", 12.0},
        {"1e", 1.0},        {"1e-2x", 0.01},       {"-4.5", -4.5},
        {"", std::nullopt}, {"x1", std::nullopt},  {"1e400", std::nullopt},
        {"0", 0.0},
    };
    for (const Row& row : rows) {
        const std::optional<double> dValue = ReadFactor(row.pText);
        ASSERT_EQ(dValue.has_value(), row.dValue.has_value()) << row.pText;
        if (dValue) {
            EXPECT_DOUBLE_EQ(*dValue, *row.dValue) << row.pText;
        }
    }
}

// Under a locale with a decimal comma the C library writes "2,54" and stops reading "2.54" at
// the point; the program's numbers must not change.
TEST(NumberText, UnswayedByADecimalCommaLocale)
{
    char szTemplate[] = "/tmp/qv_locale_XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    const fs::path dir = szTemplate;
    const bool bGerman = UseGermanLocale(dir);
    if (!bGerman) {
        // GTEST_SKIP returns from the test, so the folder is removed first.
        fs::remove_all(dir);
        GTEST_SKIP() << "no German locale available";
    }
    char szCheck[32];
    // Proves that the comma is in force; with a decimal point in this locale the checks below
    // would show nothing new.
    std::snprintf(szCheck, sizeof szCheck, "%.2f", 2.54);
    EXPECT_STREQ(szCheck, "2,54") << "the locale does not use a decimal comma";

    for (const TextRow& row : kTextRows)
        EXPECT_EQ(NumberText(row.dValue), row.pText) << row.pSituation;
    for (const AmountRow& row : kAmountRows) {
        const std::optional<double> dValue = ParseAmount(row.pText);
        ASSERT_EQ(dValue.has_value(), row.dValue.has_value()) << row.pSituation;
        if (dValue) {
            EXPECT_DOUBLE_EQ(*dValue, *row.dValue) << row.pSituation;
        }
    }
    // A reader that stopped at the point would give 0 here.
    EXPECT_EQ(ReadFactor("0.0833333333333"), 0.0833333333333);

    // Later tests need the point back: std::stod follows the locale and would read 1.23 as 1. The
    // locale is changed before its folder goes.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    fs::remove_all(dir);
}
