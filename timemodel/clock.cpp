/*
 * Builds a new clock from a city, a country and an offset, leaving the other fields at the
 * defaults of CClock, and picks the text that names a clock: the alternative name or the city.
 */
#include "timemodel/clock.h"

#include <utility>

CClock MakeNewClock(std::string strCity, std::string strCountry, WestOffset offset)
{
    CClock clock;
    clock.strCity = std::move(strCity);
    clock.strCountry = std::move(strCountry);
    clock.offset = offset;
    return clock;
}

CClock MakeNewClock(const CityRecord& city, WestOffset offset)
{
    return MakeNewClock(CityName(city), CityCountry(city), offset);
}

std::string ClockTitle(const CClock& clock)
{
    if (clock.bUseAltName)
        return clock.strAltName;
    return clock.strCity + ", " + clock.strCountry;
}

std::string ClockShortName(const CClock& clock)
{
    return clock.bUseAltName ? clock.strAltName : clock.strCity;
}
