/*
 * Turns text into doubles and doubles into text with from_chars and to_chars, which ignore the
 * locale. ScanDecimal finds how far a number reaches and converts that part; ReadFactor accepts
 * whatever follows it, while ParseAmount insists that only blanks do. In the other direction,
 * NumberText asks DecimalExponent for the size of the value and picks fixed or exponent notation
 * by it.
 */
#include "conversions/numbertext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Returns at most text.size(), so the result is always a valid start for substr.
std::size_t SkipBlanks(std::string_view text, std::size_t nPos)
{
    while (nPos < text.size() && IsBlank(text[nPos]))
        ++nPos;
    return nPos;
}

std::size_t SkipDigits(std::string_view text, std::size_t nPos)
{
    while (nPos < text.size() && IsDigit(text[nPos]))
        ++nPos;
    return nPos;
}

// The power of ten of the leading digit of v > 0, exactly: the digits are written out in full
// (a double never needs more than 767 significant digits), so no rounding can carry a value just
// below a power of ten up to it.
int DecimalExponent(double v)
{
    // The longest text, with 800 digits after the point and a three-digit exponent, stays well
    // under 1024 characters.
    std::array<char, 1024> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific, 800);
    const std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    const std::size_t nE = text.rfind('e');
    int nExp = 0;
    std::string_view digits = text.substr(nE + 1);
    // from_chars refuses a leading "+" but takes "-": 1234.5 ends in "e+03" and gives 3, 0.05 ends
    // in "e-02" and gives -2.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::from_chars(digits.data(), digits.data() + digits.size(), nExp);
    return nExp;
}

}  // namespace

std::optional<double> ScanDecimal(std::string_view text, std::size_t& nEnd)
{
    nEnd = 0;
    std::size_t nPos = 0;
    bool bPlus = false;
    if (nPos < text.size() && (text[nPos] == '+' || text[nPos] == '-')) {
        bPlus = text[nPos] == '+';
        ++nPos;
    }
    const std::size_t nIntStart = nPos;
    nPos = SkipDigits(text, nPos);
    std::size_t nDigits = nPos - nIntStart;
    if (nPos < text.size() && text[nPos] == '.') {
        const std::size_t nFracStart = nPos + 1;
        const std::size_t nFracEnd = SkipDigits(text, nFracStart);
        nDigits += nFracEnd - nFracStart;
        // A point counts only with a digit on at least one side: "5." and ".5" are numbers, "." is
        // not.
        if (nDigits > 0)
            nPos = nFracEnd;
    }
    if (nDigits == 0)
        return std::nullopt;
    if (nPos < text.size() && (text[nPos] == 'e' || text[nPos] == 'E')) {
        std::size_t nExp = nPos + 1;
        if (nExp < text.size() && (text[nExp] == '+' || text[nExp] == '-'))
            ++nExp;
        const std::size_t nExpEnd = SkipDigits(text, nExp);
        // An "e" without digits after it isn't part of the number: "3e+" ends after the 3, so nEnd
        // is 1.
        if (nExpEnd > nExp)
            nPos = nExpEnd;
    }
    // Set before the conversion, so a number out of range still reports its length: "1e400"
    // returns nothing with nEnd 5.
    nEnd = nPos;

    // from_chars takes the same form except for a leading "+".
    const std::size_t nFrom = bPlus ? 1 : 0;
    double dValue = 0;
    const auto res = std::from_chars(text.data() + nFrom, text.data() + nPos, dValue, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != text.data() + nPos || !std::isfinite(dValue))
        return std::nullopt;
    return dValue;
}

std::optional<double> ReadFactor(std::string_view text)
{
    std::size_t nEnd = 0;
    return ScanDecimal(text.substr(SkipBlanks(text, 0)), nEnd);
}

std::optional<double> ParseAmount(std::string_view text)
{
    const std::string_view number = text.substr(SkipBlanks(text, 0));
    std::size_t nEnd = 0;
    const std::optional<double> dValue = ScanDecimal(number, nEnd);
    if (!dValue || SkipBlanks(number, nEnd) != number.size())
        return std::nullopt;
    // front() is valid here because a number was found, so the text isn't empty.
    if (*dValue == 0 && number.front() != '0')
        return std::nullopt;
    return dValue;
}

std::string NumberText(double dValue)
{
    if (std::isnan(dValue))
        return "nan";
    // Negative zero compares equal to 0 too, so it gets no sign.
    if (dValue == 0)
        return "0";
    if (dValue < 0)
        return "-" + NumberText(-dValue);
    if (std::isinf(dValue))
        return "inf";

    std::array<char, 64> buf;
    const int nExp = DecimalExponent(dValue);
    // With 9 - nExp decimals the text has 10 significant digits: 1234.5 has exponent 3 and becomes
    // "1234.500000", then "1234.5". Rounding may add a digit, as 9999999999.7 gives "10000000000".
    if (nExp >= -1 && nExp <= 9) {
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), dValue, std::chars_format::fixed, 9 - nExp);
        std::string text(buf.data(), res.ptr);
        // Without a point the trailing zeros belong to the integer and must stay: 1000000000 is
        // written with no decimals.
        if (text.find('.') != std::string::npos) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
        }
        return text;
    }

    // d.ddddddddde±dd: the exponent is that of the rounded value (9.9999999999e-2 -> 1.e-001).
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), dValue, std::chars_format::scientific, 9);
    const std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    const std::size_t nE = text.find('e');
    std::string mantissa(text.substr(0, nE));
    mantissa.erase(mantissa.find_last_not_of('0') + 1);  // the point always stays
    const char cSign = text[nE + 1];
    std::string_view expDigits = text.substr(nE + 2);
    std::string result = mantissa + 'e' + cSign;
    // Pads the exponent to three digits: 5e20 arrives as "5.000000000e+20" and leaves as
    // "5.e+020".
    for (std::size_t i = expDigits.size(); i < 3; ++i)
        result += '0';
    result += expDigits;
    return result;
}
