#include "alarms/alarmplan.h"

#include <utility>


namespace {

// Message boxes break lines at "\n"; the stored messages break them with CR LF.
void AppendMessage(std::string& out, const CAlarm& alarm)
{
    const std::string_view msg = alarm.strMessage;
    for (std::size_t i = 0; i < msg.size(); ++i) {
        if (msg[i] == '\r' && i + 1 < msg.size() && msg[i + 1] == '\n')
            continue;
        out += msg[i];
    }
}

}  // namespace

std::int64_t RemoteOffsetSeconds(WestOffset city, std::int16_t nBaseHours, std::int16_t nBaseMinutes)
{
    return city.Seconds() - OffsetSeconds(nBaseHours, nBaseMinutes);
}

namespace {

// today: the fields of now, which a pass over many alarms works out once.
std::int64_t NextSpan(const CAlarm& alarm, CLocalTime now, const CLocalTime::Fields& today,
                      std::optional<WestOffset> cityOffset, std::int16_t nBaseHours, std::int16_t nBaseMinutes)
{
    if (!alarm.bEnabled)
        return kAlarmNeverSpan;

    const int y = today.nYear;
    const int m = alarm.nMonth + 1;
    const int d = alarm.nDay;
    const int h = AlarmHour24(alarm);
    const int n = alarm.nMinute;
    const std::int64_t nAdvance = 60LL * alarm.nAdvance;

    // The alarm goes off this long before each occurrence of its stated time.
    std::int64_t nLead = nAdvance;
    if (IsAlarmRemote(alarm) && cityOffset)
        nLead -= RemoteOffsetSeconds(*cityOffset, nBaseHours, nBaseMinutes);

    // Candidate k is the occurrence k periods after the one in the current day, month or year.
    // Each kind is strictly increasing in k, so the two walks below end.
    auto candidate = [&](std::int64_t k) -> CLocalTime {
        switch (alarm.frequency) {
        case AlarmMonthly: return CLocalTime::FromFields(y, static_cast<int>(today.nMonth + k), d, h, n) - nLead;
        case AlarmYearly: return CLocalTime::FromFields(static_cast<int>(y + k), m, d, h, n) - nLead;
        default: return CLocalTime();
        }
    };
    std::int64_t nPeriod = 0;  // fixed step of a daily or weekly alarm
    CLocalTime first;
    switch (alarm.frequency) {
    case AlarmDaily:
    case AlarmWeekly:
    case AlarmWeekdays:
        first = CLocalTime::FromFields(y, today.nMonth, today.nDay, h, n) - nLead;
        nPeriod = kSecondsPerDay;
        if (alarm.frequency == AlarmWeekly) {
            // The weekday of the stated date this year, advance applied, remote offset not.
            const int nWeekday = (CLocalTime::FromFields(y, m, d, h, n) - nAdvance).Weekday();
            while (first.Weekday() != nWeekday)
                first += kSecondsPerDay;
            nPeriod = kSecondsPerWeek;
        }
        if (alarm.frequency == AlarmWeekdays && (alarm.nWeekdays & kAllWeekdays) == 0)
            return kAlarmNeverSpan;
        break;
    case AlarmMonthly:
    case AlarmYearly: break;
    default: return kAlarmNeverSpan;
    }

    auto at = [&](std::int64_t k) { return nPeriod ? first + k * nPeriod : candidate(k); };
    std::int64_t k = 0;
    while (at(k - 1) > now)
        --k;
    while (at(k) <= now)
        ++k;
    if (alarm.frequency == AlarmWeekdays) {
        // The days are those of the stated time: in the city for a remote alarm, before the
        // advance. Day k's stated date is today's plus k.
        const int nToday = CLocalTime::FromFields(y, today.nMonth, today.nDay, 12, 0).Weekday();
        auto chosen = [&](std::int64_t j) {
            const auto nWeekday = static_cast<int>((((nToday + j) % 7) + 7) % 7);
            return (alarm.nWeekdays & WeekdayBit(nWeekday)) != 0;
        };
        while (!chosen(k))
            ++k;
    }
    return at(k) - now;
}

}  // namespace

std::int64_t NextAlarmSpan(const CAlarm& alarm, CLocalTime now, std::optional<WestOffset> cityOffset,
                           std::int16_t nBaseHours, std::int16_t nBaseMinutes)
{
    return NextSpan(alarm, now, now.ToFields(), cityOffset, nBaseHours, nBaseMinutes);
}

AlarmCityOffsets::AlarmCityOffsets(const std::vector<CityRecord>& cities, const TimeContext& ctx)
    : m_cities(cities), m_ctx(ctx), m_today(ctx.now.ToFields())
{
}

