/*
 * Translates between the fixed-size records of an alarm file and CAlarm values, and finds,
 * rewrites, appends and deletes records in an open file. Encoding starts from the stored record
 * and, except for the days of a weekday alarm, changes a field only where the value differs from
 * what the field reads as. Unusual bytes therefore survive a save that didn't touch their field,
 * and encoding uses the decoding helpers to learn what the old bytes meant.
 */
#include "alarms/alarmfile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "timemodel/fieldtext.h"
#include "timemodel/localtime.h"

namespace {

// The field is left alone when it already reads as text, so any bytes behind its terminator stay
// as stored.
template <std::size_t N>
void PutText(char (&szField)[N], const std::string& text)
{
    if (FieldView(szField) != text)
        SetFieldText(szField, text);
}

// A number keeps its stored byte unless the value differs from what the byte reads as.
std::int8_t NumberField(std::int8_t stored, int nValue)
{
    return stored != nValue ? LowByte(nValue) : stored;
}

// bWas is what the stored byte reads as. A pm byte of 2 reads as am: saving am keeps the 2,
// changing to pm writes 1.
std::int8_t FlagField(std::int8_t stored, bool bValue, bool bWas, std::int8_t nSet, std::int8_t nClear)
{
    return bValue != bWas ? (bValue ? nSet : nClear) : stored;
}

// A field's text into a string that keeps its room: a scan of many records allocates little.
template <std::size_t N>
void TakeText(std::string& text, const char (&szField)[N])
{
    // A text that fills the field has no terminator; then all N bytes are the text.
    const auto* pEnd = static_cast<const char*>(std::memchr(szField, 0, N));
    const std::size_t nSize = pEnd ? static_cast<std::size_t>(pEnd - szField) : N;
    text.resize(nSize);
    std::memcpy(text.data(), szField, nSize);
}

bool IsPm(std::int8_t bPm)
{
    return bPm == 1;
}

AlarmLocation LocationOf(std::int8_t bRemote)
{
    switch (bRemote) {
    case 0: return AlarmLocation::Local;
    case 1: return AlarmLocation::Remote;
    default: return AlarmLocation::Unchosen;
    }
}

}  // namespace

AlarmRecord MakeEmptyAlarmRecord()
{
    AlarmRecord rec;
    // Clears the whole object, any padding included, so no stray memory reaches the file.
    std::memset(&rec, 0, sizeof rec);
    return rec;
}

AlarmRecord MakeInitialAlarmRecord()
{
    return EncodeAlarmRecord(CAlarm(), MakeEmptyAlarmRecord());
}

void DecodeAlarmRecord(const AlarmRecord& rec, CAlarm& alarm)
{
    TakeText(alarm.strEvent, rec.szEvent);
    TakeText(alarm.strCity, rec.szCity);
    TakeText(alarm.strCountry, rec.szCountry);
    alarm.nMonth = rec.nMonth;
    alarm.nDay = rec.nDay;
    alarm.nHour = rec.nHour;
    alarm.bPm = IsPm(rec.bPm);
    alarm.nMinute = rec.nMinute;
    alarm.frequency = static_cast<AlarmFrequency>(rec.nFrequency);
    // The value may still hold the alarm decoded before this one, whose days must not carry over.
    alarm.nWeekdays = 0;
    // Chosen days are stored inverted in a negative byte: -63 gives ~(-63) = 62, which is bits 1
    // to 5. A byte of -1 would mean no days at all and stays a plain frequency value.
    if (rec.nFrequency < 0 && rec.nFrequency != -1) {
        alarm.frequency = AlarmWeekdays;
        alarm.nWeekdays = static_cast<std::uint8_t>(~static_cast<unsigned>(rec.nFrequency) & kAllWeekdays);
    }
    alarm.nAdvance = rec.nAdvance;
    TakeText(alarm.strMessage, rec.szMessage);
    alarm.bEnabled = IsAlarmEnabled(rec);
    alarm.location = LocationOf(rec.bRemote);
}

