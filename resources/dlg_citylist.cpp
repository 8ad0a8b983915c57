/*
 * Lays out the City List Maintenance form and names its fields for a screen reader, in two
 * constant tables joined by the ids of IdCityList. No entry of the template has a spoken name;
 * those come from CityListFieldNames, so setting up the dialog takes both tables. Each function
 * builds its table on the first call and returns the same object afterwards. A field added to the
 * template needs an entry in the other table too, or it goes without a spoken name.
 */
#include "resources/dlg_citylist.h"

// The fields complete sentences, so they have to stay in reading order: "begins at 2 am on last
// Sun. in Mar." The begin and end rows place their fields at the same x (61, 75, 113, 142, 185),
// 16 units apart in height, inside a frame from y 53 to 110. A drop-down's height counts its open
// list, which is why BeginMonth, 87 high at y 61, may reach past the row below.
const DialogTemplate& DlgCityList()
{
    using namespace CtlStyle;
    // AutoHScroll lets a name longer than the box scroll while it is typed.
    constexpr unsigned kEdit = AutoHScroll | Border | TabStop | Group;
    // As kEdit but without AutoHScroll: the boxes that use it are 13 or 14 units wide and take
    // short numbers.
    constexpr unsigned kNumber = Border | TabStop | Group;
    // Sort must stay out so that the items keep the order of the header's lists; a sorted month
    // list would start with Apr. instead of Jan.
    constexpr unsigned kList = VScroll | TabStop | Group;
    // Group makes each button a group of its own; the ActivateModify check box uses the same
    // style.
    constexpr unsigned kButton = TabStop | Group;
    // Controls in tab order; each label stands right before the control it names.
    static const DialogTemplate tmpl{
        600,
        "City List Maintenance",
        313,
        186,
        {
            {-1, CtlKind::Static, "City", 8, 10, 16, 9, Right},
            {IdCityList::City, CtlKind::Edit, "", 26, 7, 79, 12, kEdit},
            {-1, CtlKind::Static, "Country", 107, 10, 27, 9, Right},
            {IdCityList::Country, CtlKind::Edit, "", 136, 7, 84, 12, kEdit},
            {-1, CtlKind::Static, "Time is", 10, 25, 24, 9, Right},
            {IdCityList::ZoneHours, CtlKind::Edit, "", 36, 22, 13, 12, kNumber},
            {-1, CtlKind::Static, "hrs", 52, 25, 10, 10, Trailing},
            {IdCityList::ZoneMinutes, CtlKind::Edit, "", 63, 22, 14, 12, kNumber},
            {-1, CtlKind::Static, "min.", 78, 25, 13, 10, Trailing},
            {IdCityList::EarlierLater, CtlKind::ComboDropList, "", 93, 22, 35, 31, kList},
            {-1, CtlKind::Static, "than Universal Time (GMT)", 132, 25, 90, 9},
            {-1, CtlKind::Static, "Daylight Saving Time  ", 11, 45, 72, 10},
            {IdCityList::DstKind, CtlKind::ComboDropList, "", 83, 43, 137, 57, kList},
            {-1, CtlKind::GroupBox, "", 10, 53, 209, 57},
            {-1, CtlKind::Static, "begins at", 17, 64, 39, 10, Right},
            {IdCityList::BeginHour, CtlKind::Edit, "", 61, 61, 13, 12, kNumber},
            {IdCityList::BeginAmPm, CtlKind::ComboDropList, "", 75, 61, 22, 47, kList},
            {-1, CtlKind::Static, "on", 101, 64, 10, 9},
            {IdCityList::BeginWeekOrDay, CtlKind::ComboDropList, "", 113, 61, 26, 72, kList},
            {IdCityList::BeginWeekday, CtlKind::ComboDropList, "", 142, 61, 30, 82, kList},
            {-1, CtlKind::Static, "in", 175, 64, 8, 8},
            {IdCityList::BeginMonth, CtlKind::ComboDropList, "", 185, 61, 31, 87, kList},
            {-1, CtlKind::Static, "ends at", 27, 80, 29, 10, Right},
            {IdCityList::EndHour, CtlKind::Edit, "", 61, 77, 13, 12, kNumber},
            {IdCityList::EndAmPm, CtlKind::ComboDropList, "", 75, 77, 22, 40, kList},
            {-1, CtlKind::Static, "on", 101, 80, 10, 8},
            {IdCityList::EndWeekOrDay, CtlKind::ComboDropList, "", 113, 77, 26, 67, kList},
            {IdCityList::EndWeekday, CtlKind::ComboDropList, "", 142, 77, 30, 70, kList},
            {-1, CtlKind::Static, "in", 175, 80, 8, 8},
            {IdCityList::EndMonth, CtlKind::ComboDropList, "", 185, 77, 31, 78, kList},
            {-1, CtlKind::Static, "is", 47, 95, 8, 7, Right},
            {IdCityList::DstHours, CtlKind::Edit, "", 61, 93, 13, 12, kNumber},
            {-1, CtlKind::Static, "hour different from its standard time", 79, 96, 135, 8, Trailing},
            {-1, CtlKind::Static, "Facts:", 12, 117, 30, 8},
            {IdCityList::Facts, CtlKind::Edit, "", 11, 127, 209, 52,
             Multiline | WantReturn | AutoHScroll | VScroll | HScroll | Border | TabStop | Group},
            {IdCityList::BrowseCities, CtlKind::DefButton, "&Browse Cities...", 238, 7, 59, 14, kButton},
            {IdCityList::PreviousCity, CtlKind::DefButton, "&Previous City", 238, 22, 59, 14, kButton},
            {IdCityList::NextCity, CtlKind::DefButton, "&Next City", 238, 38, 59, 14, kButton},
            // Its title is hidden under the check box.
            {-1, CtlKind::GroupBox, "                           ", 232, 59, 70, 89, Group},
            {IdCityList::ActivateModify, CtlKind::CheckBox, "&Activate Modify", 237, 57, 61, 10, kButton},
            {IdCityList::Modify, CtlKind::DefButton, "&Modify", 238, 69, 58, 14, kButton},
            {IdCityList::Add, CtlKind::DefButton, "A&dd", 238, 84, 58, 14, kButton},
            {IdCityList::Delete, CtlKind::DefButton, "D&elete", 238, 99, 58, 14, kButton},
            {IdCityList::Cancel, CtlKind::DefButton, "&Cancel", 238, 114, 58, 14, kButton},
            {IdCityList::Save, CtlKind::Button, "S&ave", 238, 129, 58, 14, kButton},
            {IdCityList::Close, CtlKind::DefButton, "Clo&se", 239, 151, 58, 14, kButton},
            {IdCityList::Help, CtlKind::DefButton, "&Help", 239, 166, 58, 14, kButton},
        }};
    return tmpl;
}

