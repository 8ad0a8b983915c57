/*
 * Describes the city picker: a city box and a country box with their lists, a preview and the
 * buttons, in one table built on the first call and shared by later callers.
 */
#include "resources/dlg_selectcity.h"

// Both lists are sorted, so the blank at the start of kAllCountriesItem is what brings it ahead of
// the country names. Preview is an empty group box with an id, which lets code find the 82 by 59
// units kept for the time.
const DialogTemplate& DlgSelectCity()
{
    using namespace CtlStyle;
    // Each label stands right before its list, so it names that list; the tab order is unchanged.
    static const DialogTemplate tmpl{
        700,
        "Select a City",
        302,
        151,
        {
            {-1, CtlKind::Static, "Type in the city name or select it from the list below", 4, 2, 93, 18},
            {IdSelectCity::CityList, CtlKind::ComboSimple, "", 3, 20, 96, 126,
             Sort | VScroll | AutoHScroll | TabStop | Group},
            {-1, CtlKind::Static, "Type in the country name or select it from the list below", 110, 1, 93, 18},
            {IdSelectCity::CountryList, CtlKind::ComboSimple, "", 109, 20, 96, 127, Sort | VScroll | TabStop | Group},
            {IdSelectCity::StartClock, CtlKind::CheckBox, "Start Clock on Exit", 213, 7, 74, 10, TabStop | Group},
            {IdSelectCity::Preview, CtlKind::GroupBox, "", 213, 15, 82, 59},
            {IdSelectCity::Facts, CtlKind::Button, "&Facts about this city", 213, 76, 83, 14, TabStop | Group},
            {CtlId::Cancel, CtlKind::DefButton, "&Cancel", 213, 102, 83, 14, TabStop | Group},
            {CtlId::Ok, CtlKind::DefButton, "&OK", 213, 117, 83, 14, TabStop | Group},
            {CtlId::Help, CtlKind::DefButton, "&Help", 213, 132, 83, 14, TabStop | Group},
        }};
    return tmpl;
}
