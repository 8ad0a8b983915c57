#pragma once

#include <cstdint>

#include "tests/support/testcity.h"
#include "timemodel/clocklist.h"

// A clock of the list as loading or Select a City would leave it, with its stored offset; a base
// clock becomes the list's base clock, so the wall clock is taken to show its time.
inline int AddTestClock(ClockList& clocks, const char* pCity, const char* pCountry, int nHours, int nMinutes,
                        bool bBase)
{
    const WestOffset offset{static_cast<std::int8_t>(nHours), static_cast<std::int8_t>(nMinutes)};
    const int nClock = clocks.Append(MakeNewClock(pCity, pCountry, offset));
    if (bBase)
        clocks.SetBaseClock(nClock);
    return nClock;
}

// A base clock whose offset the wall clock is taken to show; returns its index.
inline int AddBaseClock(ClockList& clocks, int nHours, int nMinutes = 0)
{
    return AddTestClock(clocks, "Base", "Nowhere", nHours, nMinutes, true);
}

// Moves the base offset, as a recomputation of the base clock's offset does.
inline void SetBaseOffset(ClockList& clocks, int nHours, int nMinutes = 0)
{
    clocks.SetClockOffset(clocks.FindBaseClock(),
                          WestOffset{static_cast<std::int8_t>(nHours), static_cast<std::int8_t>(nMinutes)});
}
