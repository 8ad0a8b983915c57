#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "timemodel/citydb.h"
#include "timemodel/localtime.h"

inline constexpr std::uint32_t kDefaultTextColor = 0x00007F00;
inline constexpr std::uint32_t kDefaultBackground = 0x00FFFFFF;
inline constexpr const char* kDefaultFontFace = "Times New Roman";
inline constexpr const char* kDefaultAltName = "An alternative name";
inline constexpr int kBoldWeight = 700;
// The longest texts, in bytes, that the open-clock file keeps of a clock: each field's whole width.
// A name that fills its field (the city database's names may) is stored without a terminator.
inline constexpr std::size_t kClockCityBytes = 26;
inline constexpr std::size_t kClockCountryBytes = 36;
inline constexpr std::size_t kClockFontFaceBytes = 30;
inline constexpr std::size_t kClockAltNameBytes = 30;

// How a clock window draws its clock.
struct ClockLook {
    std::string strFontFace = kDefaultFontFace;
    int nFontWeight = kBoldWeight;  // of the large font: 700 bold, 0 normal
    bool bItalic = false;
    std::uint32_t crText = kDefaultTextColor;         // red bits 0-7, green 8-15, blue 16-23
    std::uint32_t crBackground = kDefaultBackground;  // white: the window keeps its own background
    bool operator==(const ClockLook&) const = default;
};

// One clock: a city the user opened, its offset and the way its window shows it.
struct CClock {
    std::string strCity;  // as in the city database; identifies the clock's city
    std::string strCountry;
    WestOffset offset;  // west-positive, daylight saving included
    bool bBase = false;
    bool bOpen = true;  // its window is open and it is saved at exit
    ClockLook look;
    std::string strAltName = kDefaultAltName;
    bool bUseAltName = false;  // the titles show the alternative name
    bool bSmallShown = true;   // chosen for the small display
    bool operator==(const CClock&) const = default;
};

// A new, open, non-base clock for a city with the default look.
CClock MakeNewClock(const CityRecord& city, WestOffset offset);
CClock MakeNewClock(std::string strCity, std::string strCountry, WestOffset offset);

// "City, Country", or the alternative name when the clock uses it.
std::string ClockTitle(const CClock& clock);
// The first line of the small display: the alternative name when the clock uses it, else the city.
std::string ClockShortName(const CClock& clock);
