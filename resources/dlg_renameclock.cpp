/*
 * Describes the small dialog that chooses between a clock's city name and a typed one, as a table
 * built on the first call.
 */
#include "resources/dlg_renameclock.h"

// UseAltName has no Group, so it shares one choice with UseCityName; Group on the next label ends
// it.
const DialogTemplate& DlgRenameClock()
{
    using namespace CtlStyle;
    static const DialogTemplate tmpl{
        108,
        "Rename Clock",
        243,
        110,
        {
            {IdRenameClock::UseCityName, CtlKind::Radio, "&Use city/country name", 19, 10, 84, 10, Group | TabStop},
            {IdRenameClock::UseAltName, CtlKind::Radio, "Use &alternative name", 139, 10, 82, 10},
            {-1, CtlKind::Static, "Input alternative name :", 14, 50, 79, 9, Group},
            {IdRenameClock::AltName, CtlKind::Edit, "", 95, 46, 131, 13, AutoHScroll | Border | TabStop | Group},
            {CtlId::Ok, CtlKind::DefButton, "OK", 43, 87, 50, 14, TabStop | Group},
            {CtlId::Cancel, CtlKind::Button, "Cancel", 148, 87, 50, 14, TabStop | Group},
        }};
    return tmpl;
}
