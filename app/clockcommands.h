#pragma once

#include <string_view>

#include "citydialogs/cityfacts.h"  // ShowCityFacts, which the clock window uses too

class ClockList;
class IClockWindows;
class QWidget;

// The commands on clocks: those of the application (Select a City) and those of a clock window.
// Each takes the clock list and the clock windows it acts on.

// Select a City: runs the picker; on OK with "Start Clock on Exit" ticked, opens a new clock
// unless one is already open for that city. The list's listeners open its window.
void CmdSelectCity(ClockList& clocks, IClockWindows& windows);

// True when an open clock for the city exists, after telling the user so.
bool WarnIfClockOpen(const ClockList& clocks, std::string_view city);

// Makes the clock at nClock the base clock after the user confirms; 1 when changed, else 0.
// Every way the user changes the base clock comes through here; the list tells the clock windows,
// which repaint.
int ChangeBaseClock(ClockList& clocks, int nClock);

// The clock window's commands, for the clock at nClock.
void CmdClockFont(ClockList& clocks, int nClock, IClockWindows& windows);
void CmdClockColor(ClockList& clocks, int nClock, IClockWindows& windows);
// Closes the clock in the list, whose listeners remove its window, unless it is the base clock:
// then pClockWindow, the clock's own window, owns the warning that it can't be closed, and the
// answer is false.
bool CmdCloseClock(ClockList& clocks, int nClock, QWidget* pClockWindow);
void CmdChooseBaseClock(ClockList& clocks, int nClock, IClockWindows& windows);
void CmdClockFacts(ClockList& clocks, int nClock, IClockWindows& windows);
void CmdTimeDifference(ClockList& clocks, int nClock, IClockWindows& windows);
void CmdRenameClock(ClockList& clocks, int nClock, IClockWindows& windows);
