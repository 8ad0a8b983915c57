#pragma once

// Texts shown by more than one window, and the texts of file failures. A dialog's texts of its own
// live beside its template (dlg_*.h); the main window's in appresources.h. Placeholders are %1, %2.

// Shared by the editing dialogs (city list, alarms).

// Files: opening, reading, writing. %1 the file's name, %2 the reason.
inline constexpr const char* kFileCantBeOpened = "The file, %1, can't be opened: %2.";
inline constexpr const char* kAlarmFileUnreadable = "No alarm can go off: the file, %1, can't be read: %2.";
inline constexpr const char* kAlarmCitiesUnreadable =
    "Remote alarms go off by this computer's clock: the file, %1, can't be read: %2.";
// A reader of the city database: a user's command, or a step the program took on its own.
inline constexpr const char* kCommandFailed = "Command failed.\nThe file, %1, can't be read: %2.";
inline constexpr const char* kInternalError = "Internal application error.\nThe file, %1, can't be read: %2.";

// Clock windows and the main window.

// Conversions.
inline constexpr const char* kMeasuresFileMissing = "The file, measures.dat, doesn't exist!";
