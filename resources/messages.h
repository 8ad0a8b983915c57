#pragma once

// Texts shown by more than one window, and the texts of file failures. A dialog's texts of its own
// live beside its template (dlg_*.h); the main window's in appresources.h. Placeholders are %1, %2.

// Shared by the editing dialogs (city list, alarms).
inline constexpr const char* kCopyFieldsQuestion = "Do you want to copy the fields\nfrom the current record?";
inline constexpr const char* kNoCityName = "You didn't enter the city name!";
inline constexpr const char* kNoCountryName = "You didn't enter the country name!";

// Files: opening, reading, writing.
// The Alarms dialog on alarms.dat; the file's own error follows on the next line.
inline constexpr const char* kAlarmFileCantOpen = "The alarm list can't be shown: the alarm file could not be opened.";
inline constexpr const char* kAlarmNotSaved = "The alarm could not be saved.";
inline constexpr const char* kAlarmNotDeleted = "The alarm could not be deleted.";
inline constexpr const char* kAlarmFileNotFlushed = "The alarm file could not be written to disk.";

// Clock windows and the main window.

// Conversions.
