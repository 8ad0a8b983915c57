#include "timemodel/dstrule.h"

namespace {

// The instant a rule's begin or end fields name in year y; false when a relative rule names no day.
bool RuleInstant(int nKind, int y, int nAmPm, int nHour, int nWeekOrDay, int nWeekday, int nMonth, CLocalTime& out)
{
    const int h = Hour24(nHour, nAmPm);
    if (nKind == DstSpecificDates) {
        out = CLocalTime::FromFields(y, nMonth + 1, nWeekOrDay + 1, h);
        return true;
    }
    if (nWeekday < 0 || nWeekday > 6 || nWeekOrDay < 0)
        return false;
    if (nWeekOrDay <= 4) {
        // The n-th day with weekday w counted from the 1st, running on into the next month.
        const CLocalTime first = CLocalTime::FromFields(y, nMonth + 1, 1, h);
        const int nAhead = (nWeekday - first.Weekday() + 7) % 7;
        out = first + (nAhead + 7LL * nWeekOrDay) * kSecondsPerDay;
        return true;
    }
    // "last": step back from the 1st of the following month, never landing on that 1st.
    const CLocalTime day = CLocalTime::FromFields(y, nMonth + 2, 1, h) - kSecondsPerDay;
    const int nBack = (day.Weekday() - nWeekday + 7) % 7;
    out = day - nBack * kSecondsPerDay;
    return true;
}

}  // namespace

CLocalTime RuleReferenceTime(const CityRecord& rec, const TimeContext& ctx)
{
    CLocalTime t = ctx.now;
    if (ctx.pClocks && ctx.pClocks->RoleOf(CityName(rec)) == ClockRole::Other)
        t += OffsetSeconds(ctx.nBaseHours, ctx.nBaseMinutes) - StandardOffsetSeconds(rec);
    return t;
}

bool IsDstInEffectAt(const CityRecord& rec, CLocalTime t)
{
    if (rec.nDstKind == DstNotObserved)
        return false;
    const int y = t.Year();
    CLocalTime b, e;
    if (!RuleInstant(rec.nDstKind, y, rec.nBeginAmPm, rec.nBeginHour, rec.nBeginWeekOrDay, rec.nBeginWeekday,
                     rec.nBeginMonth, b) ||
        !RuleInstant(rec.nDstKind, y, rec.nEndAmPm, rec.nEndHour, rec.nEndWeekOrDay, rec.nEndWeekday, rec.nEndMonth, e))
        return false;
    if (rec.nBeginMonth < rec.nEndMonth)
        return b <= t && t < e;
    return (t < b && t < e) || (t >= b && t >= e);
}

std::int16_t GetDstAdjustmentAt(const CityRecord& rec, CLocalTime t)
{
    return IsDstInEffectAt(rec, t) ? static_cast<std::int16_t>(-rec.nDstHours) : 0;
}

std::int16_t GetDstAdjustment(const CityRecord& rec, const TimeContext& ctx)
{
    if (rec.nDstKind == DstNotObserved)
        return 0;
    return GetDstAdjustmentAt(rec, RuleReferenceTime(rec, ctx));
}
