#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Numbers as the Conversions dialog reads and writes them: always with a decimal point, whatever
// the user's locale. Nothing here goes through the C library's locale-dependent formatting or
// parsing.

// A decimal number at the start of text, without leading blanks: optional sign, digits with an
// optional point and fraction (at least one digit in all), optional exponent ("e" or "E", optional
// sign, at least one digit). nEnd receives the length of the part that fits this form (0 when
// none does). Returns nothing when no number starts there or when its value lies outside the
// range of a double (it would overflow, or underflow to 0).
std::optional<double> ScanDecimal(std::string_view text, std::size_t& nEnd);

// A factor of a unit line: blanks and tabs, then a decimal number; the number ends at the first
// character that does not fit it, and whatever follows is ignored.
std::optional<double> ReadFactor(std::string_view text);

// The amount typed by the user: blanks and tabs, a decimal number, blanks and tabs, and nothing
// else. A value of 0 counts only when the number's first character is the digit 0 ("-0" and ".0"
// are refused).
std::optional<double> ParseAmount(std::string_view text);

// The text of a result number: 10 significant digits in fixed notation for
// 0.1 <= |v| < 10 000 000 000, otherwise d.ddddddddde±xxx; trailing zeros after the point removed
// (in fixed notation the point too, in exponent notation the point stays); "-" before a negative
// value; "0" for zero. Infinities and NaN read "inf", "-inf" and "nan".
std::string NumberText(double dValue);
