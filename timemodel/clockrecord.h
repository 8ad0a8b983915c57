#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "timemodel/citydb.h"
#include "timemodel/fileresult.h"
#include "timemodel/localtime.h"
#include "timemodel/writeall.h"

inline constexpr const char* kClockFileName = "actvclks.dat";

// One open clock: its state in memory and, byte for byte, its record in actvclks.dat
// (little-endian, packed, two padding bytes).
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

inline constexpr std::uint32_t kDefaultTextColor = 0x00007F00;
inline constexpr std::uint32_t kDefaultBackground = 0x00FFFFFF;
inline constexpr const char* kDefaultFontFace = "Times New Roman";
inline constexpr const char* kDefaultAltName = "An alternative name";

// A new, open, non-base clock for a city with the default look.
ClockRecord MakeNewClockRecord(const CityRecord& city, ClockOffset offset);

ClockOffset ClockRecordOffset(const ClockRecord& clock);
// "City, Country", or the alternative name when the clock uses it.
std::string ClockTitle(const ClockRecord& clock);

// The clock list and the base offset. Records are only ever appended, so a clock index stays
// valid until the program ends; a closed clock stays in the list with bOpen = 0.
class ClockList final : public IClockCities {
public:
    struct LoadResult {
        bool bClockFileOpened = false;
        // actvclks.dat is there but can't be read (no permission, a dangling or looping link, a
        // folder or a pipe in its place): no clock is loaded and the file is kept at exit.
        bool bClockFileFailed = false;
        FileResult clockFile;
        bool bCityFileFailed = false;  // actvclks.dat exists but cityinfo.dat can't be opened
        FileResult cityFile;
        // cityinfo.dat holds none of the stored clocks' cities: taken as damaged, no clock is
        // loaded and actvclks.dat is kept at exit.
        bool bCityFileUnusable = false;
        int nDropped = 0;                        // stored clocks whose city is no longer in the database
        std::vector<std::string> droppedClocks;  // their titles, in file order
    };
    struct SaveResult {
        enum class Status { Saved, Kept, Failed };
        Status status = Status::Saved;
        FileResult written;  // the failure when Failed
    };

    int Count() const { return static_cast<int>(m_clocks.size()); }
    ClockRecord& At(int nIndex) { return *m_clocks.at(static_cast<std::size_t>(nIndex)); }
    const ClockRecord& At(int nIndex) const { return *m_clocks.at(static_cast<std::size_t>(nIndex)); }
    int Append(const ClockRecord& clock);

    // The clock with bBase = 1 found first from the end of the list, or -1.
    int FindBaseClock() const;
    // The open clock of a city (name compared byte for byte), or -1. Only the latest clock of a
    // city can be open: an earlier one of the same name is always closed.
    int FindOpenClock(std::string_view city) const;

    ClockRole RoleOf(std::string_view city) const override;
    TimeContext Context(CLocalTime now) const;

    // The base offset: the base clock's offset, which the wall clock is taken to show.
    std::int16_t BaseHours() const { return m_nBaseHours; }
    std::int16_t BaseMinutes() const { return m_nBaseMinutes; }
    ClockOffset BaseOffset() const;
    // Makes the clock the base clock: the previous base clock (if any) loses its flag and the
    // base offset becomes the clock's offset.
    void SetBaseClock(int nClock);
    // Gives the clock new offsets; when it is the base clock the base offset follows.
    void SetClockOffset(int nClock, ClockOffset offset);
    // True when a start found actvclks.dat but could not use the city database: the file is then
    // kept as it is at exit.
    bool KeepsClockFile() const { return m_bKeepClockFile; }

    // Reads actvclks.dat against cityinfo.dat: clocks in file order, each offset judged against
    // the wall clock before the clock joins the list; onOpen(index) runs after each append.
    // Every clock loaded is open. Only a missing actvclks.dat
    // means "no clocks yet"; any other failure, and a city database that knows none of the
    // stored cities, loads nothing and keeps the file as it is at exit.
    LoadResult LoadOpenClocks(CLocalTime now, const std::function<void(int)>& onOpen, const std::string& strClockPath,
                              const std::string& strCityPath);

    // Writes the base clock first, then every other open clock in list order, to a temporary
    // file beside the target that is then renamed over it: a failure leaves the old file as it
    // was. After a start at which the city database could not be read, the file is kept; after
    // one that found neither the file nor a city database, no empty file is made.
    SaveResult SaveOpenClocks(const std::string& strClockPath) const;
    // The bytes SaveOpenClocks writes.
    std::string OpenClocksImage() const;

    // New offsets for every clock from the city database; the base offset follows the base clock
    // at once, so later clocks use it. A clock whose city is gone keeps its offsets. False when
    // cityinfo.dat can't be opened (nothing changes then).
    bool RecomputeClockOffsets(CLocalTime now, const std::string& strCityPath);
    // The same from records already read.
    void RecomputeClockOffsets(CLocalTime now, const std::vector<CityRecord>& cities);

private:
    void Recompute(CLocalTime now, const std::function<const CityRecord*(std::string_view)>& find);

    std::vector<std::unique_ptr<ClockRecord>> m_clocks;
    std::int16_t m_nBaseHours = 0;
    std::int16_t m_nBaseMinutes = 0;
    bool m_bKeepClockFile = false;
    bool m_bNoCitiesNoClockFile = false;  // the start found neither clocks nor a city database
};