CAlarm DecodeAlarmRecord(const AlarmRecord& rec)
{
    CAlarm alarm;
    DecodeAlarmRecord(rec, alarm);
    return alarm;
}

AlarmRecord EncodeAlarmRecord(const CAlarm& alarm, const AlarmRecord& stored)
{
    AlarmRecord rec = stored;
    PutText(rec.szEvent, alarm.strEvent);
    PutText(rec.szCity, alarm.strCity);
    PutText(rec.szCountry, alarm.strCountry);
    rec.nMonth = NumberField(rec.nMonth, alarm.nMonth);
    rec.nDay = NumberField(rec.nDay, alarm.nDay);
    rec.nHour = NumberField(rec.nHour, alarm.nHour);
    rec.bPm = FlagField(rec.bPm, alarm.bPm, IsPm(rec.bPm), 1, 0);
    rec.nMinute = NumberField(rec.nMinute, alarm.nMinute);
    if (alarm.frequency == AlarmWeekdays) {
        const unsigned nDays = alarm.nWeekdays & kAllWeekdays;
        // Days 62 leave 65 when the seven bits are inverted; with 0x80 that is 193, and less 256
        // it is -63, which decodes to 62 again. All seven days give -128; none gives -1, which
        // isn't read back as chosen days.
        rec.nFrequency =
            nDays != 0 ? static_cast<std::int8_t>(static_cast<int>(0x80U | (~nDays & kAllWeekdays)) - 256) : -1;
    } else {
        rec.nFrequency = NumberField(rec.nFrequency, alarm.frequency);
    }
    rec.nAdvance = NumberField(rec.nAdvance, alarm.nAdvance);
    PutText(rec.szMessage, alarm.strMessage);
    rec.nStatus = FlagField(rec.nStatus, alarm.bEnabled, IsAlarmEnabled(rec), 0, kAlarmDisabled);
    // Compared by meaning, not by byte: a stored 5 reads as Unchosen and stays 5 while the
    // location is still Unchosen.
    if (LocationOf(rec.bRemote) != alarm.location)
        rec.bRemote = static_cast<std::int8_t>(alarm.location);
    return rec;
}

int AlarmHour24(const CAlarm& alarm)
{
    return Hour24(alarm.nHour, alarm.bPm ? 1 : 0);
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

// The first of several alarms with the same name wins. The end of the file and a failed read both
// leave lookup.found empty; only lookup.read tells them apart.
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

FileResult RewriteAlarmAt(AlarmFile& file, std::int64_t nIndex, const AlarmRecord& rec)
{
    // Only an existing record is rewritten: a write past the end would leave a hole of
    // zero bytes that reads back as records nobody saved.
    if (nIndex < 0 || nIndex >= file.Count())
        return FileResult::Failure(file.Path(), "write", 0, "no alarm " + std::to_string(nIndex));
    return file.WriteAt(nIndex, rec);
}

std::int64_t AppendAlarm(AlarmFile& file, const AlarmRecord& rec)
{
    return file.Append(rec);
}

AlarmDeletion DeleteAlarmAt(AlarmFile& file, std::int64_t nIndex)
{
    AlarmDeletion result;
    const std::int64_t nCount = file.Count();
    if (nCount < 0 || nIndex < 0 || nIndex >= nCount) {
        result.failure = FileResult::Failure(file.Path(), "delete", nCount < 0 ? EBADF : 0,
                                             nCount < 0 ? std::string() : "no alarm " + std::to_string(nIndex));
        return result;
    }
    FileReplaced deleted = file.DeleteAt(nIndex);
    if (!deleted.written) {
        result.failure = std::move(deleted.written);
        return result;
    }
    result.bDeleted = true;
    result.reopened = std::move(deleted.reopened);
    // nCount is the count before the deletion: of five records, deleting index 1 moves record 4
    // there, while deleting index 4 moves nothing.
    result.bMoved = nIndex != nCount - 1;
    return result;
}
