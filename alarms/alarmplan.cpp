#include "alarms/alarmplan.h"

#include <utility>

#include "timemodel/fieldtext.h"

namespace {

// Message boxes break lines at "\n"; the stored messages break them with CR LF.
void AppendMessage(std::string& out, const AlarmRecord& rec)
{
    const std::string_view msg = FieldView(rec.szMessage);
    for (std::size_t i = 0; i < msg.size(); ++i) {
        if (msg[i] == '\r' && i + 1 < msg.size() && msg[i + 1] == '\n')
            continue;
        out += msg[i];
    }
}

} // namespace

std::int64_t RemoteOffsetSeconds(ClockOffset city, std::int16_t nBaseHours, std::int16_t nBaseMinutes)
{
    return (60LL * (city.nHours - nBaseHours) + (city.nMinutes - nBaseMinutes)) * 60;
}

std::int64_t NextAlarmSpan(const AlarmRecord& rec, CLocalTime now, std::optional<ClockOffset> cityOffset,
                           std::int16_t nBaseHours, std::int16_t nBaseMinutes)
{
    if (!IsAlarmEnabled(rec))
        return kAlarmNeverSpan;

    const CLocalTime::Fields today = now.ToFields();
    const int y = today.nYear;
    const int m = rec.nMonth + 1;
    const int d = rec.nDay;
    const int h = AlarmHour24(rec);
    const int n = rec.nMinute;
    const std::int64_t nAdvance = 60LL * rec.nAdvance;

    // The alarm goes off this long before each occurrence of its stated time.
    std::int64_t nLead = nAdvance;
    if (IsAlarmRemote(rec) && cityOffset)
        nLead -= RemoteOffsetSeconds(*cityOffset, nBaseHours, nBaseMinutes);

    // Candidate k is the occurrence k periods after the one in the current day, month or year.
    // Each kind is strictly increasing in k, so the two walks below end.
    auto candidate = [&](std::int64_t k) -> CLocalTime {
        switch (rec.nFrequency) {
        case AlarmMonthly:
            return CLocalTime::FromFields(y, static_cast<int>(today.nMonth + k), d, h, n) - nLead;
        case AlarmYearly:
            return CLocalTime::FromFields(static_cast<int>(y + k), m, d, h, n) - nLead;
        default:
            return CLocalTime();
        }
    };
    std::int64_t nPeriod = 0;  // fixed step of a daily or weekly alarm
    CLocalTime first;
    switch (rec.nFrequency) {
    case AlarmDaily:
    case AlarmWeekly:
        first = CLocalTime::FromFields(y, today.nMonth, today.nDay, h, n) - nLead;
        nPeriod = kSecondsPerDay;
        if (rec.nFrequency == AlarmWeekly) {
            // The weekday of the stated date this year, advance applied, remote offset not.
            const int nWeekday = (CLocalTime::FromFields(y, m, d, h, n) - nAdvance).Weekday();
            while (first.Weekday() != nWeekday)
                first += kSecondsPerDay;
            nPeriod = kSecondsPerWeek;
        }
        break;
    case AlarmMonthly:
    case AlarmYearly:
        break;
    default:
        return kAlarmNeverSpan;
    }

    auto at = [&](std::int64_t k) { return nPeriod ? first + k * nPeriod : candidate(k); };
    std::int64_t k = 0;
    while (at(k - 1) > now)
        --k;
    while (at(k) <= now)
        ++k;
    return at(k) - now;
}

SoonestAlarmSearch::SoonestAlarmSearch(const std::vector<CityRecord>& cities, const TimeContext& ctx)
    : m_cities(cities), m_ctx(ctx)
{
}

std::optional<ClockOffset> SoonestAlarmSearch::CityOffset(const AlarmRecord& rec)
{
    if (!m_bIndexed) {
        // The first record of a name wins, as a scan from the file's start would find it.
        m_byName.reserve(m_cities.size());
        for (std::size_t i = 0; i < m_cities.size(); ++i)
            m_byName.emplace(FieldView(m_cities[i].szCity), i);
        m_offsets.resize(m_cities.size());
        m_bIndexed = true;
    }
    const auto it = m_byName.find(FieldView(rec.szCity));
    if (it == m_byName.end())
        return std::nullopt;
    std::optional<ClockOffset>& offset = m_offsets[it->second];
    if (!offset)
        offset = ComputeClockOffset(m_cities[it->second], m_ctx);
    return offset;
}

