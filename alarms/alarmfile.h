#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timemodel/recordfile.h"

inline constexpr const char* kAlarmFileName = "alarms.dat";

enum AlarmFrequency : std::int8_t {
    AlarmDaily = 0,
    AlarmWeekly = 1,
    AlarmMonthly = 2,
    AlarmYearly = 3,
    // Goes off on chosen days of the week (CAlarm::nWeekdays). On disk its byte is 0x80 with the
    // bits of the days NOT chosen, so every set with a day in it lies in [-128, -2], values the
    // four kinds never use and that a reader of those four takes for an alarm that never goes
    // off; an empty set is stored as -1, which never goes off either.
    AlarmWeekdays = -128,
};

// The bit of a weekday in CAlarm::nWeekdays, 0 = Sunday ... 6 = Saturday.
inline constexpr unsigned WeekdayBit(int nWeekday)
{
    return 1U << static_cast<unsigned>(nWeekday);
}
inline constexpr std::uint8_t kAllWeekdays = 0x7F;
inline constexpr std::uint8_t kMondayToFriday = 0x3E;

// One reminder in alarms.dat; its bytes are its file image. Every number is a signed byte (0xFF
// reads as -1). The ranges are those the Alarms dialog enforces on saving; readers don't rely on
// them.
#pragma pack(push, 1)
struct AlarmRecord {
    char szEvent[25];  // the name the alarm is listed and found by; not unique
    char szCity[26];   // for a remote alarm, the city whose local time is stated
    char szCountry[36];
    std::int8_t nMonth;      // [0, 11], 0 = January
    std::int8_t nDay;        // [1, 31], not checked against the month's length
    std::int8_t nHour;       // [1, 12] on the 12-hour dial
    std::int8_t bPm;         // 0 am, 1 pm
    std::int8_t nMinute;     // [0, 59]
    std::int8_t nFrequency;  // AlarmFrequency; any other value never goes off
    std::int8_t nAdvance;    // [0, 59] minutes before the stated time
    char szMessage[200];     // lines joined by CR LF
    std::int8_t nStatus;     // 1 disabled; any other value enabled
    std::int8_t bRemote;     // 0 local; any other value (-1: no choice made) remote
};
#pragma pack(pop)

static_assert(sizeof(AlarmRecord) == 296);
static_assert(offsetof(AlarmRecord, szEvent) == 0);
static_assert(offsetof(AlarmRecord, szCity) == 25);
static_assert(offsetof(AlarmRecord, szCountry) == 51);
static_assert(offsetof(AlarmRecord, nMonth) == 87);
static_assert(offsetof(AlarmRecord, nDay) == 88);
static_assert(offsetof(AlarmRecord, nHour) == 89);
static_assert(offsetof(AlarmRecord, bPm) == 90);
static_assert(offsetof(AlarmRecord, nMinute) == 91);
static_assert(offsetof(AlarmRecord, nFrequency) == 92);
static_assert(offsetof(AlarmRecord, nAdvance) == 93);
static_assert(offsetof(AlarmRecord, szMessage) == 94);
static_assert(offsetof(AlarmRecord, nStatus) == 294);
static_assert(offsetof(AlarmRecord, bRemote) == 295);

inline constexpr std::int8_t kAlarmDisabled = 1;

// The longest texts, in bytes, that a record keeps.
inline constexpr std::size_t kAlarmEventBytes = 24;
inline constexpr std::size_t kAlarmCityBytes = 25;
inline constexpr std::size_t kAlarmCountryBytes = 35;
inline constexpr std::size_t kAlarmMessageBytes = 199;
static_assert(sizeof(AlarmRecord::szEvent) == kAlarmEventBytes + 1);
static_assert(sizeof(AlarmRecord::szCity) == kAlarmCityBytes + 1);
static_assert(sizeof(AlarmRecord::szCountry) == kAlarmCountryBytes + 1);
static_assert(sizeof(AlarmRecord::szMessage) == kAlarmMessageBytes + 1);

// Whose clock the stated time is read on. A record stores 0 for Local and 1 for Remote; -1 is
// stored when neither was chosen, and it, like every value but 0, counts as remote.
enum class AlarmLocation : std::int8_t { Unchosen = -1, Local = 0, Remote = 1 };

