#pragma once

#include "platform/dialogtemplate.h"

// Dialog 700, "Select a City": the city picker.
const DialogTemplate& DlgSelectCity();

namespace IdSelectCity {
enum : int {
    Facts = 4,
    StartClock = 150,
    Preview = 160,
    CityList = 701,
    CountryList = 702,
};
}

// The first item of the country list: every city.
inline constexpr const char* kAllCountriesItem = " All countries";

// The preview's three lines (the blanks keep them clear of the box's edges), and what a screen
// reader hears of them.
inline constexpr const char* kPreviewTimeFormat = "  %I:%M:%S %p  ";
inline constexpr const char* kPreviewDayFormat = "    %A    ";
inline constexpr const char* kPreviewDateFormat = "  %m/%d/%Y  ";
inline constexpr const char* kPreviewName = "Local time";
// The edit and the list of each of the two boxes.
inline constexpr const char* kCityEditName = "City";
inline constexpr const char* kCityListName = "Cities";
inline constexpr const char* kCountryEditName = "Country";
inline constexpr const char* kCountryListName = "Countries";
inline constexpr const char* kPreviewNameOfCity = "Local time of %1";
inline constexpr const char* kPreviewDescription = "%1, %2, %3";

// Messages of the picker.
inline constexpr const char* kSelectCityFirst = "You have to select a city from the city list.";
inline constexpr const char* kCityGoneSelectAnother = "%1 is no longer in the city list.\nPlease select another city.";
