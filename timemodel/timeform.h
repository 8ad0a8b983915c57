#pragma once

#include <string>
#include <string_view>

#include "timemodel/localtime.h"

// How the program writes a time of day: the 12-hour clock with AM/PM, or the 24-hour clock.
enum class TimeForm { TwelveHour, TwentyFourHour };

// A pattern of CLocalTime::Format written for the 12-hour clock ("%I:%M %p"), in the chosen form:
// on the 24-hour clock %I becomes %H and %p goes, with the blanks just before it ("%H:%M").
std::string TimePattern(std::string_view pattern12, TimeForm form);

// t written with the 12-hour pattern in the chosen form.
std::string FormatTime(CLocalTime t, std::string_view pattern12, TimeForm form);
