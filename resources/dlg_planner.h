/*
 * Holds the planner's wording and its choice of meeting lengths as compile-time constants, with no
 * logic of its own. Texts with %1, %2 or %3 are patterns to be filled in before they are shown.
 */
#pragma once

// Texts of the Meeting Planner.
inline constexpr const char* kPlannerTitle = "Meeting Planner";
inline constexpr const char* kPlannerDateLabel = "&Date:";
inline constexpr const char* kPlannerDateName = "Date";
inline constexpr const char* kPlannerPreviousDay = "&Previous Day";
inline constexpr const char* kPlannerNextDay = "&Next Day";
inline constexpr const char* kPlannerTableName = "Hours of the cities";
inline constexpr const char* kPlannerAddCity = "&Add City...";
inline constexpr const char* kPlannerRemoveCity = "&Remove City";
inline constexpr const char* kPlannerHoursLabel = "&Working hours of %1:";
inline constexpr const char* kPlannerHoursFrom = "Working hours from";
inline constexpr const char* kPlannerHoursTo = "Working hours to";
inline constexpr const char* kPlannerHoursTill = "to";
// The ampersand marks the access key. It stands before the u because &Date already has D; the keys
// in this header are all different, so check the others before changing one.
inline constexpr const char* kPlannerDurationLabel = "D&uration:";
inline constexpr const char* kPlannerDurations[] = {"30 minutes", "60 minutes", "90 minutes"};
// Runs parallel to kPlannerDurations: index 1 is "60 minutes" there and 60 here. Add, remove or
// reorder entries in both arrays together, or a chosen text would stand for another length.
inline constexpr int kPlannerDurationMinutes[] = {30, 60, 90};
inline constexpr const char* kPlannerSubjectLabel = "&Subject:";
inline constexpr const char* kPlannerSubjectDefault = "Meeting";
inline constexpr const char* kPlannerCopy = "&Copy";
inline constexpr const char* kPlannerInvitation = "&Invitation...";
inline constexpr const char* kPlannerClose = "Close";
inline constexpr const char* kPlannerBestLabel = "&Best hours:";
inline constexpr const char* kPlannerAllSuit = "Every city is in its working hours at %1.";
// The wording promises three hours, so it has to change with the number listed.
inline constexpr const char* kPlannerNoneSuits = "No hour suits every city; the best three:";
inline constexpr const char* kPlannerNoRows = "Add a city to plan a meeting.";
// A best hour in the list: the base clock's hour, then each city's local time.
inline constexpr const char* kPlannerBestItem = "%1: %2";
inline constexpr const char* kPlannerSelectedLabel = "Selected hour:";
inline constexpr const char* kPlannerSuitsEveryone = "%1, suits every city";
// The base clock's hour repeated on the day it falls back.
inline constexpr const char* kPlannerRepeatedHour = "%1, the second time";
inline constexpr const char* kPlannerRepeatedMark = "(2)";
inline constexpr const char* kPlannerCellName = "%1, %2, %3";
inline constexpr const char* kPlannerSaveCaption = "Save Invitation";
inline constexpr const char* kPlannerSaveFilter = "iCalendar files (*.ics)";
// The suggested name ends in .ics to match the pattern in kPlannerSaveFilter.
inline constexpr const char* kPlannerSaveFile = "meeting.ics";
inline constexpr const char* kPlannerSaveFailed = "The invitation could not be saved: %1";
