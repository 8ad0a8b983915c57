#include "alarms/alarmfile.h"

#include <cstring>

#include "timemodel/fieldtext.h"
#include "timemodel/localtime.h"

AlarmRecord MakeInitialAlarmRecord()
{
    AlarmRecord rec;
    std::memset(&rec, 0, sizeof rec);
    rec.nMonth = 0;
    rec.nDay = 1;
    rec.nHour = 1;
    rec.bPm = 0;
    rec.nMinute = 0;
    rec.nFrequency = AlarmDaily;
    rec.nAdvance = 0;
    rec.nStatus = 0;
    rec.bRemote = -1;
    return rec;
}

int AlarmHour24(const AlarmRecord& rec)
{
    return Hour24(rec.nHour, rec.bPm);
}

std::string AlarmEvent(const AlarmRecord& rec)
{
    return FieldText(rec.szEvent);
}
std::string AlarmCity(const AlarmRecord& rec)
{
    return FieldText(rec.szCity);
}
std::string AlarmCountry(const AlarmRecord& rec)
{
    return FieldText(rec.szCountry);
}
std::string AlarmMessage(const AlarmRecord& rec)
{
    return FieldText(rec.szMessage);
}

RecordList<AlarmRecord> ReadAlarmRecords(const std::string& strPath)
{
    return ReadAllRecords<AlarmRecord>(strPath);
}

RecordList<AlarmRecord> ReadAlarmRecords(const AlarmFile& file)
{
    return ReadAllRecords(file);
}

AlarmLookup FindAlarmByEvent(const AlarmFile& file, std::string_view name)
{
    AlarmLookup lookup;
    FoundAlarm found;
    for (std::int64_t i = 0;; ++i) {
        const RecordRead read = file.ReadAt(i, found.record);
        if (read.AtEnd())
            return lookup;
        if (read.Failed()) {
            lookup.read = read.Failure();
            return lookup;
        }
        if (FieldEquals(found.record.szEvent, name)) {
            found.nIndex = i;
            lookup.found = found;
            return lookup;
        }
    }
}

RecordRead ReadAlarmAt(const AlarmFile& file, std::int64_t nIndex, AlarmRecord& rec)
{
    return file.ReadAt(nIndex, rec);
}

bool RewriteAlarmAt(AlarmFile& file, std::int64_t nIndex, const AlarmRecord& rec)
{
    // Only an existing record is rewritten: a write past the end would leave a hole of
    // zero bytes that reads back as records nobody saved.
    if (nIndex < 0 || nIndex >= file.Count())
        return false;
    return file.WriteAt(nIndex, rec).Ok();
}

std::int64_t AppendAlarm(AlarmFile& file, const AlarmRecord& rec)
{
    return file.Append(rec);
}

AlarmDeletion DeleteAlarmAt(AlarmFile& file, std::int64_t nIndex)
{
    AlarmDeletion result;
    const std::int64_t nCount = file.Count();
    if (nCount < 0 || nIndex < 0 || nIndex >= nCount)
        return result;
    if (!file.DeleteAt(nIndex).Ok())
        return result;
    result.bDeleted = true;
    result.bMoved = nIndex != nCount - 1;
    return result;
}
