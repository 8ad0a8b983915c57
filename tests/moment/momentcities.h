#pragma once

// Cities whose offsets change in the last week of March 1995: Paris goes forward (northern),
// Sydney back (southern); New Delhi keeps its half-hour zone.

#include "tests/support/testcity.h"
#include "timemodel/localtime.h"

namespace momenttest {

// Summer time from the last Sunday of March, 2 am, to the last Sunday of October, 3 am: 26 March 1995.
inline CityRecord Paris()
{
    CityRecord rec = MakeTestCity("Paris", "France", 1, 0, true);
    rec.nDstKind = DstRelativeDates;
    rec.nBeginAmPm = 0, rec.nBeginHour = 2, rec.nBeginWeekOrDay = 5, rec.nBeginWeekday = 0, rec.nBeginMonth = 2;
    rec.nEndAmPm = 0, rec.nEndHour = 3, rec.nEndWeekOrDay = 5, rec.nEndWeekday = 0, rec.nEndMonth = 9;
    rec.nDstHours = 1;
    return rec;
}

// Summer time from the last Sunday of October, 2 am, to the last Sunday of March, 3 am.
inline CityRecord Sydney()
{
    CityRecord rec = MakeTestCity("Sydney", "Australia", 10, 0, true);
    rec.nDstKind = DstRelativeDates;
    rec.nBeginAmPm = 0, rec.nBeginHour = 2, rec.nBeginWeekOrDay = 5, rec.nBeginWeekday = 0, rec.nBeginMonth = 9;
    rec.nEndAmPm = 0, rec.nEndHour = 3, rec.nEndWeekOrDay = 5, rec.nEndWeekday = 0, rec.nEndMonth = 2;
    rec.nDstHours = 1;
    return rec;
}

inline CityRecord NewDelhi()
{
    return MakeTestCity("New Delhi", "India", 5, 30, true);
}

inline CLocalTime T(int nYear, int nMonth, int nDay, int nHour = 0, int nMinute = 0)
{
    return CLocalTime::FromFields(nYear, nMonth, nDay, nHour, nMinute);
}

}  // namespace momenttest