std::optional<WestOffset> AlarmCityOffsets::Of(const CAlarm& alarm)
{
    if (!m_bIndexed) {
        // The first record of a name wins, as a scan from the file's start would find it.
        m_byName.reserve(m_cities.size());
        for (std::size_t i = 0; i < m_cities.size(); ++i)
            m_byName.emplace(CityNameView(m_cities[i]), i);
        m_offsets.resize(m_cities.size());
        m_bIndexed = true;
    }
    const auto it = m_byName.find(std::string_view(alarm.strCity));
    if (it == m_byName.end())
        return std::nullopt;
    std::optional<WestOffset>& offset = m_offsets[it->second];
    if (!offset)
        offset = ComputeClockOffset(m_cities[it->second], m_ctx);
    return offset;
}

namespace {

std::int64_t SpanOf(const CAlarm& alarm, AlarmCityOffsets& offsets)
{
    std::optional<WestOffset> offset;
    if (AlarmNeedsCity(alarm))
        offset = offsets.Of(alarm);
    const TimeContext& ctx = offsets.Context();
    return NextSpan(alarm, ctx.now, offsets.Today(), offset, ctx.nBaseHours, ctx.nBaseMinutes);
}

}  // namespace

SoonestAlarmSearch::SoonestAlarmSearch(const std::vector<CityRecord>& cities, const TimeContext& ctx)
    : m_offsets(cities, ctx)
{
}

void SoonestAlarmSearch::Add(const CAlarm& alarm, std::int64_t nIndex)
{
    const std::int64_t nSpan = SpanOf(alarm, m_offsets);
    if (nSpan == m_soonest.nSpan && nSpan < kAlarmSearchSpan)
        m_soonest.alarms.push_back(AlarmRef{nIndex, alarm.strEvent});
    if (nSpan == m_soonest.nSpan) {
        if (m_soonest.nAlarms++ < kAlarmBoxMessages) {
            m_soonest.strText += kAlarmTextSeparator;
            AppendMessage(m_soonest.strText, alarm);
        }
    } else if (nSpan < m_soonest.nSpan) {
        m_soonest.nSpan = nSpan;
        m_soonest.nAlarms = 1;
        m_soonest.alarms.assign(1, AlarmRef{nIndex, alarm.strEvent});
        m_soonest.strText.clear();
        AppendMessage(m_soonest.strText, alarm);
    }
}

SoonestAlarms SoonestAlarmSearch::Result() const
{
    SoonestAlarms result = m_soonest;
    if (result.nAlarms > kAlarmBoxMessages) {
        result.strText += kAlarmTextSeparator;
        result.strText += MoreAlarmsLine(result.nAlarms - kAlarmBoxMessages);
    }
    return result;
}

std::string MoreAlarmsLine(std::int64_t nMore)
{
    return "And " + std::to_string(nMore) + (nMore == 1 ? " more alarm." : " more alarms.");
}

DueAlarmSearch::DueAlarmSearch(const std::vector<CityRecord>& cities, const TimeContext& ctx, CLocalTime through)
    : m_offsets(cities, ctx), m_nSpan(through - ctx.now)
{
}

void DueAlarmSearch::Add(const CAlarm& alarm, std::int64_t nIndex)
{
    // The next occurrence after the start of the span is the first of any inside it.
    if (SpanOf(alarm, m_offsets) > m_nSpan)
        return;
    m_alarms.push_back(AlarmRef{nIndex, alarm.strEvent});
    if (m_nAlarms++ >= kAlarmBoxMessages)
        return;
    if (m_nAlarms > 1)
        m_strText += kAlarmTextSeparator;
    AppendMessage(m_strText, alarm);
}

std::string DueAlarmSearch::Text() const
{
    if (m_nAlarms <= kAlarmBoxMessages)
        return m_strText;
    return m_strText + kAlarmTextSeparator + MoreAlarmsLine(m_nAlarms - kAlarmBoxMessages);
}

SoonestAlarms FindSoonestAlarms(const std::vector<CAlarm>& alarms, const std::vector<CityRecord>& cities,
                                const TimeContext& ctx)
{
    SoonestAlarmSearch search(cities, ctx);
    for (const CAlarm& alarm : alarms)
        search.Add(alarm);
    return search.Result();
}

CLocalTime HalfHourMark(CLocalTime now)
{
    const CLocalTime::Fields f = now.ToFields();
    if (f.nMinute < 30)
        return CLocalTime::FromFields(f.nYear, f.nMonth, f.nDay, f.nHour, 30, 0);
    return CLocalTime::FromFields(f.nYear, f.nMonth, f.nDay, f.nHour + 1, 0, 0);
}

bool IsRecomputeMinute(CLocalTime now)
{
    const int nMinute = now.ToFields().nMinute;
    return nMinute == 0 || nMinute == 30;
}

AlarmPlan PlanNextEvent(const SoonestAlarms& soonest, CLocalTime now)
{
    const std::int64_t nToMark = HalfHourMark(now) - now;
    if (soonest.nSpan <= nToMark)
        return AlarmPlan{now + soonest.nSpan, soonest.strText};
    return AlarmPlan{now + nToMark, std::string()};
}

