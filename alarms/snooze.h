#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "alarms/alarmplan.h"
#include "timemodel/localtime.h"

// A snooze puts off the alarms of one box: they go off again, with their messages marked as
// snoozed, once its length has passed. It never changes an alarm's record or its next occurrence.

// The lengths offered, in minutes; the first is the one chosen until the user chooses another.
inline constexpr std::array<int, 4> kSnoozeMinutes = {5, 10, 15, 30};
inline constexpr const char* kSnoozedMark = "(snoozed)";

// An alarm put off until timeDue (the computer's clock).
struct Snooze {
    AlarmRef alarm;
    CLocalTime timeDue;
    bool operator==(const Snooze&) const = default;
};

// The snoozes of a box's alarms answered at answered with a length of nMinutes.
std::vector<Snooze> SnoozeAlarms(const std::vector<AlarmRef>& alarms, CLocalTime answered, int nMinutes);

// The index into kSnoozeMinutes of a length; nothing for a length not offered.
std::optional<std::size_t> SnoozeChoiceOf(int nMinutes);

struct SnoozeSplit {
    std::vector<Snooze> due;      // due at or before now, in the order they came due
    std::vector<Snooze> pending;  // the others, in the order given
};
SnoozeSplit SplitDueSnoozes(const std::vector<Snooze>& snoozes, CLocalTime now);

// The soonest moment a snooze is due; nothing without one.
std::optional<CLocalTime> SoonestSnooze(const std::vector<Snooze>& snoozes);

// The text of the box of snoozed alarms: each alarm's message followed by kSnoozedMark on a line
// of its own, joined by a blank line in the order given. An alarm is found at its record index in
// the file at strAlarmPath when its event still matches there, else as the first alarm of its
// event; one no longer in the file (or when the file can't be read) shows its event instead.
std::string SnoozedAlarmsText(const std::string& strAlarmPath, const std::vector<Snooze>& snoozes);
