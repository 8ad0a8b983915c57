/*
 * Decides whether daylight saving applies at a local time and turns the answer into an hour
 * adjustment. The current-time path first moves the wall clock with RuleReferenceTime, then joins
 * the path of the At functions, which take the time as given. The CityRecord overloads unpack the
 * record and forward to the rule versions.
 */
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
        // If the 1st is a Wednesday (3) and Sunday (0) is wanted, nAhead is 4: ordinal 0 gives the
        // 5th, ordinal 1 the 12th.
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

CLocalTime RuleReferenceTime(const CityOffset& offset, std::string_view city, const TimeContext& ctx)
{
    CLocalTime t = ctx.now;
    // The standard offset is used because the offset with daylight saving depends on this very
    // result. A base offset of 5 and a city at -1 move the time 6 hours on.
    if (ctx.pClocks && ctx.pClocks->RoleOf(city) == ClockRole::Other)
        t += OffsetSeconds(ctx.nBaseHours, ctx.nBaseMinutes) - StandardOffsetSeconds(offset);
    return t;
}

CLocalTime RuleReferenceTime(const CityRecord& rec, const TimeContext& ctx)
{
    return RuleReferenceTime(CityRuleOf(rec).offset, CityNameView(rec), ctx);
}

bool IsDstInEffectAt(const DaylightRule& rule, CLocalTime t)
{
    if (rule.kind == DstNotObserved)
        return false;
    const int y = t.Year();
    const DaylightPoint& begin = rule.begin;
    const DaylightPoint& end = rule.end;
    CLocalTime b, e;
    if (!RuleInstant(rule.kind, y, begin.nAmPm, begin.nHour, begin.nWeekOrDay, begin.nWeekday, begin.nMonth, b) ||
        !RuleInstant(rule.kind, y, end.nAmPm, end.nHour, end.nWeekOrDay, end.nWeekday, end.nMonth, e))
        return false;
    if (begin.nMonth < end.nMonth)
        return b <= t && t < e;
    // Here the period runs over New Year: with begin in October and end in March, January lies
    // before both and November after both, so each is in effect, while July lies between them and
    // isn't.
    return (t < b && t < e) || (t >= b && t >= e);
}

bool IsDstInEffectAt(const CityRecord& rec, CLocalTime t)
{
    return IsDstInEffectAt(CityRuleOf(rec).rule, t);
}

std::int16_t GetDstAdjustmentAt(const DaylightRule& rule, CLocalTime t)
{
    // Offsets are west-positive, so moving clocks forward lowers them: with nHours 1, an offset of
    // 5 becomes 4.
    return IsDstInEffectAt(rule, t) ? static_cast<std::int16_t>(-rule.nHours) : 0;
}

std::int16_t GetDstAdjustmentAt(const CityRecord& rec, CLocalTime t)
{
    return GetDstAdjustmentAt(CityRuleOf(rec).rule, t);
}

std::int16_t GetDstAdjustment(const CityRule& rule, std::string_view city, const TimeContext& ctx)
{
    if (rule.rule.kind == DstNotObserved)
        return 0;
    return GetDstAdjustmentAt(rule.rule, RuleReferenceTime(rule.offset, city, ctx));
}

std::int16_t GetDstAdjustment(const CityRecord& rec, const TimeContext& ctx)
{
    return GetDstAdjustment(CityRuleOf(rec), CityNameView(rec), ctx);
}
