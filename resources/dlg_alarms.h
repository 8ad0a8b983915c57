#pragma once

#include "platform/dialogtemplate.h"

// Dialog 300, "Alarms".
const DialogTemplate& DlgAlarms();

namespace IdAlarms {
enum : int {
    EventList = 301,
    Event = 302,
    Month = 137,
    Day = 134,
    Hour = 136,
    Minute = 135,
    AmPm = 142,
    Local = 149,
    Remote = 151,
    City = 303,
    Country = 307,
    Frequency = 306,
    Advance = 305,
    Message = 308,
    Status = 309,
    ActivateModify = 150,
    BrowseCities = 311,
    Modify = 313,
    Add = 315,
    Delete = 312,
    Cancel = 316,
    Save = 314,
    Close = 1,
    Help = 57669,
};
}
