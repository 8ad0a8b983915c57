/*
 * Finds what came due between a past moment and now by stepping each alarm from occurrence to
 * occurrence and keeping the last one. FindMissedAlarms reads the alarms first, since they decide
 * whether the cities are needed, then feeds alarms and snoozes to one search and takes its sorted
 * result. The text functions turn that result into a single line for the user.
 */
#include "alarms/missedalarms.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "timemodel/recordfile.h"

std::optional<CLocalTime> LastOccurrenceBetween(const CAlarm& alarm, CLocalTime since, CLocalTime now,
                                                std::optional<WestOffset> cityOffset, std::int16_t nBaseHours,
                                                std::int16_t nBaseMinutes)
{
    if (!alarm.bEnabled || since >= now)
        return std::nullopt;
    // Starting no earlier than the look-back limit bounds the number of steps after a long
    // absence. For a daily 07:30 alarm, since Monday 20:00 and now Thursday 09:00, the loop visits
    // Tuesday, Wednesday and Thursday at 07:30, finds Friday beyond now and returns Thursday.
    CLocalTime t = std::max(since, now - kMissedAlarmLookBack);
    std::optional<CLocalTime> last;
    for (;;) {
        const std::int64_t nSpan = NextAlarmSpan(alarm, t, cityOffset, nBaseHours, nBaseMinutes);
        // The never test comes first, so that span is not added to a time. An occurrence exactly
        // at now still counts.
        if (nSpan >= kAlarmNeverSpan || t + nSpan > now)
            return last;
        t += nSpan;
        last = t;
    }
}

namespace {

std::string AlarmName(const CAlarm& alarm)
{
    if (!alarm.strEvent.empty())
        return alarm.strEvent;
    // Without a line break the search gives npos and substr takes the whole message; "Wake
    // up\r\nPills" gives "Wake up".
    const std::string_view message = alarm.strMessage;
    return std::string(message.substr(0, message.find_first_of("\r\n")));
}

}  // namespace

MissedAlarmSearch::MissedAlarmSearch(const std::vector<CityRecord>& cities, const TimeContext& ctx, CLocalTime since)
    : m_offsets(cities, ctx), m_since(since)
{
}

void MissedAlarmSearch::Add(const CAlarm& alarm)
{
    std::optional<WestOffset> offset;
    if (AlarmNeedsCity(alarm))
        offset = m_offsets.Of(alarm);
    const TimeContext& ctx = m_offsets.Context();
    if (const std::optional<CLocalTime> due =
            LastOccurrenceBetween(alarm, m_since, ctx.now, offset, ctx.nBaseHours, ctx.nBaseMinutes))
        m_missed.push_back(MissedAlarm{AlarmName(alarm), *due, false});
}

void MissedAlarmSearch::AddSnoozes(const std::vector<DueSnooze>& snoozes)
{
    for (const DueSnooze& snooze : snoozes)
        if (snooze.timeDue <= m_offsets.Context().now)
            m_missed.push_back(MissedAlarm{snooze.strName, snooze.timeDue, true});
}

std::vector<MissedAlarm> MissedAlarmSearch::Result() const
{
    // Sorting a copy leaves m_missed in the order of adding, so more can be added after a call.
    std::vector<MissedAlarm> missed = m_missed;
    std::stable_sort(missed.begin(), missed.end(),
                     [](const MissedAlarm& a, const MissedAlarm& b) { return a.timeDue < b.timeDue; });
    return missed;
}

MissedAlarmPass FindMissedAlarms(const std::string& strAlarmPath, const std::string& strCityPath,
                                 const TimeContext& ctx, CLocalTime since, const std::vector<DueSnooze>& snoozes)
{
    MissedAlarmPass pass;
    std::vector<CAlarm> alarms;
    AlarmFileRead read = ReadAlarms(strAlarmPath, [&](std::int64_t, const CAlarm& alarm) { alarms.push_back(alarm); });
    // When the open failed, that is the reason to report; otherwise the outcome of the reading
    // itself is.
    pass.alarmFile = read.opened.Ok() ? std::move(read.read) : std::move(read.opened);

    // Declared ahead of search, so it is destroyed after it, as the search requires. It stays
    // empty when the city file can't be read, and the search still runs.
    std::vector<CityRecord> cities;
    if (std::any_of(alarms.begin(), alarms.end(), AlarmNeedsCity)) {
        RecordList<CityRecord> readCities = ReadAllRecords<CityRecord>(strCityPath);
        if (readCities.read)
            cities = std::move(readCities.records);
        else
            pass.cityFile = std::move(readCities.read);
    }
    MissedAlarmSearch search(cities, ctx, since);
    for (const CAlarm& alarm : alarms)
        search.Add(alarm);
    search.AddSnoozes(snoozes);
    pass.missed = search.Result();
    return pass;
}

std::string MissedAlarmText(const MissedAlarm& missed)
{
    const CLocalTime::Fields f = missed.timeDue.ToFields();
    std::string text = missed.timeDue.Format("%H:%M ") + missed.strName + " (";
    if (missed.bSnoozed)
        text += "snoozed, ";
    // The day comes from the fields because %d would pad it: the fifth shows as "5", not "05".
    return text + missed.timeDue.Format("%a ") + std::to_string(f.nDay) + missed.timeDue.Format(" %b)");
}

std::string MissedAlarmsLine(const std::vector<MissedAlarm>& missed)
{
    if (missed.empty())
        return {};
    std::string line = "Missed while Quorvel was closed: ";
    for (std::size_t i = 0; i < missed.size(); ++i) {
        if (i > 0)
            line += ", ";
        line += MissedAlarmText(missed[i]);
    }
    return line;
}
