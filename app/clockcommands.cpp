#include "app/clockcommands.h"

#include "app/clockrecord.h"
#include "app/clockwindows.h"

// Placeholder bodies so the program links while the commands are being written.
void CmdSelectCity(ClockList&, IClockWindows&) {}
bool FindOpenClock(const ClockList&, std::string_view) { return false; }
int ChangeBaseClock(ClockList&, int) { return 0; }
void ShowCityFacts(std::string_view, bool) {}
void CmdClockFont(ClockList&, int, IClockWindows&) {}
void CmdClockColor(ClockList&, int, IClockWindows&) {}
void CmdCloseClock(ClockList&, int, IClockWindows&) {}
void CmdChooseBaseClock(ClockList&, int, IClockWindows&) {}
void CmdClockFacts(ClockList&, int, IClockWindows&) {}
void CmdTimeDifference(ClockList&, int, IClockWindows&) {}
void CmdRenameClock(ClockList&, int, IClockWindows&) {}
