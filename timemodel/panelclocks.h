#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "timemodel/clocklist.h"
#include "timemodel/localtime.h"

// One open clock as the panel icon shows it, in its tooltip and its menu.
struct PanelClockLine {
    int nClock = -1;      // its index in the clock list
    std::string strName;  // "Tokyo", or the alternative name when the clock uses it
    std::string strText;  // "Tokyo 09:15 Tue", or "Tokyo 09:15 AM Tue" on the 12-hour clock
    bool operator==(const PanelClockLine&) const = default;
};

// Every open clock at the wall clock's now: the base clock first, then the others in the order
// they were opened. Each is named as the small display names it (the alternative name when the
// clock uses it), with its hour and minute and the day of the week.
std::vector<PanelClockLine> PanelClockLines(const ClockList& clocks, CLocalTime now, bool b24Hour);

// The minute of now: the lines change only when it does, or when the clocks do.
constexpr std::int64_t PanelMinute(CLocalTime now)
{
    const std::int64_t nSeconds = now.Seconds();
    return nSeconds >= 0 ? nSeconds / 60 : (nSeconds - 59) / 60;
}
