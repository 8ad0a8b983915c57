/*
 * Works out how two cities' clocks differ and words it as a sentence, strip hours and clock texts.
 * LookUpCity gives each city's offset; the first minus the second is the lDiff that the sentence
 * and strip take, while CityClockTexts needs one city's own offset. Offsets count seconds west, so
 * a larger one means an earlier clock. No state is kept between calls.
 */
#include "timemodel/timediff.h"

#include <cstdlib>

int DifferenceHours(std::int32_t lDiff)
{
    // Division truncates toward zero, so the sign survives: -90000 gives -25 + 24 = -1.
    return lDiff / 3600 - 24 * (lDiff / 86400);
}

int DifferenceMinutes(std::int32_t lDiff)
{
    return lDiff / 60 - 60 * (lDiff / 3600);
}

std::string BuildDifferenceText(std::string_view city1, std::string_view city2, std::int32_t lDiff)
{
    const int nHours = std::abs(DifferenceHours(lDiff));
    const int nMinutes = std::abs(DifferenceMinutes(lDiff));
    std::string text(city1);
    text += " time is ";
    text += std::to_string(nHours);
    text += nHours == 1 ? " hour " : " hours ";
    if (nMinutes != 0) {
        text += "and ";
        text += std::to_string(nMinutes);
        text += " minutes ";
    }
    text += lDiff < 0 ? "later than " : "earlier than ";
    text += city2;
    text += " time.   ";
    return text;
}

int SecondRowShift(std::int32_t lDiff)
{
    const int nHours = DifferenceHours(lDiff);
    // A negative shift wraps into the day: -19800 gives -5, so 19.
    return nHours < 0 ? nHours + 24 : nHours;
}

std::string StripHourNumber(int nHour, TimeForm form)
{
    if (form == TimeForm::TwentyFourHour)
        return {static_cast<char>('0' + nHour / 10), static_cast<char>('0' + nHour % 10)};
    // Hours 0 and 12 both leave 0 here and are written as 12.
    const int n = nHour % 12;
    return std::to_string(n == 0 ? 12 : n);
}

std::string StripHourLabel(int nHour, TimeForm form)
{
    if (form == TimeForm::TwentyFourHour)
        return {};
    return nHour < 12 ? "am" : "pm";
}

int StripCellHour(int nCell, bool bSecondRow, std::int32_t lDiff)
{
    // The remainder turns cell 24 into hour 0.
    return (nCell + (bSecondRow ? SecondRowShift(lDiff) : 0)) % 24;
}

TimeDiffCity LookUpCity(std::string_view name, const CityLookup& lookup, const TimeContext& ctx)
{
    TimeDiffCity city;
    city.strText = std::string(name);
    if (!lookup.Found()) {
        city.lOffset = static_cast<std::int32_t>(OffsetSeconds(ctx.nBaseHours, ctx.nBaseMinutes));
        return city;
    }
    city.bFound = true;
    city.strText += ", ";
    city.strText += CityCountry(lookup.record);
    const WestOffset offset = ComputeClockOffset(lookup.record, ctx);
    city.lOffset = static_cast<std::int32_t>(offset.Seconds());
    return city;
}

TimeDiffClock CityClockTexts(CLocalTime wall, std::int16_t nBaseHours, std::int16_t nBaseMinutes, std::int32_t lOffset,
                             TimeForm form)
{
    // Adding the base offset takes the wall time to UTC; subtracting the city's gives its local
    // time. With equal offsets the wall time comes back unchanged.
    const CLocalTime local = wall + OffsetSeconds(nBaseHours, nBaseMinutes) - lOffset;
    return {FormatTime(local, " %I:%M:%S %p ", form), local.Format(" %m/%d/%Y ")};
}
