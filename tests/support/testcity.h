#pragma once

#include <cstdint>

#include "timemodel/citydb.h"
#include "timemodel/fieldtext.h"

// A city record for a test fixture: no daylight saving, the given standard offset.
inline CityRecord MakeTestCity(const char* pName, const char* pCountry, int nZoneHours = 0, int nZoneMinutes = 0,
                               bool bEast = false, const char* pFacts = "")
{
    CityRecord rec = MakeEmptyCityRecord();
    SetFieldText(rec.szCity, pName);
    SetFieldText(rec.szCountry, pCountry);
    rec.nZoneHours = static_cast<std::int8_t>(nZoneHours);
    rec.nZoneMinutes = static_cast<std::int8_t>(nZoneMinutes);
    rec.nEarlierLater = bEast ? 1 : 0;
    SetFieldText(rec.szFacts, pFacts);
    return rec;
}
