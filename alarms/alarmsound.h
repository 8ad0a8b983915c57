#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "alarms/alarmbook.h"
#include "alarms/alarmplan.h"

// What an alarm plays when it goes off: the sound theme's alarm sound, another sound of the theme,
// or a sound file.
struct AlarmSound {
    enum class Kind { Default, Theme, File };
    Kind kind = Kind::Default;
    std::string strName;  // Theme: the theme's event id; File: the file's path; Default: empty
    bool operator==(const AlarmSound&) const = default;

    static AlarmSound Theme(std::string strId) { return {Kind::Theme, std::move(strId)}; }
    static AlarmSound File(std::string strPath) { return {Kind::File, std::move(strPath)}; }
};

// The theme's event that plays for the default.
inline constexpr const char* kDefaultAlarmSoundId = "alarm-clock-elapsed";
// The theme's sounds offered besides the default, in the order offered.
inline constexpr std::array<const char*, 4> kAlarmThemeSounds = {"bell", "complete", "message", "phone-incoming-call"};

// An alarm's own sound. Alarms have no id of their own: as a snooze does, the choice names its
// alarm by its record index in alarms.dat and its event name, and it follows the changes of the
// file that move or rename the alarm (FollowAlarmChange).
struct AlarmSoundChoice {
    std::string strAlarm;      // the alarm's event name
    std::int64_t nRecord = 0;  // its record index, 0 or more
    AlarmSound sound;          // never the default
    bool operator==(const AlarmSoundChoice&) const = default;
};

// The alarm's own sound; the default when it has none. An alarm not read from a file has none.
AlarmSound SoundOfAlarm(const std::vector<AlarmSoundChoice>& choices, const AlarmRef& alarm);

// The alarm's sound from now on: the default takes its own away.
void ChooseAlarmSound(std::vector<AlarmSoundChoice>& choices, const AlarmRef& alarm, const AlarmSound& sound);

// Keeps the choices with their alarms across a change of alarms.dat: a rewritten alarm keeps its
// sound under its new name, a deleted one loses it, and the last alarm moved into the freed place
// takes its own along. A choice left at a place whose alarm it does not name (alarms.dat changed
// outside the program) is dropped when that place changes, so no new alarm inherits it.
void FollowAlarmChange(std::vector<AlarmSoundChoice>& choices, const AlarmChange& change);

// What a box of these alarms (in file order) plays: the own sound of the first that has one, else
// the default.
AlarmSound SoundOfAlarms(const std::vector<AlarmSoundChoice>& choices, const std::vector<AlarmRef>& alarms);
