#include "resources/dlg_conversions.h"

const DialogTemplate& DlgConversions()
{
    using namespace CtlStyle;
    // The drop-down lists' heights include their dropped lists. The lists are wide enough for
    // the longest names of the shipped tables ("Fuel economy", "pound per square inch") in the
    // dialog font; the dialog is 52 units wider than its first form for them.
    static const DialogTemplate tmpl{
        200,
        "Conversions",
        275,
        161,
        {
            {-1, CtlKind::Static, "Measure", 7, 9, 30, 9},
            {201, CtlKind::ComboDropList, "", 38, 6, 90, 46, Sort | VScroll | TabStop | Group},
            {1, CtlKind::DefButton, "&Close", 190, 5, 38, 14, TabStop | Group},
            {57669, CtlKind::Button, "&Help", 231, 5, 38, 14, TabStop | Group},
            {-1, CtlKind::Static, "From:", 7, 26, 30, 7, Group},
            {-1, CtlKind::GroupBox, "", 6, 33, 128, 53},
            {202, CtlKind::Radio, "English", 11, 41, 36, 10, Group | TabStop, "From: English"},
            {203, CtlKind::Radio, "Metric", 62, 41, 32, 10, None, "From: Metric"},
            {-1, CtlKind::Static, "Amount", 10, 57, 27, 7, Group},
            {204, CtlKind::Edit, "", 38, 54, 93, 12, Border | AutoHScroll | TabStop | Group},
            {-1, CtlKind::Static, "Unit", 16, 73, 18, 7, Right | Group},
            {205, CtlKind::ComboDropList, "", 38, 70, 93, 75, VScroll | TabStop | Group},
            {-1, CtlKind::Static, "To:", 140, 26, 30, 7, Group},
            {-1, CtlKind::GroupBox, "", 140, 33, 129, 53},
            {206, CtlKind::Radio, "English", 148, 42, 36, 10, Group | TabStop, "To: English"},
            {207, CtlKind::Radio, "Metric", 197, 42, 33, 10, None, "To: Metric"},
            {-1, CtlKind::Static, "Unit", 149, 74, 18, 7, Right | Group},
            {209, CtlKind::ComboDropList, "", 172, 71, 93, 74, VScroll | TabStop | Group},
            {-1, CtlKind::Static, "Results:", 7, 95, 40, 9, Group},
            {-1, CtlKind::GroupBox, "", 6, 102, 263, 53},
            {210, CtlKind::Edit, "", 9, 110, 256, 12, ReadOnly | Border | AutoHScroll | TabStop | Group},
            {211, CtlKind::Edit, "", 9, 124, 256, 12, ReadOnly | Border | AutoHScroll | TabStop | Group},
            {212, CtlKind::Edit, "", 9, 139, 256, 12, ReadOnly | Border | AutoHScroll | TabStop | Group},
        }};
    return tmpl;
}
