#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "timemodel/fieldtext.h"
#include "timemodel/recordfile.h"

inline constexpr const char* kCityFileName = "cityinfo.dat";

enum DstKind : std::int8_t {
    DstNotObserved = 0,
    DstRelativeDates = 1,
    DstSpecificDates = 2,
};

// One record of cityinfo.dat; its bytes are its file image. Numbers are signed bytes (0xFF reads
// as -1). Offsets are magnitudes whose direction is nEarlierLater.
#pragma pack(push, 1)
struct CityRecord {
    char szCity[26];  // the key: exact, case-sensitive
    char szCountry[36];
    std::int8_t nZoneHours;       // [0, 13]
    std::int8_t nZoneMinutes;     // [0, 59]
    std::int8_t nEarlierLater;    // 0: west of Greenwich, 1: east
    std::int8_t nDstKind;         // DstKind
    std::int8_t nBeginAmPm;       // 0 am, 1 pm
    std::int8_t nBeginHour;       // [1, 12]
    std::int8_t nBeginWeekOrDay;  // relative: ordinal 0..4, 5 = last; specific: day - 1
    std::int8_t nBeginWeekday;    // 0 = Sunday
    std::int8_t nBeginMonth;      // 0 = January
    std::int8_t nEndAmPm;
    std::int8_t nEndHour;
    std::int8_t nEndWeekOrDay;
    std::int8_t nEndWeekday;
    std::int8_t nEndMonth;
    std::int8_t nDstHours;  // [0, 2]
    char szFacts[300];      // lines joined by CR LF
};
#pragma pack(pop)

static_assert(sizeof(CityRecord) == 377);
static_assert(offsetof(CityRecord, szCity) == 0);
static_assert(offsetof(CityRecord, szCountry) == 26);
static_assert(offsetof(CityRecord, nZoneHours) == 62);
static_assert(offsetof(CityRecord, nZoneMinutes) == 63);
static_assert(offsetof(CityRecord, nEarlierLater) == 64);
static_assert(offsetof(CityRecord, nDstKind) == 65);
static_assert(offsetof(CityRecord, nBeginAmPm) == 66);
static_assert(offsetof(CityRecord, nBeginHour) == 67);
static_assert(offsetof(CityRecord, nBeginWeekOrDay) == 68);
static_assert(offsetof(CityRecord, nBeginWeekday) == 69);
static_assert(offsetof(CityRecord, nBeginMonth) == 70);
static_assert(offsetof(CityRecord, nEndAmPm) == 71);
static_assert(offsetof(CityRecord, nEndHour) == 72);
static_assert(offsetof(CityRecord, nEndWeekOrDay) == 73);
static_assert(offsetof(CityRecord, nEndWeekday) == 74);
static_assert(offsetof(CityRecord, nEndMonth) == 75);
static_assert(offsetof(CityRecord, nDstHours) == 76);
static_assert(offsetof(CityRecord, szFacts) == 77);

// The record fields that carry the offset and the rule: nZoneHours .. nDstHours.
inline constexpr std::size_t kRuleFieldsOffset = offsetof(CityRecord, nZoneHours);
inline constexpr std::size_t kRuleFieldsSize = offsetof(CityRecord, szFacts) - kRuleFieldsOffset;
static_assert(kRuleFieldsOffset == 62 && kRuleFieldsSize == 15);

// A record with empty texts, no offset and no daylight saving, its rule bytes as the
// maintenance dialog writes them for "is not observed.".
CityRecord MakeEmptyCityRecord();

std::string CityName(const CityRecord& rec);
std::string CityCountry(const CityRecord& rec);
std::string CityFacts(const CityRecord& rec);
// The name within its field, for comparing and hashing without a copy: valid while rec is.
inline std::string_view CityNameView(const CityRecord& rec)
{
    return FieldView(rec.szCity);
}

// The line of the facts that lists a city's other names: "Also known as: Bombay, Bambai".
inline constexpr std::string_view kOtherNamesLabel = "Also known as:";

// The names after that label, split at commas and trimmed, in their order; none when the facts
// have no such line. Every such line counts.
std::vector<std::string> CityOtherNames(const CityRecord& rec);

// Outcome of a lookup by name. A file that can't be opened or read whole is not "not found": the
// caller shows its own failure message then.
struct CityLookup {
    enum class Status { Found, NotFound, FileError };
    Status status = Status::NotFound;
    CityRecord record{};
    FileResult failure;  // set with FileError

    bool Found() const { return status == Status::Found; }
    bool FileFailed() const { return status == Status::FileError; }
};

