#pragma once

#include <utility>
#include <vector>

#include "platform/dialogtemplate.h"

// Dialog 600, "City List Maintenance".
const DialogTemplate& DlgCityList();

namespace IdCityList {
enum : int {
    City = 601,
    Country = 602,
    ZoneHours = 603,
    ZoneMinutes = 626,
    EarlierLater = 604,
    DstKind = 137,
    BeginHour = 623,
    BeginAmPm = 605,
    BeginWeekOrDay = 606,
    BeginWeekday = 607,
    BeginMonth = 608,
    EndHour = 624,
    EndAmPm = 609,
    EndWeekOrDay = 610,
    EndWeekday = 611,
    EndMonth = 612,
    DstHours = 613,
    Facts = 614,
    BrowseCities = 615,
    PreviousCity = 616,
    NextCity = 617,
    ActivateModify = 618,
    Modify = 625,
    Add = 619,
    Delete = 620,
    Cancel = 622,
    Save = 621,
    Close = 1,
    Help = 57669,
};
}

// The names a screen reader gives the fields: the form reads as sentences, so the label before a
// field alone ("hrs", "on", "in") would not say what it holds.
const std::vector<std::pair<int, const char*>>& CityListFieldNames();
