#pragma once

#include <cstdint>
#include <string>

#include "timemodel/citydb.h"
#include "timemodel/fieldtext.h"
#include "timemodel/localtime.h"

// City records with daylight-saving rules for the tests of the rules and of the offsets.
namespace ruletest {

inline CLocalTime T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return CLocalTime::FromFields(y, mo, d, h, mi, s);
}

inline std::string Ymd(CLocalTime t)
{
    return t.Format("%Y-%m-%d %H:%M:%S");
}

struct Rule {
    int kind;
    int beginWeekOrDay, beginWeekday, beginMonth, beginHour, beginAmPm;
    int endWeekOrDay, endWeekday, endMonth, endHour, endAmPm;
    int dstHours;
};

inline CityRecord City(const char* name, int zoneHours, int zoneMinutes, bool bEast, const Rule& r)
{
    CityRecord rec = MakeEmptyCityRecord();
    SetFieldText(rec.szCity, name);
    SetFieldText(rec.szCountry, "Testland");
    rec.nZoneHours = static_cast<std::int8_t>(zoneHours);
    rec.nZoneMinutes = static_cast<std::int8_t>(zoneMinutes);
    rec.nEarlierLater = bEast ? 1 : 0;
    rec.nDstKind = static_cast<std::int8_t>(r.kind);
    rec.nBeginWeekOrDay = static_cast<std::int8_t>(r.beginWeekOrDay);
    rec.nBeginWeekday = static_cast<std::int8_t>(r.beginWeekday);
    rec.nBeginMonth = static_cast<std::int8_t>(r.beginMonth);
    rec.nBeginHour = static_cast<std::int8_t>(r.beginHour);
    rec.nBeginAmPm = static_cast<std::int8_t>(r.beginAmPm);
    rec.nEndWeekOrDay = static_cast<std::int8_t>(r.endWeekOrDay);
    rec.nEndWeekday = static_cast<std::int8_t>(r.endWeekday);
    rec.nEndMonth = static_cast<std::int8_t>(r.endMonth);
    rec.nEndHour = static_cast<std::int8_t>(r.endHour);
    rec.nEndAmPm = static_cast<std::int8_t>(r.endAmPm);
    rec.nDstHours = static_cast<std::int8_t>(r.dstHours);
    return rec;
}

constexpr Rule kNoDst{0, -1, -1, -1, 1, -1, -1, -1, -1, 1, -1, 0};
// 1st Sun. in Apr. at 2 am until last Sun. in Oct. at 2 am.
constexpr Rule kUs1995{1, 0, 0, 3, 2, 0, 5, 0, 9, 2, 0, 1};
// 1st Sun. in Oct. at 2 am until 1st Sun. in Mar. at 2 am.
constexpr Rule kSouthern{1, 0, 0, 9, 2, 0, 0, 0, 2, 2, 0, 1};

}  // namespace ruletest
