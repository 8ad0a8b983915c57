/*
 * Keeps a list of chosen sounds, each tied to an alarm by record index and event name. A lookup
 * needs both to match, while edits clear by index alone, so a new choice replaces whatever stood
 * at its place. The default is never stored: choosing it just leaves the entry out.
 */
#include "alarms/alarmsound.h"

#include <algorithm>

namespace {

bool Names(const AlarmSoundChoice& choice, std::int64_t nIndex, const std::string& strEvent)
{
    return choice.nRecord == nIndex && choice.strAlarm == strEvent;
}

void DropAt(std::vector<AlarmSoundChoice>& choices, std::int64_t nIndex)
{
    std::erase_if(choices, [nIndex](const AlarmSoundChoice& choice) { return choice.nRecord == nIndex; });
}

}  // namespace

AlarmSound SoundOfAlarm(const std::vector<AlarmSoundChoice>& choices, const AlarmRef& alarm)
{
    const auto it = std::find_if(choices.begin(), choices.end(), [&alarm](const AlarmSoundChoice& choice) {
        return Names(choice, alarm.nIndex, alarm.strEvent);
    });
    // A negative index marks an alarm without a record, which gets the default whatever the list
    // holds.
    if (alarm.nIndex < 0 || it == choices.end())
        return {};
    return it->sound;
}

void ChooseAlarmSound(std::vector<AlarmSoundChoice>& choices, const AlarmRef& alarm, const AlarmSound& sound)
{
    if (alarm.nIndex < 0)
        return;
    DropAt(choices, alarm.nIndex);
    if (sound.kind != AlarmSound::Kind::Default)
        choices.push_back(AlarmSoundChoice{alarm.strEvent, alarm.nIndex, sound});
}

void FollowAlarmChange(std::vector<AlarmSoundChoice>& choices, const AlarmChange& change)
{
    switch (change.kind) {
    case AlarmChange::Kind::Rewritten:
        // Choices that don't carry the former name go first; otherwise the loop below would rename
        // them too and give the alarm a sound chosen for another.
        std::erase_if(choices, [&change](const AlarmSoundChoice& choice) {
            return choice.nRecord == change.nIndex && choice.strAlarm != change.strFormerEvent;
        });
        for (AlarmSoundChoice& choice : choices)
            if (choice.nRecord == change.nIndex)
                choice.strAlarm = change.strEvent;
        break;
    case AlarmChange::Kind::Added: DropAt(choices, change.nIndex); break;
    case AlarmChange::Kind::Deleted:
        DropAt(choices, change.nIndex);
        // With record 2 deleted and nMovedFrom 5, the choice at 2 is already gone and the one at 5
        // now gets nRecord 2. A negative nMovedFrom means no record moved.
        if (change.nMovedFrom >= 0) {
            std::erase_if(choices, [&change](const AlarmSoundChoice& choice) {
                return choice.nRecord == change.nMovedFrom && choice.strAlarm != change.strEvent;
            });
            for (AlarmSoundChoice& choice : choices)
                if (choice.nRecord == change.nMovedFrom)
                    choice.nRecord = change.nIndex;
        }
        break;
    }
}

AlarmSound SoundOfAlarms(const std::vector<AlarmSoundChoice>& choices, const std::vector<AlarmRef>& alarms)
{
    for (const AlarmRef& alarm : alarms)
        if (AlarmSound sound = SoundOfAlarm(choices, alarm); sound.kind != AlarmSound::Kind::Default)
            return sound;
    return {};
}
