#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// Text fields of the record files: UTF-8, NUL-terminated inside a fixed array. The bytes after
// the terminator carry no meaning.

// The text of a field, up to its terminator or, when it has none, up to the array's end.
std::string FieldText(const char* pField, std::size_t nSize);

template <std::size_t N>
std::string FieldText(const char (&szField)[N])
{
    return FieldText(szField, N);
}

// The same text as a view into the field, for comparing and hashing without a copy.
template <std::size_t N>
std::string_view FieldView(const char (&szField)[N])
{
    return std::string_view(szField, strnlen(szField, N));
}

// The longest prefix of text that fits in nMaxBytes without cutting a UTF-8 character.
std::string_view FitUtf8(std::string_view text, std::size_t nMaxBytes);

// Stores text with its terminator, cut to N - 1 bytes at a character boundary; the rest of the
// array is zeroed so a written record never carries stale bytes.
template <std::size_t N>
void SetFieldText(char (&szField)[N], std::string_view text)
{
    const std::string_view fitted = FitUtf8(text, N - 1);
    std::memset(szField, 0, N);
    std::memcpy(szField, fitted.data(), fitted.size());
}

// Stores the bytes an edit gives a text field; nothing (the edit shows the field's own text)
// leaves its bytes as they are.
template <std::size_t N>
void SetEditedFieldText(char (&szField)[N], const std::optional<std::string>& bytes)
{
    if (bytes)
        SetFieldText(szField, *bytes);
}

// A number as a record's signed byte stores it: its low 8 bits.
inline std::int8_t LowByte(int n)
{
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(n & 0xFF));
}

// Exact byte comparison of a field's text with a name, as the record keys are compared.
template <std::size_t N>
bool FieldEquals(const char (&szField)[N], std::string_view name)
{
    return FieldView(szField) == name;
}