// The first record, in file order, whose szCity equals name byte for byte.
CityLookup FindCityRecord(std::string_view name, const std::string& strPath);
// The same scan on a file the caller keeps open (for several lookups in a row).
CityLookup FindCityRecordIn(const RecordFile& file, std::string_view name);

// Far above any real database (the shipped one is under 2 MB): a larger file is refused as a failed
// read rather than held whole.
inline constexpr std::uint64_t kMaxCityFileBytes = std::uint64_t{32} * 1024 * 1024;

// Every whole record in file order; a file over kMaxCityFileBytes fails unread.
RecordList<CityRecord> ReadCityRecords(const std::string& strPath);

// cityinfo.dat held open for reading and writing by its editor.
using CityFile = TypedRecordFile<CityRecord>;

RecordRead ReadCityAt(const CityFile& file, std::int64_t nIndex, CityRecord& rec);
bool RewriteCityAt(CityFile& file, std::int64_t nIndex, const CityRecord& rec);
std::int64_t AppendCityRecord(CityFile& file, const CityRecord& rec);  // -1 on a failure
bool DeleteCityAt(CityFile& file, std::int64_t nIndex);

// The typed city: what the program reads and changes of a record. Numbers are the record's
// signed bytes widened, so a stored -1 ("none chosen") or a byte out of its range survives.

// A city's standard time against Universal Time: a magnitude and its side.
struct CityOffset {
    int nHours = 0;      // [0, 13]
    int nMinutes = 0;    // [0, 59]
    bool bEast = false;  // later than Universal Time
    bool operator==(const CityOffset&) const = default;
};

// When a daylight-saving rule begins or ends.
struct DaylightPoint {
    int nHour = 1;        // [1, 12] on the 12-hour clock
    int nAmPm = -1;       // 0 am, 1 pm, -1 none
    int nWeekOrDay = -1;  // relative: ordinal 0..4, 5 = last; specific: day - 1; -1 none
    int nWeekday = -1;    // 0 = Sunday, -1 none
    int nMonth = -1;      // 0 = January, -1 none
    bool operator==(const DaylightPoint&) const = default;
};

struct DaylightRule {
    DstKind kind = DstNotObserved;  // may hold a byte that names no kind
    DaylightPoint begin;
    DaylightPoint end;
    int nHours = 0;  // [0, 2], the shift while the rule is in effect
    bool operator==(const DaylightRule&) const = default;
};

// One city of the database. It keeps the record it was read from, so that a field its user did
// not change is written back byte for byte.
class CityInfo {
public:
    std::string strName;  // the key: exact bytes, at most 25
    std::string strCountry;
    std::string strFacts;  // lines joined by CR LF
    CityOffset offset;
    DaylightRule rule;

    // The names its facts list after "Also known as:".
    std::vector<std::string> OtherNames() const;
    // Same values, whatever bytes the records hold besides them.
    bool SameValues(const CityInfo& other) const;

private:
    friend CityInfo DecodeCityRecord(const CityRecord& rec);
    friend CityRecord EncodeCityRecord(const CityInfo& city);
    CityRecord m_stored = MakeEmptyCityRecord();
};

// A record's offset and rule alone, read without its texts: what the computations over many
// records (clock offsets, the alarm planning, the rule fitting) work on. Its side is later than
// Universal Time for every byte but 0, as an offset has always been computed; a CityInfo reads
// only 1 as later.
struct CityRule {
    CityOffset offset;
    DaylightRule rule;
    bool operator==(const CityRule&) const = default;
};

CityRule CityRuleOf(const CityRecord& rec);
// The record `stored` with the rule written in: a number the rule leaves as it was keeps its
// byte, and so does the side while it reads as the same side.
CityRecord EncodeCityRule(const CityRule& rule, const CityRecord& stored = MakeEmptyCityRecord());
// Copies the offset and rule bytes of `from` into `to`, leaving names and facts alone.
void CopyCityRule(CityRecord& to, const CityRecord& from);

CityInfo DecodeCityRecord(const CityRecord& rec);
// The city's record: the one it was read from (an empty one for a new city) with every field the
// city changed written in.
CityRecord EncodeCityRecord(const CityInfo& city);
// A new city: empty texts, no offset, no daylight saving.
CityInfo MakeNewCity();

// What the Facts command shows for a city name.
struct CityFactsMessage {
    enum class Icon { Information, Warning };
    std::string strCaption;
    std::string strText;
    Icon icon = Icon::Warning;
};

inline constexpr const char* kNoInformation = "No information is available!";

CityFactsMessage BuildCityFacts(std::string_view name, const CityLookup& lookup);
