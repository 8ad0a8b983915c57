/*
 * Sorts the stored snoozes into those that ran out and those still to come, writes back only the
 * latter, then looks for alarms missed between the last exit and now. Both results end in one
 * notice line.
 */
#include "app/missednotice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "alarms/missedalarms.h"
#include "app/clocknotices.h"
#include "app/noticebar.h"
#include "settings/settings.h"
#include "startup/workfolder.h"
#include "timemodel/clocklist.h"

void TellMissedAlarms(SettingsStore& settings, const WorkFolder& folder, const ClockList& clocks, CNoticeBar& noticeBar)
{
    const std::optional<std::int64_t> lastExit = settings.LastExit();
    const CLocalTime now = CLocalTime::Now();
    // The settings keep Universal Time; the alarms are judged on the computer's clock.
    const std::int64_t nEast = CClockNotices::CurrentComputerZone().nEastSeconds;
    std::vector<DueSnooze> snoozes;
    std::vector<PendingSnooze> pending;
    for (const PendingSnooze& snooze : settings.Snoozes()) {
        // With a zone 3600 seconds east, a snooze kept as 10:00 Universal Time is judged as 11:00;
        // one due exactly now counts as run out.
        const CLocalTime due(snooze.nDueSeconds + nEast);
        if (due <= now)
            snoozes.push_back(DueSnooze{snooze.strAlarm, due});
        else
            pending.push_back(snooze);
    }
    // Equal sizes mean that none ran out, so nothing is written. This stands before the return
    // below: run-out snoozes leave the settings even when no exit is recorded.
    if (pending.size() != settings.Snoozes().size())
        settings.SetSnoozes(std::move(pending));
    if (!lastExit)
        return;
    const MissedAlarmPass pass = FindMissedAlarms(folder.AlarmFile(), folder.CityFile(), clocks.Context(now),
                                                  CLocalTime(*lastExit + nEast), snoozes);
    // A failed read is the planning pass's to tell.
    const std::string line = MissedAlarmsLine(pass.missed);
    if (!line.empty())
        noticeBar.SetNotice(kMissedAlarmsNotice, QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())),
                            QString(), {});
}
