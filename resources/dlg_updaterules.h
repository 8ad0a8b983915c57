#pragma once

// Update Daylight Saving Rules: the cities whose rules the zone data of the computer changes, and
// what the command says before and after the dialog.

inline constexpr const char* kUpdateRulesCaption = "Update Daylight Saving Rules";
// %1 is the first day of the 365 the rules were planned for, written with kUpdateRulesDayFormat.
inline constexpr const char* kUpdateRulesIntro =
    "The zone data of this computer gives these cities another offset or daylight-saving rule for the 365 days "
    "from %1. Ticked cities are updated. A city whose rule was edited by hand is not ticked: tick it to replace "
    "your rule.";
inline constexpr const char* kUpdateRulesDayFormat = "%B %d, %Y";

// The list of cities.
inline constexpr const char* kUpdateRulesCityColumn = "City";
inline constexpr const char* kUpdateRulesRuleColumn = "Offset and daylight saving: now, and from the zone data";
inline constexpr const char* kUpdateRulesListName = "Cities whose rules change";
inline constexpr const char* kUpdateRulesCityItem = "%1, %2";
inline constexpr const char* kUpdateRulesNowAndNew = "Now: %1\nNew: %2";
// The hours of the coming 365 days at which each rule gives a wrong local time.
inline constexpr const char* kUpdateRulesWrongHours =
    "Wrong local time in the coming year: %1 now, %2 with the new rule";
// A rule in words: the standard offset, then the daylight-saving rule.
inline constexpr const char* kRuleInWords = "%1; daylight saving %2";
inline constexpr const char* kRuleWrongHours = " (wrong for %1 hours: no rule of a city record holds this zone)";

// Shown while the cities are compared with the zone data (a second or two).
inline constexpr const char* kUpdateRulesComparing =
    "Comparing every city's rules with the zone data of this computer...";
inline constexpr const char* kUpdateRulesStop = "Cancel";

// Messages of the command.
inline constexpr const char* kUpdateRulesCantRead = "The city database can't be read:\n%1";
inline constexpr const char* kUpdateRulesNothingToDo =
    "Every city's offset and daylight-saving rule already agrees with the zone data of this computer.";
inline constexpr const char* kUpdateRulesNoCityChanged = "No city was changed:\n%1";
inline constexpr const char* kUpdateRulesOneUpdated = "The rules of 1 city were updated.";
inline constexpr const char* kUpdateRulesManyUpdated = "The rules of %1 cities were updated.";
// Follow the count of updated cities when a step after the write failed.
inline constexpr const char* kUpdateRulesNotReopened =
    "\n\nThe city database could not be opened again afterwards:\n%1";
inline constexpr const char* kUpdateRulesStateNotWritten =
    "\n\nThe day these rules were made for could not be noted:\n%1\nAt the next update these cities count as "
    "edited by hand.";
