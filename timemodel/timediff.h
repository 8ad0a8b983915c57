#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "timemodel/citydb.h"
#include "timemodel/localtime.h"
#include "timemodel/timeform.h"

// The computations of the Time Difference dialog, free of any window.

// Whole hours of a difference of lDiff seconds, with its sign, whole days dropped: [-23, 23].
int DifferenceHours(std::int32_t lDiff);
// The remaining whole minutes, with the sign of lDiff: [-59, 59]. Seconds are dropped.
int DifferenceMinutes(std::int32_t lDiff);

// "<city1> time is 5 hours and 30 minutes earlier than <city2> time.   ": lDiff is the first
// city's offset minus the second's, west-positive, so positive when the first city is behind.
std::string BuildDifferenceText(std::string_view city1, std::string_view city2, std::int32_t lDiff);

// The hour the second city's clock shows while the first city's shows hour 0: [0, 23]. Only
// whole hours count.
int SecondRowShift(std::int32_t lDiff);

// An hour of the day [0, 23] as the strip writes it: the number (12, 1 ... 11) and "am"/"pm";
// on the 24-hour clock "00" ... "23" and no label.
std::string StripHourNumber(int nHour, TimeForm form = TimeForm::TwelveHour);
std::string StripHourLabel(int nHour, TimeForm form = TimeForm::TwelveHour);
// The hour shown in cell nCell [1, 24] of the first row (bSecondRow false) or the second.
int StripCellHour(int nCell, bool bSecondRow, std::int32_t lDiff);

// A city as the dialog holds it: its text and its offset in seconds.
struct TimeDiffCity {
    std::string strText;       // "City, Country"; the bare name when no record carries it
    std::int32_t lOffset = 0;  // west-positive, daylight saving included
    bool bFound = false;
};

// The result of looking up one of the dialog's cities by name. A name that no record carries
// keeps its bare text and gets the base offset, so its time reads as the wall clock and the
// difference to it is that of the base city.
TimeDiffCity LookUpCity(std::string_view name, const CityLookup& lookup, const TimeContext& ctx);

// The city's time of day and date now: " %I:%M:%S %p " (" %H:%M:%S " on the 24-hour clock) and
// " %m/%d/%Y ".
struct TimeDiffClock {
    std::string strTime;
    std::string strDate;
};
TimeDiffClock CityClockTexts(CLocalTime wall, std::int16_t nBaseHours, std::int16_t nBaseMinutes, std::int32_t lOffset,
                             TimeForm form = TimeForm::TwelveHour);