void SoonestAlarmSearch::Add(const AlarmRecord& rec)
{
    std::optional<ClockOffset> offset;
    if (AlarmNeedsCity(rec))
        offset = CityOffset(rec);
    const std::int64_t nSpan = NextAlarmSpan(rec, m_ctx.now, offset, m_ctx.nBaseHours, m_ctx.nBaseMinutes);
    if (nSpan == m_soonest.nSpan) {
        if (m_soonest.nAlarms++ < kAlarmBoxMessages) {
            m_soonest.strText += kAlarmTextSeparator;
            AppendMessage(m_soonest.strText, rec);
        }
    } else if (nSpan < m_soonest.nSpan) {
        m_soonest.nSpan = nSpan;
        m_soonest.nAlarms = 1;
        m_soonest.strText.clear();
        AppendMessage(m_soonest.strText, rec);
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

SoonestAlarms FindSoonestAlarms(const std::vector<AlarmRecord>& alarms,
                                const std::vector<CityRecord>& cities, const TimeContext& ctx)
{
    SoonestAlarmSearch search(cities, ctx);
    for (const AlarmRecord& rec : alarms)
        search.Add(rec);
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

std::string AlarmCaption(CLocalTime now)
{
    return now.Format(kAlarmCaptionFormat);
}

AlarmScheduler::AlarmScheduler(ClockList& clocks, std::string strAlarmPath, std::string strCityPath)
    : m_clocks(clocks), m_strAlarmPath(std::move(strAlarmPath)), m_strCityPath(std::move(strCityPath))
{
}

const AlarmPassReport& AlarmScheduler::ScheduleAlarms(CLocalTime now)
{
    m_report = AlarmPassReport();
    m_lastTick = now;
    m_bEventShowing = false;
    const bool bRecompute = IsRecomputeMinute(now);

    // cityinfo.dat is read at most once: at the first remote alarm, or for the recomputation.
    std::vector<CityRecord> cities;
    bool bCitiesTried = false;
    auto readCities = [&] {
        if (bCitiesTried)
            return;
        bCitiesTried = true;
        RecordList<CityRecord> read = ReadAllRecords<CityRecord>(m_strCityPath);
        if (read.bOpened) {
            cities = std::move(read.records);
            m_report.bCityFileRead = true;
        } else {
            m_report.bCityFileFailed = true;
            if (m_report.strError.empty())
                m_report.strError = read.strError;
        }
    };

    // The alarms are judged with the base offset as it stands before this pass recomputes it.
    SoonestAlarmSearch search(cities, m_clocks.Context(now));
    AlarmFile file;
    m_report.bAlarmFileOpened = file.Open(m_strAlarmPath, RecordFile::Mode::Read);
    if (m_report.bAlarmFileOpened) {
        ForEachRecordRun(file, [&](const AlarmRecord* pRecords, std::size_t nRecords) {
            for (std::size_t i = 0; i < nRecords; ++i) {
                if (AlarmNeedsCity(pRecords[i]))
                    readCities();
                search.Add(pRecords[i]);
            }
        });
        file.Close();
    } else {
        m_report.strError = file.Error();
    }

    if (bRecompute) {
        readCities();
        if (m_report.bCityFileRead) {
            m_clocks.RecomputeClockOffsets(now, cities);
            m_report.bOffsetsRecomputed = true;
        }
    }
    m_plan = PlanNextEvent(search.Result(), now);
    return m_report;
}

std::optional<std::string> AlarmScheduler::BeginEventIfDue(CLocalTime now)
{
    // While an event's box is open the pass after it plans from the moment it closes anyway.
    const bool bSetBack = m_lastTick && now < *m_lastTick && !m_bEventShowing;
    m_lastTick = now;
    if (bSetBack)
        ScheduleAlarms(now);
    if (!IsAlarmEventDue(m_plan, now))
        return std::nullopt;
    m_clocks.RecomputeClockOffsets(now, m_strCityPath);
    m_plan.timeNextEvent += kAlarmEventPush;
    m_bEventShowing = true;
    return m_plan.strAlarmText;
}
