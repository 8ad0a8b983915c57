#pragma once

// The time control above the clocks, and what the clocks say while it shows another moment.

// The slider moves the clocks by 15 minutes a step; the field takes a typed time.
inline constexpr const char* kShowTimeLabel = "Show &time:";
inline constexpr const char* kShowTimeName = "Show time";
inline constexpr const char* kShowTimeDescription =
    "Moves every clock up to 7 days back or ahead: arrows by 15 minutes, Page Up and Page Down by an hour, "
    "Escape for now";
inline constexpr const char* kTypedTimeName = "Time to show";
inline constexpr const char* kTypedTimeDescription =
    "A time in the active clock's city, such as 16:00, 4pm or tomorrow 9am; Enter shows it";
inline constexpr const char* kTypedTimePlaceholder = "16:00, 4pm, tomorrow 9am";
inline constexpr const char* kNowButton = "Now";
inline constexpr const char* kNowButtonDescription = "Every clock shows the present time again";
// No clock to read a typed time in, or its city is in no record of cityinfo.dat.
inline constexpr const char* kTypedTimeNoClock = "Open a clock first: the time is read in its city";
inline constexpr const char* kTypedTimeNoCity = "The active clock's city is not in cityinfo.dat";
// The slider's position: "+3 h 30 min", or this at now.
inline constexpr const char* kShownNow = "now";

// The status bar while another moment is shown: %1 the time and date, %2 the city.
inline constexpr const char* kShowingMoment = "Showing %1 in %2 - Esc for now";
inline constexpr const char* kShowingTimeFormat = "%I:%M %p";
inline constexpr const char* kShowingDateFormat = "%a %d %b";
// A clock's mark and what a screen reader hears of it: %1 the shift from now ("+3 h 30 min").
inline constexpr const char* kClockShiftSpoken = "%1, shown at %2 from now";

// Working Hours...: the hours each clock's mark of the day follows.
inline constexpr const char* kWorkingHoursCaption = "Working Hours";
inline constexpr const char* kWorkingHoursIntro =
    "Each clock shows whether its city is in working hours, in the evening or early morning, or at night "
    "(from 10 pm to 7 am).";
inline constexpr const char* kEveryClockHours = "&Every clock";
inline constexpr const char* kOwnHoursFormat = "&Own hours for %1";
inline constexpr const char* kHoursFrom = "From";
inline constexpr const char* kHoursTo = "to";
// %1 "From" or "to", %2 whose hours.
inline constexpr const char* kHoursSpoken = "%2: %1";
inline constexpr const char* kHoursEndBeforeStart = "The working hours must end after they begin.";
