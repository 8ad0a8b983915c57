#pragma once

#include "timemodel/clocklist.h"

class QWidget;
class WorkFolder;

// After the saved clocks are loaded: one box, when anything went wrong, that says what was not
// opened and why (the clock file unreadable or not read whole, the city database missing, not read
// whole or damaged, clocks whose city is gone), and whether actvclks.dat is kept as it is at the
// exit.
void ReportClockLoad(QWidget* pOwner, const WorkFolder& folder, const ClockList::LoadResult& loaded);
