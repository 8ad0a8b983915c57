/*
 * Describes the Alarms dialog as data: one fixed table holds the frame's number, caption and size,
 * then a row for each control. A row gives the control's id from IdAlarms, its kind, text,
 * position, size and style flags, and for some a fuller name. Nothing here opens a window or reads
 * an alarm; a caller takes the table through DlgAlarms and finds the controls again by their ids.
 * The drop lists start with empty text, and the header keeps their items as comma-separated
 * strings.
 */
#include "resources/dlg_alarms.h"

// Row order is part of the layout, so move a label together with its control. Rows with id -1
// can't be told apart by id. Local carries Group and Remote does not, which keeps the two radio
// buttons in one group; the City label's Group ends it. A drop list's height counts its opened
// list: Month at 25 with height 113 reaches 138, far past the next row at 41. The frame at 244, 6
// has a caption of blanks because the Activate Modify box, at 249, 4, sits over its top edge.
const DialogTemplate& DlgAlarms()
{
    using namespace CtlStyle;
    // Controls in tab order; each label stands right before the control it names ("minutes
    // earlier" after the advance it follows on screen). The right-aligned labels end just left of
    // their controls.
    static const DialogTemplate tmpl{
        300,
        "Alarms",
        323,
        204,
        {
            {-1, CtlKind::Static, "Event List:", 11, 9, 50, 8},
            {IdAlarms::EventList, CtlKind::ListBox, "", 10, 19, 85, 156, Sort | VScroll | Border | TabStop | Group},
            {-1, CtlKind::Static, "Event", 103, 12, 48, 8, Right},
            {IdAlarms::Event, CtlKind::Edit, "", 155, 10, 77, 12, AutoHScroll | Border | TabStop | Group},
            {-1, CtlKind::Static, "Date -- month", 103, 27, 49, 8, Right},
            {IdAlarms::Month, CtlKind::ComboDropList, "", 155, 25, 45, 113, VScroll | TabStop | Group},
            {-1, CtlKind::Static, "day", 201, 27, 14, 8, Right},
            {IdAlarms::Day, CtlKind::Edit, "", 217, 25, 15, 13, Border | TabStop | Group, "Date -- day"},
            {-1, CtlKind::Static, "Time -- hour", 110, 43, 42, 8, Right},
            {IdAlarms::Hour, CtlKind::Edit, "", 155, 41, 18, 12, Border | TabStop | Group},
            {-1, CtlKind::Static, "min.", 175, 43, 15, 8, Right},
            {IdAlarms::Minute, CtlKind::Edit, "", 192, 41, 14, 12, Border | TabStop | Group, "Time -- minutes"},
            {IdAlarms::AmPm, CtlKind::ComboDropList, "", 208, 41, 24, 30, VScroll | TabStop | Group,
             "Time -- am or pm"},
            {IdAlarms::Local, CtlKind::Radio, "&Local", 158, 54, 35, 10, Group | TabStop},
            {IdAlarms::Remote, CtlKind::Radio, "&Remote", 194, 54, 36, 10},
            {-1, CtlKind::Static, "City", 103, 68, 48, 8, Right | Group},
            {IdAlarms::City, CtlKind::Edit, "", 154, 66, 77, 12, ReadOnly | AutoHScroll | Border | TabStop | Group},
            {-1, CtlKind::Static, "Country", 103, 83, 48, 8, Right},
            {IdAlarms::Country, CtlKind::Edit, "", 154, 81, 77, 12, ReadOnly | AutoHScroll | Border | TabStop | Group},
            {-1, CtlKind::Static, "Frequency", 110, 98, 41, 8, Right},
            {IdAlarms::Frequency, CtlKind::ComboDropList, "", 154, 96, 77, 59, VScroll | TabStop | Group},
            {IdAlarms::DaysLabel, CtlKind::Static, "Days", 10, 186, 30, 8, Right},
            {IdAlarms::DaysMonday, CtlKind::CheckBox, "Mon", 44, 185, 34, 10, TabStop | Group, "Monday"},
            {IdAlarms::DaysTuesday, CtlKind::CheckBox, "Tue", 79, 185, 34, 10, TabStop, "Tuesday"},
            {IdAlarms::DaysWednesday, CtlKind::CheckBox, "Wed", 114, 185, 34, 10, TabStop, "Wednesday"},
            {IdAlarms::DaysThursday, CtlKind::CheckBox, "Thu", 149, 185, 34, 10, TabStop, "Thursday"},
            {IdAlarms::DaysFriday, CtlKind::CheckBox, "Fri", 184, 185, 34, 10, TabStop, "Friday"},
            {IdAlarms::DaysSaturday, CtlKind::CheckBox, "Sat", 219, 185, 34, 10, TabStop, "Saturday"},
            {IdAlarms::DaysSunday, CtlKind::CheckBox, "Sun", 254, 185, 34, 10, TabStop, "Sunday"},
            {-1, CtlKind::Static, "Alarm goes off", 102, 113, 49, 8, Right},
            {IdAlarms::Advance, CtlKind::Edit, "", 154, 111, 16, 12, Border | TabStop | Group,
             "Alarm goes off, minutes earlier"},
            {-1, CtlKind::Static, "minutes earlier", 175, 113, 60, 8, Trailing},
            {-1, CtlKind::Static, "Message", 113, 129, 38, 8, Right},
            {IdAlarms::Message, CtlKind::Edit, "", 154, 127, 160, 37,
             Multiline | WantReturn | AutoHScroll | Border | TabStop | Group},
            {-1, CtlKind::Static, "Status", 120, 170, 31, 8, Right},
            {IdAlarms::Status, CtlKind::ComboDropList, "", 154, 166, 79, 33, VScroll | TabStop | Group},
            {-1, CtlKind::Static, "So&und", 120, 186, 31, 8, Right},
            {IdAlarms::Sound, CtlKind::ComboDropList, "", 154, 184, 79, 90, VScroll | TabStop | Group},
            {IdAlarms::Play, CtlKind::Button, "&Play", 245, 183, 33, 14, TabStop | Group},
            {-1, CtlKind::GroupBox, "                           ", 244, 6, 70, 112, Group},
            {IdAlarms::ActivateModify, CtlKind::CheckBox, "Ac&tivate Modify", 249, 4, 62, 10, TabStop | Group},
            {IdAlarms::BrowseCities, CtlKind::DefButton, "&Browse Cities...", 249, 16, 60, 14, TabStop | Group},
            {IdAlarms::Modify, CtlKind::DefButton, "&Modify", 249, 33, 60, 14, TabStop | Group},
            {IdAlarms::Add, CtlKind::DefButton, "&Add", 249, 50, 60, 14, TabStop | Group},
            {IdAlarms::Delete, CtlKind::DefButton, "&Delete", 249, 67, 60, 14, TabStop | Group},
            {IdAlarms::Cancel, CtlKind::DefButton, "&Cancel", 249, 84, 60, 14, TabStop | Group},
            {IdAlarms::Save, CtlKind::Button, "&Save", 249, 101, 60, 12, TabStop | Group},
            {IdAlarms::Close, CtlKind::DefButton, "Clo&se", 245, 166, 33, 14, TabStop | Group},
            {IdAlarms::Help, CtlKind::DefButton, "&Help", 281, 167, 33, 14, TabStop | Group},
        }};
    // The table is a function-local static, built on the first call and shared by later ones, so
    // the reference stays valid after the return. Without static it would refer to a destroyed
    // object. Being const, it can't carry the state of one open dialog.
    return tmpl;
}
