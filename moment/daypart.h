#pragma once

#include <string>

#include "timemodel/localtime.h"

// Which part of its day a city is in: its working hours, the evening after them, the night, or the
// early morning before work.
enum class DayPart { WorkingHours, Evening, Night, EarlyMorning };

// The hours of a day on the 24-hour clock. The working hours come first where they meet the
// night's.
struct DayHours {
    int nWorkStart = 9;    // [0, 23]
    int nWorkEnd = 17;     // [1, 24], after nWorkStart
    int nNightStart = 22;  // [0, 23]
    int nNightEnd = 7;     // [0, 23]; before nNightStart: the night runs over midnight
};

// The part of the day at the local reading t.
DayPart DayPartAt(CLocalTime t, const DayHours& hours);

// "working hours", "evening", "night", "early morning": what a screen reader hears.
std::string DayPartText(DayPart part);
