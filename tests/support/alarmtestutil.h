/*
 * Builds alarm and city records for tests and writes them to files. A test names just the fields
 * it cares about in AlarmFields, and MakeAlarm turns them into a record; DailyAlarm and NamedAlarm
 * are shortcuts through the same path. WriteRecords puts records on disk, and EventNames reduces a
 * list of alarms to texts that are easy to compare.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "alarms/alarmfile.h"
#include "timemodel/citydb.h"
#include "timemodel/fieldtext.h"

namespace alarmtest {

// The numbers are plain ints for easy writing, but MakeAlarm narrows them to 8 bits, so values
// must lie within -128 to 127. The texts are views: what they point to must live until the record
// is made.
struct AlarmFields {
    std::string_view event = "Event";
    int nMonth = 0;  // 0 = January
    int nDay = 1;
    int nHour = 8;  // 12-hour dial
    int bPm = 0;
    int nMinute = 0;
    int nFrequency = AlarmDaily;
    int nAdvance = 0;
    std::string_view message = "Message";
    int nStatus = 0;
    int bRemote = 0;
    std::string_view city = "";
    std::string_view country = "";
};

inline AlarmRecord MakeAlarm(const AlarmFields& def)
{
    // Starting from the initial record gives a defined value to whatever isn't set below.
    AlarmRecord rec = MakeInitialAlarmRecord();
    SetFieldText(rec.szEvent, def.event);
    SetFieldText(rec.szCity, def.city);
    SetFieldText(rec.szCountry, def.country);
    SetFieldText(rec.szMessage, def.message);
    rec.nMonth = static_cast<std::int8_t>(def.nMonth);
    rec.nDay = static_cast<std::int8_t>(def.nDay);
    rec.nHour = static_cast<std::int8_t>(def.nHour);
    rec.bPm = static_cast<std::int8_t>(def.bPm);
    rec.nMinute = static_cast<std::int8_t>(def.nMinute);
    rec.nFrequency = static_cast<std::int8_t>(def.nFrequency);
    rec.nAdvance = static_cast<std::int8_t>(def.nAdvance);
    rec.nStatus = static_cast<std::int8_t>(def.nStatus);
    rec.bRemote = static_cast<std::int8_t>(def.bRemote);
    return rec;
}

// A daily alarm on the computer's clock at the hour and minute (24-hour), its event and message the
// same text.
inline AlarmRecord DailyAlarm(const char* pMessage, int nHour24, int nMinute)
{
    AlarmFields def;
    def.event = pMessage;
    def.message = pMessage;
    // The 12-hour dial has no 0: hour 0 becomes 12 AM, 12 becomes 12 PM and 15 becomes 3 PM.
    def.nHour = nHour24 % 12 == 0 ? 12 : nHour24 % 12;
    def.bPm = nHour24 >= 12 ? 1 : 0;
    def.nMinute = nMinute;
    return MakeAlarm(def);
}

inline AlarmRecord NamedAlarm(std::string_view event)
{
    AlarmFields def;
    def.event = event;
    return MakeAlarm(def);
}

// Replaces the file with the records' bytes as they lie in memory, so Record must be trivially
// copyable. The tail follows the last record unchanged, for a file that doesn't end on a record
// boundary, say.
template <class Record>
void WriteRecords(const std::string& strPath, const std::vector<Record>& records, std::string_view tail = {})
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    for (const Record& rec : records)
        out.write(reinterpret_cast<const char*>(&rec), sizeof rec);
    out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
}

inline std::vector<std::string> EventNames(const std::vector<AlarmRecord>& records)
{
    std::vector<std::string> names;
    for (const AlarmRecord& rec : records)
        names.push_back(AlarmEvent(rec));
    return names;
}

// A city without daylight saving, hours west of Greenwich (negative: east).
inline CityRecord MakeCity(std::string_view name, int nWestHours, int nWestMinutes = 0)
{
    CityRecord rec = MakeEmptyCityRecord();
    SetFieldText(rec.szCity, name);
    SetFieldText(rec.szCountry, "Country");
    // The record keeps direction and size apart. Hours and minutes must share one sign: -5 and -30
    // give east, 5 and 30. With zero hours the minutes alone decide.
    const bool bEast = nWestHours < 0 || (nWestHours == 0 && nWestMinutes < 0);
    rec.nEarlierLater = bEast ? 1 : 0;
    rec.nZoneHours = static_cast<std::int8_t>(bEast ? -nWestHours : nWestHours);
    rec.nZoneMinutes = static_cast<std::int8_t>(bEast ? -nWestMinutes : nWestMinutes);
    return rec;
}

}  // namespace alarmtest