// One alarm as the program works on it. Texts are the bytes the file holds (UTF-8; an older 8-bit
// name keeps its bytes). The ranges are those the Alarms dialog enforces on saving; a value read
// from a file may lie outside them, and the planning copes with any.
struct CAlarm {
    std::string strEvent;  // the name it is listed and found by; not unique
    std::string strCity;   // for a remote alarm, the city whose local time is stated
    std::string strCountry;
    int nMonth = 0;  // [0, 11], 0 = January
    int nDay = 1;    // [1, 31], not checked against the month's length
    int nHour = 1;   // [1, 12] on the 12-hour dial
    bool bPm = false;
    int nMinute = 0;                        // [0, 59]
    AlarmFrequency frequency = AlarmDaily;  // any other value never goes off
    std::uint8_t nWeekdays = 0;             // AlarmWeekdays: WeekdayBit of each day; else 0
    int nAdvance = 0;                       // [0, 59] minutes before the stated time
    std::string strMessage;                 // lines joined by CR LF
    bool bEnabled = true;
    AlarmLocation location = AlarmLocation::Unchosen;
    bool operator==(const CAlarm&) const = default;
};

inline bool IsAlarmRemote(const CAlarm& alarm)
{
    return alarm.location != AlarmLocation::Local;
}
// The hour of the stated time on the 24-hour clock: 12 am is 0, 12 pm is 12.
int AlarmHour24(const CAlarm& alarm);

// A record of zero bytes.
AlarmRecord MakeEmptyAlarmRecord();
// The record a new Alarms dialog starts from: empty texts, January 1, 1:00 am, daily, no
// advance, enabled, neither local nor remote. It holds CAlarm().
AlarmRecord MakeInitialAlarmRecord();

// The alarm a record holds: am/pm is pm when its byte is 1, the alarm disabled when its status is
// 1, as the planning always read them.
CAlarm DecodeAlarmRecord(const AlarmRecord& rec);
// The same into alarm, whose strings keep their room: a scan of many records allocates little.
void DecodeAlarmRecord(const AlarmRecord& rec, CAlarm& alarm);
// The record of an alarm written over the record it was read from (or another to start from): a
// field whose value the alarm didn't change keeps its stored bytes, the bytes after a text's
// terminator included, so an unchanged alarm is written back byte for byte. Texts are cut to what
// their fields keep, never inside a UTF-8 character.
AlarmRecord EncodeAlarmRecord(const CAlarm& alarm, const AlarmRecord& stored);

// The helpers below read a record's fields for the file's own code and its tests; the program
// works on CAlarm.
inline bool IsAlarmRemote(const AlarmRecord& rec)
{
    return rec.bRemote != 0;
}
inline bool IsAlarmEnabled(const AlarmRecord& rec)
{
    return rec.nStatus != kAlarmDisabled;
}

// The hour of the stated time on the 24-hour clock: 12 am is 0, 12 pm is 12.
int AlarmHour24(const AlarmRecord& rec);

std::string AlarmEvent(const AlarmRecord& rec);
std::string AlarmCity(const AlarmRecord& rec);
std::string AlarmCountry(const AlarmRecord& rec);
std::string AlarmMessage(const AlarmRecord& rec);

// alarms.dat held open: read-only by a planning pass, read-write by the Alarms dialog. Both may be
// open at once; a reader sees every record the writer has written so far.
using AlarmFile = TypedRecordFile<AlarmRecord>;

// Every whole record of the file, in file order (a trailing piece is not a record).
RecordList<AlarmRecord> ReadAlarmRecords(const std::string& strPath);
RecordList<AlarmRecord> ReadAlarmRecords(const AlarmFile& file);

struct FoundAlarm {
    std::int64_t nIndex = -1;
    AlarmRecord record{};
};

// The first record in file order whose szEvent equals name byte for byte, none, or the failure of
// a read before it was found (then the name may yet stand further on).
struct AlarmLookup {
    std::optional<FoundAlarm> found;
    FileResult read;
};
AlarmLookup FindAlarmByEvent(const AlarmFile& file, std::string_view name);

// The record at that index, the end of the file, or the read's failure.
RecordRead ReadAlarmAt(const AlarmFile& file, std::int64_t nIndex, AlarmRecord& rec);
// Only records that exist are rewritten: a failure for an index at or past the end.
FileResult RewriteAlarmAt(AlarmFile& file, std::int64_t nIndex, const AlarmRecord& rec);
// The new record's index, -1 on a failure (file.LastFailure() says why).
std::int64_t AppendAlarm(AlarmFile& file, const AlarmRecord& rec);

struct AlarmDeletion {
    bool bDeleted = false;  // false: nothing changed (no such record, or a file error)
    bool bMoved = false;    // the former last record now stands at the deleted index
    FileResult failure;     // why nothing changed
    FileResult reopened;    // deleted, but the file could not be opened again (it is closed)
};

// Removes record i: the last record takes its place and the file loses one record's length, so
// no other record moves.
AlarmDeletion DeleteAlarmAt(AlarmFile& file, std::int64_t nIndex);
