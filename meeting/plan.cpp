/*
 * Lays out one date on the base clock as hourly columns and works out the local time and the kind
 * of hour for each row in each column. PlanMeeting picks the columns, fills the cells through
 * LocalAt and ShadeOf, and then chooses columns from the finished cells. Moments stay in Universal
 * Time seconds and become local readings only in LocalAt, so a city's rules are applied afresh at
 * each moment.
 */
#include "meeting/plan.h"

#include <algorithm>
#include <numeric>

#include "timemodel/dstrule.h"

namespace {

constexpr std::int64_t kHour = 3600;

// Rounds down where C++ division rounds toward zero, so times before 1970 get the right day: -1
// second is on day -1, not day 0.
std::int64_t FloorDays(std::int64_t nSeconds)
{
    return nSeconds / kSecondsPerDay - ((nSeconds % kSecondsPerDay != 0) && (nSeconds < 0));
}

}  // namespace

CLocalTime LocalAt(const PlanZone& zone, std::int64_t nUtc)
{
    // Offsets count seconds west of Greenwich and are therefore subtracted: a city one hour east
    // has -3600 and reads one hour later than Universal Time.
    if (!zone.record)
        return CLocalTime(nUtc - zone.fixedOffset.Seconds());
    const CityRecord& rec = *zone.record;
    const CLocalTime standard(nUtc - StandardOffsetSeconds(rec));
    CLocalTime judged = standard;
    // The base clock's rule is judged against its wall clock, which shows daylight time while
    // the rule is in effect: it is in effect when both readings of the moment say so. That makes
    // the hour skipped in spring go, and the hour repeated in autumn come twice.
    if (zone.bBase && IsDstInEffectAt(rec, standard))
        judged = standard + OffsetSeconds(CityRuleOf(rec).rule.nHours, 0);
    return CLocalTime(nUtc - ComputeClockOffsetAt(rec, judged).Seconds());
}

// Work is tested first, so it wins where working hours reach into the night. With hours 9 to 17, a
// start at 16:00 is Work (960 + 60 = 1020), while 16:15 would end at 1035 and is EarlyLate.
HourShade ShadeOf(CLocalTime local, WorkingHours hours)
{
    const CLocalTime::Fields f = local.ToFields();
    const int nMinute = f.nHour * 60 + f.nMinute;
    if (nMinute >= hours.nStartHour * 60 && nMinute + 60 <= hours.nEndHour * 60)
        return HourShade::Work;
    if (nMinute >= kNightStartHour * 60 || nMinute < kNightEndHour * 60)
        return HourShade::Night;
    return HourShade::EarlyLate;
}

MeetingPlan PlanMeeting(const PlanZone& base, const std::vector<PlanRow>& rows, CLocalTime day)
{
    MeetingPlan plan;
    plan.day = StartOfDay(day);
    const std::int64_t nDay = FloorDays(plan.day.Seconds());
    // Every hour of the base clock that falls on the day, found from a few hours either side of
    // its standard midnight: a change at midnight moves the day's first hour.
    const std::int64_t nStandard = base.record ? StandardOffsetSeconds(*base.record) : base.fixedOffset.Seconds();
    // Thirty hourly starts are tried, from three hours before the standard midnight; the date test
    // in the loop keeps those on the day. For a base offset of -3600 the first try is 20:00
    // Universal Time on the day before.
    const std::int64_t nFirst = plan.day.Seconds() + nStandard - 3 * kHour;
    for (std::int64_t nUtc = nFirst; nUtc < nFirst + kSecondsPerDay + 6 * kHour; nUtc += kHour) {
        const CLocalTime local = LocalAt(base, nUtc);
        if (FloorDays(local.Seconds()) == nDay)
            plan.columns.push_back({nUtc, local});
    }
    plan.cells.reserve(rows.size());
    for (const PlanRow& row : rows) {
        std::vector<PlanCell>& line = plan.cells.emplace_back();
        line.reserve(plan.columns.size());
        for (const PlanColumn& column : plan.columns) {
            PlanCell cell;
            cell.local = LocalAt(row.zone, column.nUtc);
            // Compares dates, not elapsed hours: 23:00 on the base clock against 01:00 in the
            // row's city gives 1.
            cell.nDayShift = static_cast<int>(FloorDays(cell.local.Seconds()) - nDay);
            cell.shade = ShadeOf(cell.local, row.hours);
            line.push_back(cell);
        }
    }
    plan.allWorking = AllWorkingColumns(plan.cells);
    if (plan.allWorking.empty() && !rows.empty())
        plan.bestSlots = BestSlots(plan.cells);
    return plan;
}

std::vector<int> AllWorkingColumns(const std::vector<std::vector<PlanCell>>& cells)
{
    std::vector<int> columns;
    if (cells.empty())
        return columns;
    // Rows must be at least as long as the first, since row[c] is not checked; PlanMeeting gives
    // each row one cell per column.
    for (std::size_t c = 0; c < cells.front().size(); ++c)
        if (std::all_of(cells.begin(), cells.end(),
                        [c](const std::vector<PlanCell>& row) { return row[c].shade == HourShade::Work; }))
            columns.push_back(static_cast<int>(c));
    return columns;
}

std::vector<int> BestSlots(const std::vector<std::vector<PlanCell>>& cells)
{
    if (cells.empty())
        return {};
    const std::size_t nColumns = cells.front().size();
    std::vector<int> nWork(nColumns), nNight(nColumns);
    for (const std::vector<PlanCell>& row : cells)
        for (std::size_t c = 0; c < nColumns; ++c) {
            nWork[c] += row[c].shade == HourShade::Work;
            nNight[c] += row[c].shade == HourShade::Night;
        }
    std::vector<int> order(nColumns);
    std::iota(order.begin(), order.end(), 0);
    // The indices go in ascending and the sort is stable, so columns with equal counts keep the
    // earliest first.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto ua = static_cast<std::size_t>(a);
        const auto ub = static_cast<std::size_t>(b);
        if (nWork[ua] != nWork[ub])
            return nWork[ua] > nWork[ub];
        return nNight[ua] < nNight[ub];
    });
    order.resize(std::min<std::size_t>(3, nColumns));
    return order;
}

std::string CellTimeText(const PlanCell& cell)
{
    std::string text = cell.local.Format("%H:%M");
    if (cell.nDayShift != 0)
        text += cell.local.Format(" %a");
    return text;
}

const char* ShadeName(HourShade shade)
{
    switch (shade) {
    case HourShade::Work: return "work";
    case HourShade::EarlyLate: return "early or late";
    case HourShade::Night: break;
    }
    return "night";
}

std::string SlotText(const std::vector<PlanRow>& rows, std::int64_t nUtc, int nMinutes)
{
    std::string text;
    for (const PlanRow& row : rows) {
        const CLocalTime start = LocalAt(row.zone, nUtc);
        // The end is converted on its own, not derived from the local start, so a clock change
        // inside the slot shows in the end time.
        const CLocalTime end = LocalAt(row.zone, nUtc + std::int64_t{nMinutes} * 60);
        text += row.strTitle + ": " + start.Format("%a %d %b %H:%M") + "-";
        if (FloorDays(end.Seconds()) != FloorDays(start.Seconds()))
            text += end.Format("%a ");
        text += end.Format("%H:%M") + "\n";
    }
    return text;
}
