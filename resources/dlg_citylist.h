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
    Close = CtlId::Ok,
    Help = CtlId::Help,
};
}

// The names a screen reader gives the fields: the form reads as sentences, so the label before a
// field alone ("hrs", "on", "in") would not say what it holds.
const std::vector<std::pair<int, const char*>>& CityListFieldNames();

// The lists of the daylight-saving rule, items separated by commas.
inline constexpr const char* kCityListDstKinds =
    "is not observed.,begins and ends on relative dates.,begins and ends on specific dates.";
inline constexpr const char* kCityListEarlierLater = "earlier,later";
inline constexpr const char* kCityListAmPm = "am,pm";
inline constexpr const char* kCityListWeeks = "1st,2nd,3rd,4th,5th,last";
inline constexpr const char* kCityListWeekdays = "Sun.,Mon.,Tues.,Wed.,Thur.,Fri.,Sat.";
inline constexpr const char* kCityListMonths = "Jan.,Feb.,Mar.,Apr.,May,June,July,Aug.,Sept.,Oct.,Nov.,Dec.";

// What a new city's facts start with when the fields are not copied.
inline constexpr const char* kNewCityFacts = "Telephone (country/city) :";

// Messages of the dialog.
// What a screen reader is told after the form changed to another record.
inline constexpr const char* kCityListShowing = "Showing %1, %2";
inline constexpr const char* kCityListShowingNone = "Showing no city";
inline constexpr const char* kNoNextCity = "This is last one.\nNo next record!";
inline constexpr const char* kNoPreviousCity = "This is the first one.\n No previous record!";
inline constexpr const char* kNoCityToModify = "There is no city to modify.\nUse Add to enter a new city.";
inline constexpr const char* kNoCityToDelete = "There is no city to delete.";
inline constexpr const char* kDeleteCityQuestion = "Do you really want delete this city?";
// File failures; the reason follows on the next line.
inline constexpr const char* kCityListReadOnly = "The city list can be browsed but not changed.";
inline constexpr const char* kCityListUnreadable = "The city list can't be shown.";
inline constexpr const char* kCityListCutShort =
    "The city list could not be read whole: the cities up to the failure can be browsed, none can be changed.";
inline constexpr const char* kNextCityUnreadable = "The next city could not be read.";
inline constexpr const char* kPreviousCityUnreadable = "The previous city could not be read from %1.";
inline constexpr const char* kCityNotSaved = "The city could not be saved.";
inline constexpr const char* kCityNotAdded = "The city could not be added.";
inline constexpr const char* kCityNotDeleted = "The city could not be deleted.";
inline constexpr const char* kCityDeletedNotReopened =
    "The city was deleted, but the city list could not be opened again: no other change can be made until "
    "City List Maintenance is opened again.";
