#include "moment/daypart.h"

namespace {

// Whether the minute lies in [nFrom, nTo) hours, the span running over midnight when nTo <= nFrom.
bool InHours(int nMinute, int nFrom, int nTo)
{
    const int nStart = nFrom * 60;
    const int nEnd = nTo * 60;
    if (nStart < nEnd)
        return nMinute >= nStart && nMinute < nEnd;
    return nMinute >= nStart || nMinute < nEnd;
}

}  // namespace

DayPart DayPartAt(CLocalTime t, const DayHours& hours)
{
    const CLocalTime::Fields f = t.ToFields();
    const int nMinute = f.nHour * 60 + f.nMinute;  // [0, 1439]
    if (InHours(nMinute, hours.nWorkStart, hours.nWorkEnd))
        return DayPart::WorkingHours;
    if (InHours(nMinute, hours.nNightStart, hours.nNightEnd))
        return DayPart::Night;
    // Between the night and work, or between work and the night.
    return nMinute < hours.nWorkStart * 60 ? DayPart::EarlyMorning : DayPart::Evening;
}

std::string DayPartText(DayPart part)
{
    switch (part) {
    case DayPart::WorkingHours: return "working hours";
    case DayPart::Evening: return "evening";
    case DayPart::Night: return "night";
    case DayPart::EarlyMorning: return "early morning";
    }
    return {};
}
