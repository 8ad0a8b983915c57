#include "resources/dlg_conversions.h"

const DialogTemplate& DlgConversions()
{
    using namespace CtlStyle;
    // The drop-down lists' heights include their dropped lists.
    static const DialogTemplate tmpl{
        200,
        "Conversions",
        223,
        161,
        {
            {-1, CtlKind::Static, "Measure", 7, 9, 30, 9},
            {201, CtlKind::ComboDropList, "", 38, 6, 52, 46, Sort | VScroll | TabStop | Group},
            {1, CtlKind::DefButton, "&Close", 138, 5, 38, 14, TabStop | Group},
            {57669, CtlKind::Button, "&Help", 179, 5, 38, 14, TabStop | Group},
            {-1, CtlKind::Static, "From:", 7, 26, 30, 7, Group},
            {-1, CtlKind::GroupBox, "", 6, 33, 102, 53},
            {202, CtlKind::Radio, "English", 11, 41, 36, 10, Group | TabStop, "From: English"},
            {203, CtlKind::Radio, "Metric", 62, 41, 32, 10, None, "From: Metric"},
            {-1, CtlKind::Static, "Amount", 10, 57, 27, 7, Group},
            {204, CtlKind::Edit, "", 38, 54, 67, 12, Border | AutoHScroll | TabStop | Group},
            {-1, CtlKind::Static, "Unit", 16, 73, 18, 7, Right | Group},
            {205, CtlKind::ComboDropList, "", 38, 70, 67, 75, VScroll | TabStop | Group},
            {-1, CtlKind::Static, "To:", 114, 26, 30, 7, Group},
            {-1, CtlKind::GroupBox, "", 114, 33, 103, 53},
            {206, CtlKind::Radio, "English", 122, 42, 36, 10, Group | TabStop, "To: English"},
            {207, CtlKind::Radio, "Metric", 171, 42, 33, 10, None, "To: Metric"},
            {-1, CtlKind::Static, "Unit", 123, 74, 18, 7, Right | Group},
            {209, CtlKind::ComboDropList, "", 146, 71, 67, 74, VScroll | TabStop | Group},
            {-1, CtlKind::Static, "Results:", 7, 95, 40, 9, Group},
            {-1, CtlKind::GroupBox, "", 6, 102, 211, 53},
            {210, CtlKind::Edit, "", 9, 110, 204, 12, ReadOnly | Border | AutoHScroll | TabStop | Group},
            {211, CtlKind::Edit, "", 9, 124, 204, 12, ReadOnly | Border | AutoHScroll | TabStop | Group},
            {212, CtlKind::Edit, "", 9, 139, 204, 12, ReadOnly | Border | AutoHScroll | TabStop | Group},
        }};
    return tmpl;
}