std::string SecondsIndicatorText(CLocalTime now)
{
    const int nSecond = now.ToFields().nSecond;
    std::string text = " : ";
    text += static_cast<char>('0' + nSecond / 10);
    text += static_cast<char>('0' + nSecond % 10);
    text += ' ';
    return text;
}

std::string AlarmCaption(CLocalTime now, TimeForm form)
{
    return FormatTime(now, kAlarmCaptionFormat, form);
}

AlarmScheduler::AlarmScheduler(ClockList& clocks, std::string strAlarmPath, std::string strCityPath)
    : m_clocks(clocks), m_strAlarmPath(std::move(strAlarmPath)), m_strCityPath(std::move(strCityPath))
{
}

namespace {

// Reads cityinfo.dat at most once, when first asked.
class LazyCities {
public:
    LazyCities(const std::string& strPath, AlarmPassReport& report) : m_strPath(strPath), m_report(report) {}
    void Read()
    {
        if (m_bTried)
            return;
        m_bTried = true;
        RecordList<CityRecord> read = ReadAllRecords<CityRecord>(m_strPath);
        // A database read in part would plan remote alarms and offsets from cities that may be
        // missing: it counts as not read.
        if (read.read) {
            m_cities = std::move(read.records);
            m_report.bCityFileRead = true;
        } else {
            m_report.bCityFileFailed = true;
            m_report.cityFile = std::move(read.read);
        }
    }
    const std::vector<CityRecord>& Cities() const { return m_cities; }

private:
    const std::string& m_strPath;
    AlarmPassReport& m_report;
    std::vector<CityRecord> m_cities;
    bool m_bTried = false;
};

// One pass over alarms.dat, each record handed to search in file order; the city database is
// read at the first remote alarm.
template <class Search>
void SearchAlarmFile(const std::string& strAlarmPath, LazyCities& cities, AlarmPassReport& report, Search& search)
{
    // The alarms read before a failed read are still planned; the failure is told.
    AlarmFileRead read = ReadAlarms(strAlarmPath, [&](std::int64_t nIndex, const CAlarm& alarm) {
        if (AlarmNeedsCity(alarm))
            cities.Read();
        search.Add(alarm, nIndex);
    });
    report.bAlarmFileOpened = read.opened.Ok();
    report.alarmFile = report.bAlarmFileOpened ? std::move(read.read) : std::move(read.opened);
}

}  // namespace

const AlarmPassReport& AlarmScheduler::ScheduleAlarms(CLocalTime now)
{
    m_report = AlarmPassReport();
    m_timeCovered.reset();
    m_lastTick = now;
    const bool bRecompute = IsRecomputeMinute(now);

    // The alarms are judged with the base offset as it stands before this pass recomputes it.
    LazyCities cities(m_strCityPath, m_report);
    SoonestAlarmSearch search(cities.Cities(), m_clocks.Context(now));
    SearchAlarmFile(m_strAlarmPath, cities, m_report, search);

    if (bRecompute) {
        cities.Read();
        if (m_report.bCityFileRead) {
            m_clocks.RecomputeClockOffsets(now, cities.Cities());
            m_report.bOffsetsRecomputed = true;
        }
    }
    SoonestAlarms soonest = search.Result();
    m_plan = PlanNextEvent(soonest, now);
    m_planAlarms.clear();
    if (!m_plan.strAlarmText.empty())
        m_planAlarms = std::move(soonest.alarms);
    return m_report;
}

std::optional<std::string> AlarmScheduler::BeginEventIfDue(CLocalTime now)
{
    // While an event's box is open the pass after it plans from the moment it closes anyway.
    const bool bSetBack = m_lastTick && now < *m_lastTick && !m_timeCovered;
    m_lastTick = now;
    if (bSetBack)
        ScheduleAlarms(now);
    if (!IsAlarmEventDue(m_plan, now))
        return std::nullopt;
    m_clocks.RecomputeClockOffsets(now, m_strCityPath);
    // A late tick leaves the occurrences after the planned moment to EndEvent.
    m_timeCovered = m_plan.timeNextEvent;
    m_plan.timeNextEvent += kAlarmEventPush;
    m_eventAlarms = m_planAlarms;
    return m_plan.strAlarmText;
}

std::optional<std::string> AlarmScheduler::EndEvent(CLocalTime now)
{
    if (m_timeCovered && now > *m_timeCovered) {
        AlarmPassReport report;
        LazyCities cities(m_strCityPath, report);
        DueAlarmSearch search(cities.Cities(), m_clocks.Context(*m_timeCovered), now);
        SearchAlarmFile(m_strAlarmPath, cities, report, search);
        std::string text = search.Text();
        if (!text.empty()) {
            m_clocks.RecomputeClockOffsets(now, m_strCityPath);
            m_timeCovered = now;
            m_eventAlarms = search.Alarms();
            return text;
        }
        // The box stayed open past a full or half hour: its recomputation is made up for.
        if (HalfHourMark(*m_timeCovered) <= now)
            m_clocks.RecomputeClockOffsets(now, m_strCityPath);
    }
    ScheduleAlarms(now);
    return std::nullopt;
}
