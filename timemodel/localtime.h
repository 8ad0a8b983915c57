#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "timemodel/citydb.h"

// A local calendar date and time of day, one-second resolution, attached to no zone. Held as
// seconds since 1970-01-01 00:00:00 as if every day had 86 400 seconds, so adding a day always
// gives the same time of day on the next date.
class CLocalTime {
public:
    struct Fields {
        int nYear = 1970;  // full year, e.g. 1995
        int nMonth = 1;    // [1, 12]
        int nDay = 1;      // [1, 31]
        int nHour = 0;     // [0, 23]
        int nMinute = 0;   // [0, 59]
        int nSecond = 0;   // [0, 59]
        int nWeekday = 4;  // [0, 6], 0 = Sunday
        bool operator==(const Fields&) const = default;
    };

    constexpr CLocalTime() = default;
    constexpr explicit CLocalTime(std::int64_t nSeconds) : m_nSeconds(nSeconds) {}

    // Fields out of range carry into the next larger field: month 13 is January of the next
    // year, day 0 the last day of the month before, hour 24 the next day's midnight.
    static CLocalTime FromFields(int nYear, int nMonth, int nDay, int nHour = 0, int nMinute = 0, int nSecond = 0);
    Fields ToFields() const;

    // The computer's wall clock, read field by field; the host's zone serves only to read it.
    static CLocalTime Now();
    // Where Now reads the time instead; an empty function restores the wall clock. The program
    // sets it through its services (InstallAppServices); the time model's own tests set it here.
    static void SetNowSource(std::function<CLocalTime()> source);

    constexpr std::int64_t Seconds() const { return m_nSeconds; }
    int Year() const { return ToFields().nYear; }
    int Weekday() const;

    constexpr CLocalTime operator+(std::int64_t nSpan) const { return CLocalTime(m_nSeconds + nSpan); }
    constexpr CLocalTime operator-(std::int64_t nSpan) const { return CLocalTime(m_nSeconds - nSpan); }
    CLocalTime& operator+=(std::int64_t nSpan)
    {
        m_nSeconds += nSpan;
        return *this;
    }
    CLocalTime& operator-=(std::int64_t nSpan)
    {
        m_nSeconds -= nSpan;
        return *this;
    }
    // The span from other to this, in seconds.
    constexpr std::int64_t operator-(CLocalTime other) const { return m_nSeconds - other.m_nSeconds; }
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 takes the defaulted <=>'s compare with 0 for a pointer
    constexpr auto operator<=>(const CLocalTime&) const = default;

    // strftime-style text, always in English and never swayed by the C library's locale.
    // Knows %a %A %b %B %d %e %H %I %j %m %M %p %S %y %Y %%; other sequences are copied.
    std::string Format(std::string_view pattern) const;

private:
    std::int64_t m_nSeconds = 0;
};

inline constexpr std::int64_t kSecondsPerDay = 86400;

// Midnight at the start of t's day.
CLocalTime StartOfDay(CLocalTime t);

// An offset of hours and minutes (of the same sign) in seconds.
constexpr std::int64_t OffsetSeconds(int nHours, int nMinutes)
{
    return (60LL * nHours + nMinutes) * 60;
}

// The hour of the 24-hour clock [0, 23] from a 12-hour hour [1, 12] and am (0) / pm (1): 12 counts
// as 0, pm adds 12.
constexpr int Hour24(int nHour12, int nPm)
{
    return (nHour12 == 12 ? 0 : nHour12) + (nPm == 1 ? 12 : 0);
}

// West-positive offset: what must be added to a city's local time to get Universal Time.
struct WestOffset {
    std::int8_t nHours = 0;
    std::int8_t nMinutes = 0;
    constexpr std::int64_t Seconds() const { return OffsetSeconds(nHours, nMinutes); }
    bool operator==(const WestOffset&) const = default;
};

// What the offset rules need of the clock list: the role of the first clock, open or closed,
// whose city name equals the given one byte for byte.
enum class ClockRole { None, Base, Other };

class IClockCities {
public:
    virtual ClockRole RoleOf(std::string_view city) const = 0;

protected:
    ~IClockCities() = default;
};

// Everything the offset of a city depends on besides its record.
struct TimeContext {
    const IClockCities* pClocks = nullptr;  // null: no clock list (no city has a clock)
    std::int16_t nBaseHours = 0;
    std::int16_t nBaseMinutes = 0;
    CLocalTime now;  // the wall clock
};

// s: +1 for a city west of Greenwich, -1 for one east of it.
inline int CitySign(const CityOffset& offset)
{
    return offset.bEast ? -1 : 1;
}
int CitySign(const CityRecord& rec);
// The city's standard offset (no daylight saving) in seconds, west-positive.
inline std::int64_t StandardOffsetSeconds(const CityOffset& offset)
{
    const int s = CitySign(offset);
    return OffsetSeconds(s * offset.nHours, s * offset.nMinutes);
}
std::int64_t StandardOffsetSeconds(const CityRecord& rec);

// The city's offset now, daylight saving included; hours wrap as a signed byte. city is the
// name its clocks are looked up by.
WestOffset ComputeClockOffset(const CityRule& rule, std::string_view city, const TimeContext& ctx);
WestOffset ComputeClockOffset(const CityRecord& rec, const TimeContext& ctx);
// The same with the rule judged at reference time t.
WestOffset ComputeClockOffsetAt(const CityRule& rule, CLocalTime t);
WestOffset ComputeClockOffsetAt(const CityRecord& rec, CLocalTime t);

// Local time of a city: wall + base offset - city offset.
CLocalTime CityLocalTime(CLocalTime wall, std::int16_t nBaseHours, std::int16_t nBaseMinutes, WestOffset city);
