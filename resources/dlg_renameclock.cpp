#include "resources/dlg_renameclock.h"

const DialogTemplate& DlgRenameClock()
{
    using namespace CtlStyle;
    static const DialogTemplate tmpl{
        108,
        "Rename Clock",
        243,
        110,
        {
            {149, CtlKind::Radio, "&Use city/country name", 19, 10, 84, 10, Group | TabStop},
            {150, CtlKind::Radio, "Use &alternative name", 139, 10, 82, 10},
            {-1, CtlKind::Static, "Input alternative name :", 14, 50, 79, 9, Group},
            {134, CtlKind::Edit, "", 95, 46, 131, 13, AutoHScroll | Border | TabStop | Group},
            {1, CtlKind::DefButton, "OK", 43, 87, 50, 14, TabStop | Group},
            {2, CtlKind::Button, "Cancel", 148, 87, 50, 14, TabStop | Group},
        }};
    return tmpl;
}
