#pragma once

// Texts shown by more than one window, and the texts of file failures. A dialog's texts of its own
// live beside its template (dlg_*.h); the main window's in appresources.h. Placeholders are %1, %2.

// Message-box captions, used by every window.
inline constexpr const char* kAppTitle = "Quorvel";
inline constexpr const char* kCaptionWarning = "Warning";
inline constexpr const char* kCaptionReminder = "Reminder";
inline constexpr const char* kCaptionConfirmation = "Confirmation";
inline constexpr const char* kCaptionCopyFrom = "Copy from";

// Data exchange: what every dialog says of a field it can't take.
inline constexpr const char* kEnterInteger = "Please enter an integer.";
inline constexpr const char* kEnterIntegerBetween = "Please enter an integer between %1 and %2.";
inline constexpr const char* kEnterNoMoreCharacters = "Please enter no more than %1 characters.";
// The same limit for a text with letters beyond plain English, which the files keep in more than
// one byte each: %1 the limit, %2 the bytes the text takes.
inline constexpr const char* kEnterNoMoreBytes =
    "Please enter no more than %1 bytes. Letters beyond plain English take 2 to 4 bytes each (a Japanese "
    "or Chinese letter 3), and this text takes %2.";
// The caption of those boxes: the program, then the field's name ("Quorvel - Time is, hours").
inline constexpr const char* kFieldCaptionFormat = "%1 - %2";

// Alarm signals: how the sound server names the program's sound.
inline constexpr const char* kAlarmSoundDescription = "Alarm";
// An alarm's own sound could not be played. %1 the file's or the theme sound's name, %2 why.
inline constexpr const char* kAlarmSoundFellBack =
    "The alarm's sound, %1, can't be played (%2): the default alarm sound plays instead.";

// Shared by the editing dialogs (city list, alarms).
inline constexpr const char* kCopyFieldsQuestion = "Do you want to copy the fields\nfrom the current record?";
inline constexpr const char* kNoCityName = "You didn't enter the city name!";
inline constexpr const char* kNoCountryName = "You didn't enter the country name!";

// Files: opening, reading, writing. %1 the file's name, %2 the reason.
inline constexpr const char* kFileCantBeOpened = "The file, %1, can't be opened: %2.";
inline constexpr const char* kAlarmFileUnreadable = "No alarm can go off: the file, %1, can't be read: %2.";
// A pass read alarms.dat in part: the alarms before the failed read are planned.
inline constexpr const char* kAlarmFileReadInPart =
    "Some alarms may not go off: the file, %1, could not be read whole: %2.";
inline constexpr const char* kAlarmCitiesUnreadable =
    "Remote alarms go off by this computer's clock: the file, %1, can't be read: %2.";
// A reader of the city database: a user's command, or a step the program took on its own.
inline constexpr const char* kCommandFailed = "Command failed.\nThe file, %1, can't be read: %2.";
inline constexpr const char* kInternalError = "Internal application error.\nThe file, %1, can't be read: %2.";
// The Alarms dialog on alarms.dat; the file's own error follows on the next line.
inline constexpr const char* kAlarmFileCantOpen = "The alarm list can't be shown: the alarm file could not be opened.";
inline constexpr const char* kAlarmNotSaved = "The alarm could not be saved.";
inline constexpr const char* kAlarmNotDeleted = "The alarm could not be deleted.";
inline constexpr const char* kAlarmDeletedNotReopened =
    "The alarm was deleted, but the alarm file could not be opened again: no other change can be made until "
    "the Alarms dialog is opened again.";
inline constexpr const char* kAlarmFileNotFlushed = "The alarm file could not be written to disk.";
inline constexpr const char* kAlarmFileNotReadWhole =
    "The alarm file could not be read whole: the list shows the alarms read before the failure, and no "
    "change is saved to the file.";

// Clock windows and the main window.
// A clock's three lines: regular display "08:29 AM", "Tuesday", "03/29/1993"; small display the
// clock's name, "Tue. 03/29/1993", "08:29:32 AM". A screen reader hears the clock as
// kClockSpoken ("London, England: 08:29 AM, Tuesday, 03/29/1993") or, in the small display,
// kSmallClockSpoken ("London: 08:29 AM, Tue. 03/29/1993"), the seconds left to the description.
inline constexpr const char* kClockTimeFormat = "%I:%M %p";
inline constexpr const char* kClockDayFormat = "%A";
inline constexpr const char* kClockDateFormat = "%m/%d/%Y";
inline constexpr const char* kSmallClockDateFormat = "%a. %m/%d/%Y";
inline constexpr const char* kSmallClockTimeFormat = "%I:%M:%S %p";
inline constexpr const char* kClockSpoken = "%1: %2, %3, %4";
inline constexpr const char* kSmallClockSpoken = "%1: %2, %3";
// The clock commands. %1 a city, %2 its country.
inline constexpr const char* kClockAlreadyOpen = "There is already a clock for\n%1, %2.";
inline constexpr const char* kAlreadyBaseClock = "This is already the base clock!";
inline constexpr const char* kOldBaseClockOn = "The old base clock is on %1.\n";
inline constexpr const char* kNoBaseClockYet = "There is no base clock yet.\n";
inline constexpr const char* kNewBaseClockQuestion =
    "The new base clock will be on %1.\n\nDo you really want to change that?";
inline constexpr const char* kBaseClockChanged = "You've changed the base clock. The base clock\n"
                                                 "directly uses the system time on this computer\n"
                                                 "as its local time. It is your responsibility to\n"
                                                 "adjust the system time on your computer each\n"
                                                 "time you change the base clock to another city.\n\n"
                                                 "To change the system date, time or time zone, use\n"
                                                 "the Date & Time settings of your desktop, or the\n"
                                                 "command timedatectl (for example: timedatectl\n"
                                                 "set-timezone Europe/Paris, or timedatectl set-time).";
inline constexpr const char* kCantCloseBaseClock =
    "This is the base clock. You can't close\nit without specifying a new base clock!";

// Conversions.
inline constexpr const char* kMeasuresFileMissing = "The file, measures.dat, doesn't exist!";

// What the display server can't do, said where the program would otherwise pretend. %1 the
// platform's name.
inline constexpr const char* kLockKeysUnknownWayland =
    "The state of the lock keys is unknown: Wayland does not tell programs the keyboard's lights.";
inline constexpr const char* kLockKeysUnknownX11 =
    "The state of the lock keys is unknown: the X server has no keyboard extension.";
inline constexpr const char* kLockKeysUnknownOther =
    "The state of the lock keys is unknown: the window system (%1) does not tell programs the keyboard's lights.";
inline constexpr const char* kKeepAboveWayland =
    "Always on Top is not available: the Wayland compositor does not let a program keep its window above "
    "others.";
inline constexpr const char* kKeepAboveX11 =
    "Always on Top is not available: the window manager does not keep windows above others.";
// The status bar's short form; the item's tooltip says why.
inline constexpr const char* kKeepAboveUnavailable = "Always on Top is not available here: its tooltip says why.";
inline constexpr const char* kPlaceWindowWayland = "The Wayland compositor places windows itself.";
inline constexpr const char* kRaiseNoTokenWayland =
    "Wayland lets a program bring its window to the front only with an activation token from the launcher, "
    "and none was given";
inline constexpr const char* kRaiseRefused = "the window system did not make it the active window";
inline constexpr const char* kRaiseCovered = "it became the active window, but another window still covers it";
inline constexpr const char* kRaiseCoverUnknown =
    "it became the active window, but the window system does not tell whether another window covers it";
