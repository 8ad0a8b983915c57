/*
 * Turns the alarms of an answered box into snoozes, sorts out later which of them are due, and
 * builds the text shown when they ring again. The functions keep no state between calls: the
 * caller holds the list and passes it in with the current time. Only the text needs the alarm
 * file, which it goes through once for all the snoozes.
 */
#include "alarms/snooze.h"

#include <algorithm>
#include <map>
#include <string_view>

std::vector<Snooze> SnoozeAlarms(const std::vector<AlarmRef>& alarms, CLocalTime answered, int nMinutes)
{
    std::vector<Snooze> snoozes;
    snoozes.reserve(alarms.size());
    // The length is added in seconds: 10 minutes from 08:00:20 is 600 seconds, due at 08:10:20.
    for (const AlarmRef& alarm : alarms)
        snoozes.push_back(Snooze{alarm, answered + 60LL * nMinutes});
    return snoozes;
}

std::optional<std::size_t> SnoozeChoiceOf(int nMinutes)
{
    const auto it = std::find(kSnoozeMinutes.begin(), kSnoozeMinutes.end(), nMinutes);
    if (it == kSnoozeMinutes.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - kSnoozeMinutes.begin());
}

SnoozeSplit SplitDueSnoozes(const std::vector<Snooze>& snoozes, CLocalTime now)
{
    SnoozeSplit split;
    for (const Snooze& snooze : snoozes)
        (snooze.timeDue <= now ? split.due : split.pending).push_back(snooze);
    // A stable sort keeps snoozes due at the same second, such as those of one box, in the order
    // given.
    std::stable_sort(split.due.begin(), split.due.end(),
                     [](const Snooze& a, const Snooze& b) { return a.timeDue < b.timeDue; });
    return split;
}

std::optional<CLocalTime> SoonestSnooze(const std::vector<Snooze>& snoozes)
{
    std::optional<CLocalTime> soonest;
    for (const Snooze& snooze : snoozes)
        if (!soonest || snooze.timeDue < *soonest)
            soonest = snooze.timeDue;
    return soonest;
}

namespace {

// Message boxes break lines at "\n"; the stored messages break them with CR LF.
std::string BoxLines(std::string_view msg)
{
    std::string out;
    // Drops a CR only when an LF follows, so "a\r\nb" becomes "a\nb" and a lone CR stays. The
    // length test keeps a CR at the very end from reading past the text.
    for (std::size_t i = 0; i < msg.size(); ++i)
        if (!(msg[i] == '\r' && i + 1 < msg.size() && msg[i + 1] == '\n'))
            out += msg[i];
    return out;
}

}  // namespace

std::string SnoozedAlarmsText(const std::string& strAlarmPath, const std::vector<Snooze>& snoozes)
{
    std::map<std::int64_t, std::string> atIndex;     // the messages at the snoozes' indexes, when the event matches
    std::map<std::string, std::string> firstByName;  // the first message of each snoozed event
    // Entering the names before the file is read lets the pass below skip alarms of other events.
    // A repeated name adds nothing.
    for (const Snooze& snooze : snoozes)
        firstByName.emplace(snooze.alarm.strEvent, std::string());
    // Tells an event found with an empty message from one not found, so a later alarm of that name
    // can't replace the first.
    std::map<std::string, bool> found;
    ReadAlarms(strAlarmPath, [&](std::int64_t nIndex, const CAlarm& alarm) {
        for (const Snooze& snooze : snoozes)
            if (snooze.alarm.nIndex == nIndex && snooze.alarm.strEvent == alarm.strEvent)
                atIndex[nIndex] = alarm.strMessage;
        const auto it = firstByName.find(alarm.strEvent);
        if (it != firstByName.end() && !found[alarm.strEvent]) {
            it->second = alarm.strMessage;
            found[alarm.strEvent] = true;
        }
    });
    std::string text;
    for (const Snooze& snooze : snoozes) {
        if (!text.empty())
            text += kAlarmTextSeparator;
        // The exact record wins over the first alarm of the same event. If neither is found, or
        // the message is empty, the event name is shown.
        std::string message;
        if (const auto it = atIndex.find(snooze.alarm.nIndex); it != atIndex.end())
            message = it->second;
        else if (found[snooze.alarm.strEvent])
            message = firstByName[snooze.alarm.strEvent];
        text += BoxLines(message.empty() ? snooze.alarm.strEvent : message);
        text += '\n';
        text += kSnoozedMark;
    }
    return text;
}
