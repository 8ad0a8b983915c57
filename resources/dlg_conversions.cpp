/*
 * Describes the Conversions dialog: a measure, an amount with its system and unit on the From
 * side, a system and unit on the To side, and three read-only result lines. DlgConversions builds
 * the table once and returns the same object on later calls. The lists have no items here and must
 * be filled by the dialog's code.
 */
#include "resources/dlg_conversions.h"

// Each English radio has Group and its Metric partner None, so From and To are two separate
// choices; Group on the Amount label and on the second Unit label closes each pair. As the radios'
// captions are the same on both sides, the last string tells them apart when spoken. Measure is
// sorted, so its code can't rely on the order in which items were added; the unit lists keep that
// order.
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
            {IdConversions::Measure, CtlKind::ComboDropList, "", 38, 6, 90, 46, Sort | VScroll | TabStop | Group},
            {CtlId::Ok, CtlKind::DefButton, "&Close", 190, 5, 38, 14, TabStop | Group},
            {CtlId::Help, CtlKind::Button, "&Help", 231, 5, 38, 14, TabStop | Group},
            {-1, CtlKind::Static, "From:", 7, 26, 30, 7, Group},
            {-1, CtlKind::GroupBox, "", 6, 33, 128, 53},
            {IdConversions::FromEnglish, CtlKind::Radio, "English", 11, 41, 36, 10, Group | TabStop, "From: English"},
            {IdConversions::FromMetric, CtlKind::Radio, "Metric", 62, 41, 32, 10, None, "From: Metric"},
            {-1, CtlKind::Static, "Amount", 10, 57, 27, 7, Group},
            {IdConversions::Amount, CtlKind::Edit, "", 38, 54, 93, 12, Border | AutoHScroll | TabStop | Group},
            {-1, CtlKind::Static, "Unit", 16, 73, 18, 7, Right | Group},
            {IdConversions::FromUnit, CtlKind::ComboDropList, "", 38, 70, 93, 75, VScroll | TabStop | Group},
            {-1, CtlKind::Static, "To:", 140, 26, 30, 7, Group},
            {-1, CtlKind::GroupBox, "", 140, 33, 129, 53},
            {IdConversions::ToEnglish, CtlKind::Radio, "English", 148, 42, 36, 10, Group | TabStop, "To: English"},
            {IdConversions::ToMetric, CtlKind::Radio, "Metric", 197, 42, 33, 10, None, "To: Metric"},
            {-1, CtlKind::Static, "Unit", 149, 74, 18, 7, Right | Group},
            {IdConversions::ToUnit, CtlKind::ComboDropList, "", 172, 71, 93, 74, VScroll | TabStop | Group},
            {-1, CtlKind::Static, "Results:", 7, 95, 40, 9, Group},
            {-1, CtlKind::GroupBox, "", 6, 102, 263, 53},
            {IdConversions::Result1, CtlKind::Edit, "", 9, 110, 256, 12,
             ReadOnly | Border | AutoHScroll | TabStop | Group},
            {IdConversions::Result2, CtlKind::Edit, "", 9, 124, 256, 12,
             ReadOnly | Border | AutoHScroll | TabStop | Group},
            {IdConversions::Result3, CtlKind::Edit, "", 9, 139, 256, 12,
             ReadOnly | Border | AutoHScroll | TabStop | Group},
        }};
    return tmpl;
}
