/*
 * Renders one moment as a line of text for each open clock, shifting now from the base clock's
 * hours and minutes by that clock's offset.
 */
#include "timemodel/panelclocks.h"

#include <utility>

#include "timemodel/clock.h"

std::vector<PanelClockLine> PanelClockLines(const ClockList& clocks, CLocalTime now, bool b24Hour)
{
    const char* pPattern = b24Hour ? "%H:%M %a" : "%I:%M %p %a";
    auto line = [&](int nClock) {
        const CClock& clock = clocks.At(nClock);
        const CLocalTime shown = CityLocalTime(now, clocks.BaseHours(), clocks.BaseMinutes(), clock.offset);
        std::string strName = ClockShortName(clock);
        std::string strText = strName + ' ' + shown.Format(pPattern);
        return PanelClockLine{nClock, std::move(strName), std::move(strText)};
    };
    std::vector<PanelClockLine> lines;
    const int nBase = clocks.FindBaseClock();
    // A negative nBase means no base clock; the loop below then skips none, so each open clock
    // still gets exactly one line.
    if (nBase >= 0 && clocks.At(nBase).bOpen)
        lines.push_back(line(nBase));
    for (int nClock = 0; nClock < clocks.Count(); ++nClock)
        if (nClock != nBase && clocks.At(nClock).bOpen)
            lines.push_back(line(nClock));
    return lines;
}
