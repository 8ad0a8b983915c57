#pragma once

#include "platform/dialogtemplate.h"

// Dialog 300, "Alarms".
const DialogTemplate& DlgAlarms();

namespace IdAlarms {
enum : int {
    EventList = 301,
    Event = 302,
    Month = 137,
    Day = 134,
    Hour = 136,
    Minute = 135,
    AmPm = 142,
    Local = 149,
    Remote = 151,
    City = 303,
    Country = 307,
    Frequency = 306,
    // The days of an alarm on chosen days, Monday first.
    DaysLabel = 327,
    DaysMonday = 320,
    DaysTuesday = 321,
    DaysWednesday = 322,
    DaysThursday = 323,
    DaysFriday = 324,
    DaysSaturday = 325,
    DaysSunday = 326,
    Advance = 305,
    Message = 308,
    Status = 309,
    Sound = 330,
    Play = 331,
    ActivateModify = 150,
    BrowseCities = 311,
    Modify = 313,
    Add = 315,
    Delete = 312,
    Cancel = 316,
    Save = 314,
    Close = CtlId::Ok,
    Help = CtlId::Help,
};
}

// The lists' contents, comma-separated, in the order of the record's numbers.
inline constexpr const char* kAlarmMonths = "Jan.,Feb.,March,Apr.,May,June,July,Aug.,Sept.,Oct.,Nov.,Dec.";
inline constexpr const char* kAlarmAmPm = "am,pm";
inline constexpr const char* kAlarmFrequencies = "Daily,Weekly,Monthly,Yearly,Weekdays";
// The frequency list's entry of an alarm on chosen days.
inline constexpr int kWeekdaysPosition = 4;
inline constexpr const char* kAlarmStatuses = "Enabled,Disabled";
// The sound list: the default, the theme's sounds in the order of kAlarmThemeSounds, a chosen file
// (by its name) when there is one, and the entry that chooses a file.
inline constexpr const char* kAlarmSoundDefault = "Default";
inline constexpr const char* kAlarmThemeSoundNames = "Bell,Complete,Message,Phone ringing";
inline constexpr const char* kChooseSoundFile = "Choose File...";
inline constexpr const char* kChooseSoundCaption = "Choose the Alarm's Sound";
inline constexpr const char* kSoundFileFilter = "Sound files (*.oga *.ogg *.opus *.flac *.wav);;All files (*)";

// Run-time captions of Modify, Add and Delete: while busy, and afterwards.
inline constexpr const char* kModifyingCaption = "Modifying";
inline constexpr const char* kModifyCaption = "Modify";
inline constexpr const char* kAddingCaption = "Adding";
inline constexpr const char* kAddCaption = "Add";
inline constexpr const char* kDeletingCaption = "Deleting";
inline constexpr const char* kDeleteCaption = "Delete";

// Messages.
inline constexpr const char* kDeleteAlarmQuestion = "Do you really want delete this event?";
inline constexpr const char* kNoAlarmEvent = "You didn't specify an event!";
