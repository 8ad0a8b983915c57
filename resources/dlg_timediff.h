#pragma once

#include "platform/dialogtemplate.h"

// Dialog 500, "Time Difference".
const DialogTemplate& DlgTimeDiff();

namespace IdTimeDiff {
enum : int {
    City1 = 501,
    Time1 = 502,
    Date1 = 503,
    Browse1 = 504,
    City2 = 505,
    Time2 = 506,
    Date2 = 507,
    Browse2 = 508,
    Difference = 509,
    Switch = 510,
    Label1 = 511,
    Label2 = 512,
    Strip = 513,
};
}

// What a screen reader hears of the comparison strip: its name, and between its two rows.
inline constexpr const char* kStripName = "Comparison";
inline constexpr const char* kStripRowSeparator = " / ";
