#pragma once

// Planning of the next alarm event.
//
// The main frame holds one planned event: a moment on the computer's clock and the text to show
// then. The moment is the soonest coming alarm (carrying the messages of every alarm due at that
// same second) or, when it comes sooner, the next full or half hour, at which nothing is shown.
// At every event the clock offsets are recomputed (daylight saving may just have begun or ended),
// the text, if any, is shown, then whatever came due while its box was open, and the next event is
// planned. So the plan is never more than 30 minutes ahead except while an alarm box is open.
//
// How CMainFrame uses it (it owns one AlarmScheduler, made on the application's clock list):
//
//   start-up, after the clocks are loaded:   m_scheduler.ScheduleAlarms(CLocalTime::Now());
//   the Alarms dialog ended, however:        m_scheduler.ScheduleAlarms(CLocalTime::Now());
//   OnTimer, on every one-second tick:
//       const CLocalTime now = CLocalTime::Now();
//       draw SecondsIndicatorText(now) on the toolbar;
//       if (auto text = m_scheduler.BeginEventIfDue(now)) {
//           // the offsets are recomputed and the plan pushed 366 days ahead, so the ticks that
//           // arrive while the box below is open find nothing due (OnTimer is re-entered by the
//           // box's modal loop)
//           if (!text->empty())
//               show it: caption AlarmCaption(CLocalTime::Now()), main window raised, signals,
//               the modal box (exclamation, OK) owned by it;
//           // alarms keep coming due while a box is open: they are shown together when it
//           // closes, until none came due; then the plan goes on from that moment
//           while ((text = m_scheduler.EndEvent(CLocalTime::Now())))
//               show *text as above;
//       }
//
// Nothing here shows anything or reads the wall clock: "now" always comes in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "alarms/alarmbook.h"
#include "alarms/alarmfile.h"
#include "timemodel/citydb.h"
#include "timemodel/clocklist.h"
#include "timemodel/localtime.h"
#include "timemodel/timeform.h"

inline constexpr std::int64_t kAlarmNeverSpan = 172'800'000;  // 2 000 days: never chosen
inline constexpr std::int64_t kAlarmSearchSpan = 86'400'000;  // 1 000 days: a pass starts here
inline constexpr std::int64_t kAlarmEventPush = 31'622'400;   // 366 days
inline constexpr std::int64_t kSecondsPerWeek = 7 * kSecondsPerDay;
inline constexpr const char* kAlarmTextSeparator = "\n\n";
inline constexpr const char* kAlarmCaptionFormat = "Alarm - %I:%M:%S %p";

// How far a city's local time lies behind the base clock's, in seconds: a local time of the city
// plus this is the matching time on the computer's clock.
std::int64_t RemoteOffsetSeconds(WestOffset city, std::int16_t nBaseHours, std::int16_t nBaseMinutes);

// Seconds from now until the alarm next goes off, always > 0; kAlarmNeverSpan for a disabled
// alarm or an unknown frequency. cityOffset is the offset now of the alarm's city; it is used
// only when the alarm is remote, and when it is empty (the city is not in the database) the
// stated time is read on the computer's clock.
std::int64_t NextAlarmSpan(const CAlarm& alarm, CLocalTime now, std::optional<WestOffset> cityOffset,
                           std::int16_t nBaseHours, std::int16_t nBaseMinutes);

// One alarm of an event: its record index in alarms.dat (-1 when it was not read from a file) and
// its event name.
struct AlarmRef {
    std::int64_t nIndex = -1;
    std::string strEvent;
    bool operator==(const AlarmRef&) const = default;
};

// The soonest of a set of alarms.
struct SoonestAlarms {
    std::int64_t nSpan = kAlarmSearchSpan;  // from now; kAlarmSearchSpan when none is due sooner
    // The first kAlarmBoxMessages of their messages in file order, joined by a blank line, then,
    // when there are more, a line saying how many more.
    std::string strText;
    std::int64_t nAlarms = 0;      // how many alarms are due at that moment
    std::vector<AlarmRef> alarms;  // every one of them, in file order
};

// An alarm box shows this many messages in full; more alarms due at the same second are counted.
inline constexpr std::int64_t kAlarmBoxMessages = 20;
// "And 3 more alarms." after the messages shown in full.
std::string MoreAlarmsLine(std::int64_t nMore);

// Whether the alarm's city is looked up: an enabled remote alarm.
inline bool AlarmNeedsCity(const CAlarm& alarm)
{
    return alarm.bEnabled && IsAlarmRemote(alarm);
}

// The offsets of the alarms' cities, each looked up in cities (the whole database in file order:
// the first record of a name wins, as in FindCityRecord) and judged once in ctx (the clock list,
// the base offset and now).
class AlarmCityOffsets {
public:
    // cities and the clock list of ctx must outlive this.
    AlarmCityOffsets(const std::vector<CityRecord>& cities, const TimeContext& ctx);

    // Nothing when the alarm's city is not in the database.
    std::optional<WestOffset> Of(const CAlarm& alarm);
    const TimeContext& Context() const { return m_ctx; }
    const CLocalTime::Fields& Today() const { return m_today; }  // of Context().now

private:
    const std::vector<CityRecord>& m_cities;
    TimeContext m_ctx;
    CLocalTime::Fields m_today;
    std::unordered_map<std::string_view, std::size_t> m_byName;  // built on the first lookup
    bool m_bIndexed = false;
    std::vector<std::optional<WestOffset>> m_offsets;  // per city record, judged once
};

// Finds the soonest of the alarms added one after another in file order, judged at ctx.now.
class SoonestAlarmSearch {
public:
    // cities and the clock list of ctx must outlive the search.
    SoonestAlarmSearch(const std::vector<CityRecord>& cities, const TimeContext& ctx);

