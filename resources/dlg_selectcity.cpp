#include "resources/dlg_selectcity.h"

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
            {701, CtlKind::ComboSimple, "", 3, 20, 96, 126, Sort | VScroll | AutoHScroll | TabStop | Group},
            {-1, CtlKind::Static, "Type in the country name or select it from the list below", 110, 1, 93, 18},
            {702, CtlKind::ComboSimple, "", 109, 20, 96, 127, Sort | VScroll | TabStop | Group},
            {150, CtlKind::CheckBox, "Start Clock on Exit", 213, 7, 74, 10, TabStop | Group},
            {160, CtlKind::GroupBox, "", 213, 15, 82, 59},
            {4, CtlKind::Button, "&Facts about this city", 213, 76, 83, 14, TabStop | Group},
            {2, CtlKind::DefButton, "&Cancel", 213, 102, 83, 14, TabStop | Group},
            {1, CtlKind::DefButton, "&OK", 213, 117, 83, 14, TabStop | Group},
            {57669, CtlKind::DefButton, "&Help", 213, 132, 83, 14, TabStop | Group},
        }};
    return tmpl;
}
