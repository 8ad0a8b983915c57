/*
 * Lays out the Time Difference dialog: two like columns for the cities, a line for the difference
 * and a comparison strip below. The table is built on the first call and reused. Every edit is
 * read-only, so the cities are changed through the browse and switch buttons and not by typing.
 */
#include "resources/dlg_timediff.h"

// The edits, button and frame of City 2 repeat those of City 1 moved 103 units right (33 becomes
// 136), so move both together. The Time, Date and Browse captions are the same in both columns;
// the last string says which city is meant. The three group boxes at the bottom have ids but no
// text: Label1 and Label2 together cover y 135 to 167, the same span as Strip beside them.
const DialogTemplate& DlgTimeDiff()
{
    using namespace CtlStyle;
    // Read-only but still a tab stop, so the keyboard can reach the text. Difference writes out
    // the same flags itself, so a change here doesn't reach it.
    constexpr unsigned kShow = ReadOnly | Border | AutoHScroll | TabStop | Group;
    static const DialogTemplate tmpl{
        500,
        "Time Difference",
        314,
        172,
        {
            {-1, CtlKind::Static, "City1:", 10, 7, 30, 10},
            {-1, CtlKind::GroupBox, "", 7, 13, 92, 80},
            {IdTimeDiff::City1, CtlKind::Edit, "", 11, 24, 85, 12, kShow, "City 1"},
            {-1, CtlKind::Static, "Time", 12, 43, 20, 7},
            {IdTimeDiff::Time1, CtlKind::Edit, "", 33, 40, 63, 12, kShow, "City 1 time"},
            {-1, CtlKind::Static, "Date", 13, 59, 20, 7},
            {IdTimeDiff::Date1, CtlKind::Edit, "", 33, 56, 63, 12, kShow, "City 1 date"},
            {IdTimeDiff::Browse1, CtlKind::Button, "Browse Cities...", 33, 74, 63, 14, TabStop | Group,
             "Browse Cities for City 1..."},
            {-1, CtlKind::Static, "City2:", 114, 7, 30, 10},
            {-1, CtlKind::GroupBox, "", 110, 13, 92, 80},
            {IdTimeDiff::City2, CtlKind::Edit, "", 114, 24, 85, 12, kShow, "City 2"},
            {-1, CtlKind::Static, "Time", 115, 43, 20, 7},
            {IdTimeDiff::Time2, CtlKind::Edit, "", 136, 40, 63, 12, kShow, "City 2 time"},
            {-1, CtlKind::Static, "Date", 115, 59, 20, 7},
            {IdTimeDiff::Date2, CtlKind::Edit, "", 136, 56, 63, 12, kShow, "City 2 date"},
            {IdTimeDiff::Browse2, CtlKind::Button, "Browse Cities...", 136, 74, 63, 14, TabStop | Group,
             "Browse Cities for City 2..."},
            {IdTimeDiff::Switch, CtlKind::DefButton, "S&witch Cities", 231, 28, 60, 14, TabStop | Group},
            {CtlId::Ok, CtlKind::DefButton, "&Close", 231, 45, 60, 14, TabStop | Group},
            {CtlId::Help, CtlKind::DefButton, "&Help", 231, 62, 60, 14, TabStop | Group},
            {-1, CtlKind::Static, "&Difference:", 8, 101, 43, 7},
            {IdTimeDiff::Difference, CtlKind::Edit, "", 7, 111, 300, 12,
             ReadOnly | Border | AutoHScroll | TabStop | Group, "Difference"},
            {-1, CtlKind::Static, "Comparison:", 8, 128, 51, 10},
            {IdTimeDiff::Label1, CtlKind::GroupBox, "", 7, 135, 68, 18},
            {IdTimeDiff::Label2, CtlKind::GroupBox, "", 7, 149, 68, 18},
            {IdTimeDiff::Strip, CtlKind::GroupBox, "", 74, 135, 233, 32},
        }};
    return tmpl;
}