    // nIndex: the alarm's record index, for the result's alarms.
    void Add(const CAlarm& alarm, std::int64_t nIndex = -1);
    SoonestAlarms Result() const;

private:
    AlarmCityOffsets m_offsets;
    SoonestAlarms m_soonest;
};

// Collects the alarms added one after another in file order that have an occurrence after
// ctx.now and at or before a later moment: the alarms that came due in that span. An alarm with
// several occurrences in the span counts once.
class DueAlarmSearch {
public:
    // cities and the clock list of ctx must outlive the search.
    DueAlarmSearch(const std::vector<CityRecord>& cities, const TimeContext& ctx, CLocalTime through);

    void Add(const CAlarm& alarm, std::int64_t nIndex = -1);
    // Their messages in file order, joined by a blank line, as for alarms due at one second; past
    // the first kAlarmBoxMessages, a line that says how many more there are.
    std::string Text() const;
    // Every alarm that came due, in file order.
    const std::vector<AlarmRef>& Alarms() const { return m_alarms; }

private:
    AlarmCityOffsets m_offsets;
    std::int64_t m_nSpan;  // from ctx.now to the end of the span
    std::int64_t m_nAlarms = 0;
    std::string m_strText;
    std::vector<AlarmRef> m_alarms;
};

SoonestAlarms FindSoonestAlarms(const std::vector<CAlarm>& alarms, const std::vector<CityRecord>& cities,
                                const TimeContext& ctx);

// The next full or half hour strictly after now's minute: 10:17:05 gives 10:30:00, 10:30:00
// gives 11:00:00, 23:45 gives 0:00 of the next day.
CLocalTime HalfHourMark(CLocalTime now);

// The clock offsets are recomputed by a pass made at a full or half hour.
bool IsRecomputeMinute(CLocalTime now);

// The planned event: its moment and the text it shows.
struct AlarmPlan {
    CLocalTime timeNextEvent;
    std::string strAlarmText;  // empty: the event shows nothing
    bool operator==(const AlarmPlan&) const = default;
};

// The soonest alarms win over the half-hour mark when they are due at it or before it.
AlarmPlan PlanNextEvent(const SoonestAlarms& soonest, CLocalTime now);

// Whether a tick at now reaches the planned event.
inline bool IsAlarmEventDue(const AlarmPlan& plan, CLocalTime now)
{
    return now >= plan.timeNextEvent;
}

// " : 07 ": the seconds indicator of the toolbar.
std::string SecondsIndicatorText(CLocalTime now);
// "Alarm - 08:00:00 AM" ("Alarm - 08:00:00" on the 24-hour clock): the caption of an alarm box
// shown at now.
std::string AlarmCaption(CLocalTime now, TimeForm form = TimeForm::TwelveHour);

// What a planning pass found besides the plan; nothing here stops the pass.
struct AlarmPassReport {
    // false: alarms.dat missing or unreadable, planned as empty; true with a failure in alarmFile:
    // read in part, the alarms before the failed read planned
    bool bAlarmFileOpened = false;
    bool bCityFileRead = false;    // false: cityinfo.dat was not needed or could not be read
    bool bCityFileFailed = false;  // remote alarms read on the computer's clock, offsets kept
    bool bOffsetsRecomputed = false;
    FileResult alarmFile;  // why alarms.dat could not be opened or read whole
    FileResult cityFile;   // why cityinfo.dat could not be read
};

// The alarm plan of the main frame. Each pass reads alarms.dat once and cityinfo.dat at most
// once, and closes both again.
class AlarmScheduler {
public:
    AlarmScheduler(ClockList& clocks, std::string strAlarmPath, std::string strCityPath);

    // A planning pass at now: the soonest alarms (judged with the base offset as it stands),
    // the clock offsets recomputed when now is a full or half hour, then the plan.
    const AlarmPassReport& ScheduleAlarms(CLocalTime now);

    // When now has reached the planned event: recomputes the clock offsets, pushes the planned
    // moment 366 days ahead and returns the text to show (empty: nothing is shown). The caller
    // shows it and then calls EndEvent. Nothing when the event isn't due.
    // A tick earlier than the one before (the computer's clock was set back) first plans again
    // from now: the plan made for the later time would wait past every alarm in between.
    std::optional<std::string> BeginEventIfDue(CLocalTime now);

    // Once the event's box (if any) is closed at now. Alarms that came due meanwhile (an
    // occurrence after the moment the event has covered so far, up to now) are not lost: their
    // messages come back, each alarm once, joined in file order by a blank line, the offsets are
    // recomputed and the event now covers up to now; the caller shows the text and calls again
    // when that box closes. When none came due (or only alarms without a message), the event is
    // over: the alarms are planned again from now, and the result is nothing. Without an event
    // under way this only plans.
    std::optional<std::string> EndEvent(CLocalTime now);
    bool IsEventUnderWay() const { return m_timeCovered.has_value(); }
    // The alarms whose messages the text BeginEventIfDue or EndEvent returned last holds, in file
    // order (a snooze puts off these).
    const std::vector<AlarmRef>& EventAlarms() const { return m_eventAlarms; }

    const AlarmPlan& Plan() const { return m_plan; }
    const AlarmPassReport& LastPass() const { return m_report; }

private:
    ClockList& m_clocks;
    std::string m_strAlarmPath;
    std::string m_strCityPath;
    AlarmPlan m_plan;
    std::vector<AlarmRef> m_planAlarms;  // the alarms of the planned text
    std::vector<AlarmRef> m_eventAlarms;
    AlarmPassReport m_report;
    // While an event is under way: every occurrence up to this moment has been shown.
    std::optional<CLocalTime> m_timeCovered;
    std::optional<CLocalTime> m_lastTick;  // the latest moment seen by a pass or a tick
};
