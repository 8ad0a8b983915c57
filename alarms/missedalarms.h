#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alarms/alarmfile.h"
#include "alarms/alarmplan.h"
#include "timemodel/citydb.h"
#include "timemodel/fileresult.h"
#include "timemodel/localtime.h"

// The alarms that would have gone off while the program was not running: after it last exited
// and at or before now. Each alarm is told once, at its last occurrence in that span; nothing is
// rung late.

// A snooze still pending at the exit: an alarm put off until timeDue (the computer's clock).
struct DueSnooze {
    std::string strName;
    CLocalTime timeDue;
};

struct MissedAlarm {
    std::string strName;  // the alarm's event, else the first line of its message
    CLocalTime timeDue;   // on the computer's clock
    bool bSnoozed = false;
    bool operator==(const MissedAlarm&) const = default;
};

// Every periodic alarm repeats within this span, so its last occurrence before now lies in it.
inline constexpr std::int64_t kMissedAlarmLookBack = 400 * kSecondsPerDay;

// The last occurrence of the alarm after since and at or before now; nothing when there is none.
// The offset of a remote alarm's city is the one it has now.
std::optional<CLocalTime> LastOccurrenceBetween(const CAlarm& alarm, CLocalTime since, CLocalTime now,
                                                std::optional<WestOffset> cityOffset, std::int16_t nBaseHours,
                                                std::int16_t nBaseMinutes);

// Collects the missed alarms of alarms added one after another, and of the snoozes that ran out,
// between since and ctx.now. A clock set back (since after now) misses nothing.
class MissedAlarmSearch {
public:
    // cities and the clock list of ctx must outlive the search.
    MissedAlarmSearch(const std::vector<CityRecord>& cities, const TimeContext& ctx, CLocalTime since);

    void Add(const CAlarm& alarm);
    // The snoozes due at or before now; the others are left to ring.
    void AddSnoozes(const std::vector<DueSnooze>& snoozes);
    // In the order they came due; alarms due at the same second in the order they were added.
    std::vector<MissedAlarm> Result() const;

private:
    AlarmCityOffsets m_offsets;
    CLocalTime m_since;
    std::vector<MissedAlarm> m_missed;
};

struct MissedAlarmPass {
    std::vector<MissedAlarm> missed;
    FileResult alarmFile;  // why alarms.dat could not be read whole (the alarms before it are judged)
    FileResult cityFile;   // why cityinfo.dat could not be read (remote alarms read on the computer's clock)
};

// The missed alarms of the file at strAlarmPath; cityinfo.dat is read only for a remote alarm.
MissedAlarmPass FindMissedAlarms(const std::string& strAlarmPath, const std::string& strCityPath,
                                 const TimeContext& ctx, CLocalTime since, const std::vector<DueSnooze>& snoozes);

// "07:30 Wake up (Mon 21 Dec)", or "07:35 Wake up (snoozed, Mon 21 Dec)".
std::string MissedAlarmText(const MissedAlarm& missed);
// "Missed while Quorvel was closed: " and every missed alarm's text, joined by ", "; empty when
// none was missed.
std::string MissedAlarmsLine(const std::vector<MissedAlarm>& missed);