// Covers the 18 edits and drop-down lists of the template; buttons are left out, since their
// captions name them. The names tell twins apart: the label "on" stands in both rule rows, but
// here one list is "Begins on, weekday" and the other "Ends on, weekday".
const std::vector<std::pair<int, const char*>>& CityListFieldNames()
{
    // Plain pairs in the order of the form, not a map: nothing rejects an id entered twice, and a
    // lookup by id has to walk the list.
    static const std::vector<std::pair<int, const char*>> names{
        {IdCityList::City, "City"},
        {IdCityList::Country, "Country"},
        {IdCityList::ZoneHours, "Time is, hours"},
        {IdCityList::ZoneMinutes, "Time is, minutes"},
        {IdCityList::EarlierLater, "Earlier or later than Universal Time (GMT)"},
        {IdCityList::DstKind, "Daylight Saving Time"},
        {IdCityList::BeginHour, "Begins at, hour"},
        {IdCityList::BeginAmPm, "Begins at, am or pm"},
        {IdCityList::BeginWeekOrDay, "Begins on, week or day"},
        {IdCityList::BeginWeekday, "Begins on, weekday"},
        {IdCityList::BeginMonth, "Begins in, month"},
        {IdCityList::EndHour, "Ends at, hour"},
        {IdCityList::EndAmPm, "Ends at, am or pm"},
        {IdCityList::EndWeekOrDay, "Ends on, week or day"},
        {IdCityList::EndWeekday, "Ends on, weekday"},
        {IdCityList::EndMonth, "Ends in, month"},
        {IdCityList::DstHours, "Hours different from standard time"},
        {IdCityList::Facts, "Facts"},
    };
    return names;
}
