#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "timemodel/clock.h"

inline constexpr const char* kClockFileName = "actvclks.dat";
// Thousands of clocks: a larger actvclks.dat is refused as unreadable rather than read.
inline constexpr std::uint64_t kMaxClockFileBytes = std::uint64_t{1024} * 1024;

// One clock as actvclks.dat holds it, byte for byte (little-endian, packed, two padding bytes).
// Only the open-clock file's code reads and writes it; the program works on CClock.
#pragma pack(push, 1)
struct ClockRecord {
    char szCity[26];
    char szCountry[36];
    std::int8_t nOffsetHours;    // west-positive, daylight saving included
    std::int8_t nOffsetMinutes;  // same sign as the hours
    std::uint16_t bBase;
    std::uint16_t bOpen;
    char szFontFace[30];
    std::uint16_t nFontWeight;  // 700 bold, 0 normal
    std::uint8_t bFontItalic;
    std::uint8_t nPad1;
    std::uint32_t crText;        // red bits 0-7, green 8-15, blue 16-23
    std::uint32_t crBackground;  // 0x00FFFFFF: the window keeps its own background
    char szAltName[30];
    std::uint8_t bUseAltName;
    std::uint8_t nPad2;
    std::uint16_t bSmallShown;
};
#pragma pack(pop)

static_assert(sizeof(ClockRecord) == 144);
static_assert(offsetof(ClockRecord, szCity) == 0);
static_assert(offsetof(ClockRecord, szCountry) == 26);
static_assert(offsetof(ClockRecord, nOffsetHours) == 62);
static_assert(offsetof(ClockRecord, nOffsetMinutes) == 63);
static_assert(offsetof(ClockRecord, bBase) == 64);
static_assert(offsetof(ClockRecord, bOpen) == 66);
static_assert(offsetof(ClockRecord, szFontFace) == 68);
static_assert(offsetof(ClockRecord, nFontWeight) == 98);
static_assert(offsetof(ClockRecord, bFontItalic) == 100);
static_assert(offsetof(ClockRecord, nPad1) == 101);
static_assert(offsetof(ClockRecord, crText) == 102);
static_assert(offsetof(ClockRecord, crBackground) == 106);
static_assert(offsetof(ClockRecord, szAltName) == 110);
static_assert(offsetof(ClockRecord, bUseAltName) == 140);
static_assert(offsetof(ClockRecord, nPad2) == 141);
static_assert(offsetof(ClockRecord, bSmallShown) == 142);
// The file is little-endian; so is every machine Quorvel builds for.
static_assert(std::endian::native == std::endian::little);

static_assert(sizeof(ClockRecord::szCity) == kClockCityBytes);
static_assert(sizeof(ClockRecord::szCountry) == kClockCountryBytes);
static_assert(sizeof(ClockRecord::szFontFace) == kClockFontFaceBytes);
static_assert(sizeof(ClockRecord::szAltName) == kClockAltNameBytes);

// A record of zero bytes, the ground a new clock's record is written on.
ClockRecord MakeEmptyClockRecord();

// The clock a record holds. A flag is set when its field holds 1 (italic and the alternative name
// when not 0), as the program always read them.
CClock DecodeClockRecord(const ClockRecord& rec);

// The record of a clock written over the record it was read from (or an empty one): a field whose
// value the clock didn't change keeps its stored bytes, the bytes after a text's terminator and
// the padding included, so an unchanged clock is written back byte for byte.
ClockRecord EncodeClockRecord(const CClock& clock, const ClockRecord& stored);

// The bytes of a file holding these clocks, each written as a new clock's record.
std::string ClockFileImage(const std::vector<CClock>& clocks);
// The clocks of a file's bytes; a last record cut short is no clock.
std::vector<CClock> ClocksOfFileImage(std::string_view image);
