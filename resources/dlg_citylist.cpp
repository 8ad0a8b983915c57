#include "resources/dlg_citylist.h"

const DialogTemplate& DlgCityList()
{
    using namespace CtlStyle;
    constexpr unsigned kEdit = AutoHScroll | Border | TabStop | Group;
    constexpr unsigned kNumber = Border | TabStop | Group;
    constexpr unsigned kList = VScroll | TabStop | Group;
    constexpr unsigned kButton = TabStop | Group;
    // Controls in tab order; each label stands right before the control it names.
    static const DialogTemplate tmpl{
        600,
        "City List Maintenance",
        313,
        186,
        {
            {-1, CtlKind::Static, "City", 8, 10, 16, 9, Right},
            {601, CtlKind::Edit, "", 26, 7, 79, 12, kEdit},
            {-1, CtlKind::Static, "Country", 107, 10, 27, 9, Right},
            {602, CtlKind::Edit, "", 136, 7, 84, 12, kEdit},
            {-1, CtlKind::Static, "Time is", 10, 25, 24, 9, Right},
            {603, CtlKind::Edit, "", 36, 22, 13, 12, kNumber},
            {-1, CtlKind::Static, "hrs", 52, 25, 10, 10, Trailing},
            {626, CtlKind::Edit, "", 63, 22, 14, 12, kNumber},
            {-1, CtlKind::Static, "min.", 78, 25, 13, 10, Trailing},
            {604, CtlKind::ComboDropList, "", 93, 22, 35, 31, kList},
            {-1, CtlKind::Static, "than Universal Time (GMT)", 132, 25, 90, 9},
            {-1, CtlKind::Static, "Daylight Saving Time  ", 11, 45, 72, 10},
            {137, CtlKind::ComboDropList, "", 83, 43, 137, 57, kList},
            {-1, CtlKind::GroupBox, "", 10, 53, 209, 57},
            {-1, CtlKind::Static, "begins at", 17, 64, 39, 10, Right},
            {623, CtlKind::Edit, "", 61, 61, 13, 12, kNumber},
            {605, CtlKind::ComboDropList, "", 75, 61, 22, 47, kList},
            {-1, CtlKind::Static, "on", 101, 64, 10, 9},
            {606, CtlKind::ComboDropList, "", 113, 61, 26, 72, kList},
            {607, CtlKind::ComboDropList, "", 142, 61, 30, 82, kList},
            {-1, CtlKind::Static, "in", 175, 64, 8, 8},
            {608, CtlKind::ComboDropList, "", 185, 61, 31, 87, kList},
            {-1, CtlKind::Static, "ends at", 27, 80, 29, 10, Right},
            {624, CtlKind::Edit, "", 61, 77, 13, 12, kNumber},
            {609, CtlKind::ComboDropList, "", 75, 77, 22, 40, kList},
            {-1, CtlKind::Static, "on", 101, 80, 10, 8},
            {610, CtlKind::ComboDropList, "", 113, 77, 26, 67, kList},
            {611, CtlKind::ComboDropList, "", 142, 77, 30, 70, kList},
            {-1, CtlKind::Static, "in", 175, 80, 8, 8},
            {612, CtlKind::ComboDropList, "", 185, 77, 31, 78, kList},
            {-1, CtlKind::Static, "is", 47, 95, 8, 7, Right},
            {613, CtlKind::Edit, "", 61, 93, 13, 12, kNumber},
            {-1, CtlKind::Static, "hour different from its standard time", 79, 96, 135, 8, Trailing},
            {-1, CtlKind::Static, "Facts:", 12, 117, 30, 8},
            {614, CtlKind::Edit, "", 11, 127, 209, 52,
             Multiline | WantReturn | AutoHScroll | VScroll | HScroll | Border | TabStop | Group},
            {615, CtlKind::DefButton, "&Browse Cities...", 238, 7, 59, 14, kButton},
            {616, CtlKind::DefButton, "&Previous City", 238, 22, 59, 14, kButton},
            {617, CtlKind::DefButton, "&Next City", 238, 38, 59, 14, kButton},
            // Its title is hidden under the check box.
            {-1, CtlKind::GroupBox, "                           ", 232, 59, 70, 89, Group},
            {618, CtlKind::CheckBox, "&Activate Modify", 237, 57, 61, 10, kButton},
            {625, CtlKind::DefButton, "&Modify", 238, 69, 58, 14, kButton},
            {619, CtlKind::DefButton, "A&dd", 238, 84, 58, 14, kButton},
            {620, CtlKind::DefButton, "D&elete", 238, 99, 58, 14, kButton},
            {622, CtlKind::DefButton, "&Cancel", 238, 114, 58, 14, kButton},
            {621, CtlKind::Button, "S&ave", 238, 129, 58, 14, kButton},
            {1, CtlKind::DefButton, "Clo&se", 239, 151, 58, 14, kButton},
            {57669, CtlKind::DefButton, "&Help", 239, 166, 58, 14, kButton},
        }};
    return tmpl;
}

const std::vector<std::pair<int, const char*>>& CityListFieldNames()
{
    static const std::vector<std::pair<int, const char*>> names{
        {601, "City"},
        {602, "Country"},
        {603, "Time is, hours"},
        {626, "Time is, minutes"},
        {604, "Earlier or later than Universal Time (GMT)"},
        {137, "Daylight Saving Time"},
        {623, "Begins at, hour"},
        {605, "Begins at, am or pm"},
        {606, "Begins on, week or day"},
        {607, "Begins on, weekday"},
        {608, "Begins in, month"},
        {624, "Ends at, hour"},
        {609, "Ends at, am or pm"},
        {610, "Ends on, week or day"},
        {611, "Ends on, weekday"},
        {612, "Ends in, month"},
        {613, "Hours different from standard time"},
        {614, "Facts"},
    };
    return names;
}
