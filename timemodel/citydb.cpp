/*
 * Translates between the fixed-size CityRecord of the city file and the editable CityInfo and
 * CityRule, and finds, reads and writes such records. Encoding begins with the stored record and
 * replaces only the fields whose value changed, so bytes that nobody edited survive a read and a
 * write back; DecodeCityRecord keeps the record in m_stored for this. The lookups keep a file
 * failure apart from a name that isn't there, and BuildCityFacts turns a lookup's outcome into the
 * text of a message.
 */
#include "timemodel/citydb.h"

#include <cstring>
#include <utility>

#include "timemodel/fieldtext.h"

CityRecord MakeEmptyCityRecord()
{
    CityRecord rec;
    // Records go to disk byte for byte, so the whole struct is cleared first; otherwise leftover
    // memory could end up in the text fields of the file.
    std::memset(&rec, 0, sizeof rec);
    rec.nDstKind = DstNotObserved;
    rec.nBeginAmPm = rec.nBeginWeekOrDay = rec.nBeginWeekday = rec.nBeginMonth = -1;
    rec.nEndAmPm = rec.nEndWeekOrDay = rec.nEndWeekday = rec.nEndMonth = -1;
    rec.nBeginHour = rec.nEndHour = 1;
    rec.nDstHours = 0;
    return rec;
}

std::string CityName(const CityRecord& rec)
{
    return FieldText(rec.szCity);
}
std::string CityCountry(const CityRecord& rec)
{
    return FieldText(rec.szCountry);
}
std::string CityFacts(const CityRecord& rec)
{
    return FieldText(rec.szFacts);
}

namespace {

// Collects the comma-separated names from each line of facts that begins with kOtherNamesLabel;
// several such lines add to one list, in text order. If " Edo, ,Yedo\r" follows the label, the
// result is "Edo" and "Yedo": blanks and the carriage return are trimmed, and the empty piece is
// dropped.
std::vector<std::string> OtherNamesOf(std::string_view facts)
{
    std::vector<std::string> names;
    constexpr std::string_view kBlanks = " \t\r";
    const auto trim = [&](std::string_view text) {
        const auto first = text.find_first_not_of(kBlanks);
        // Without this exit, a text of blanks alone would go on to substr with npos as its start,
        // which throws.
        if (first == std::string_view::npos)
            return std::string_view();
        return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    };
    for (std::size_t pos = facts.find(kOtherNamesLabel); pos != std::string_view::npos;
         pos = facts.find(kOtherNamesLabel, pos + 1)) {
        // Only where a line begins.
        if (pos != 0 && facts[pos - 1] != '\n')
            continue;
        std::string_view line = facts.substr(pos + kOtherNamesLabel.size());
        // On a last line without a newline, find gives npos and substr keeps the whole rest.
        line = line.substr(0, line.find('\n'));
        while (!line.empty()) {
            const std::size_t comma = line.find(',');
            const std::string_view name = trim(line.substr(0, comma));
            if (!name.empty())
                names.emplace_back(name);
            if (comma == std::string_view::npos)
                break;
            // After a trailing comma this leaves an empty line, which ends the loop without adding
            // a name.
            line.remove_prefix(comma + 1);
        }
    }
    return names;
}

template <std::size_t N>
void PutText(char (&szField)[N], const std::string& text)
{
    // An unchanged text leaves each byte of its field as it was, including any that stand behind
    // the text.
    if (FieldView(szField) != text)
        SetFieldText(szField, text);
}

// A byte whose widened value is unchanged keeps its bits.
std::int8_t PutNumber(std::int8_t stored, int nValue)
{
    // The comparison is made in int, so a stored -1 matches -1 but not 255.
    return stored == nValue ? stored : LowByte(nValue);
}

// Takes the AM/PM byte before the hour, while DaylightPoint has the hour first. The parameters
// share one type, so swapped arguments would compile without a warning.
DaylightPoint PointOf(std::int8_t nAmPm, std::int8_t nHour, std::int8_t nWeekOrDay, std::int8_t nWeekday,
                      std::int8_t nMonth)
{
    return DaylightPoint{nHour, nAmPm, nWeekOrDay, nWeekday, nMonth};
}

void PutRule(CityRecord& rec, const DaylightRule& rule)
{
    rec.nDstKind = PutNumber(rec.nDstKind, rule.kind);
    const DaylightPoint& begin = rule.begin;
    rec.nBeginAmPm = PutNumber(rec.nBeginAmPm, begin.nAmPm);
    rec.nBeginHour = PutNumber(rec.nBeginHour, begin.nHour);
    rec.nBeginWeekOrDay = PutNumber(rec.nBeginWeekOrDay, begin.nWeekOrDay);
    rec.nBeginWeekday = PutNumber(rec.nBeginWeekday, begin.nWeekday);
    rec.nBeginMonth = PutNumber(rec.nBeginMonth, begin.nMonth);
    const DaylightPoint& end = rule.end;
    rec.nEndAmPm = PutNumber(rec.nEndAmPm, end.nAmPm);
    rec.nEndHour = PutNumber(rec.nEndHour, end.nHour);
    rec.nEndWeekOrDay = PutNumber(rec.nEndWeekOrDay, end.nWeekOrDay);
    rec.nEndWeekday = PutNumber(rec.nEndWeekday, end.nWeekday);
    rec.nEndMonth = PutNumber(rec.nEndMonth, end.nMonth);
    rec.nDstHours = PutNumber(rec.nDstHours, rule.nHours);
}

}  // namespace

std::vector<std::string> CityOtherNames(const CityRecord& rec)
{
    // Reads the names straight from the record's field, without decoding the rest of the city.
    return OtherNamesOf(FieldView(rec.szFacts));
}

std::vector<std::string> CityInfo::OtherNames() const
{
    return OtherNamesOf(strFacts);
}

bool CityInfo::SameValues(const CityInfo& other) const
{
    // m_stored is left out on purpose of the comparison: two cities with equal values count as the
    // same even if their records differ in bytes that the values don't show.
    return strName == other.strName && strCountry == other.strCountry && strFacts == other.strFacts &&
        offset == other.offset && rule == other.rule;
}

CityRule CityRuleOf(const CityRecord& rec)
{
    CityRule r;
    r.offset = CityOffset{rec.nZoneHours, rec.nZoneMinutes, rec.nEarlierLater != 0};
    r.rule.kind = static_cast<DstKind>(rec.nDstKind);
    r.rule.begin = PointOf(rec.nBeginAmPm, rec.nBeginHour, rec.nBeginWeekOrDay, rec.nBeginWeekday, rec.nBeginMonth);
    r.rule.end = PointOf(rec.nEndAmPm, rec.nEndHour, rec.nEndWeekOrDay, rec.nEndWeekday, rec.nEndMonth);
    r.rule.nHours = rec.nDstHours;
    return r;
}

CityRecord EncodeCityRule(const CityRule& rule, const CityRecord& stored)
{
    // Beginning with the stored record carries over the name, the country and the facts, so a
    // change of rules can't alter a city's texts.
    CityRecord rec = stored;
    rec.nZoneHours = PutNumber(rec.nZoneHours, rule.offset.nHours);
    rec.nZoneMinutes = PutNumber(rec.nZoneMinutes, rule.offset.nMinutes);
    if ((rec.nEarlierLater != 0) != rule.offset.bEast)
        rec.nEarlierLater = static_cast<std::int8_t>(rule.offset.bEast ? 1 : 0);
    PutRule(rec, rule.rule);
    return rec;
}

void CopyCityRule(CityRecord& to, const CityRecord& from)
{
    // Copies one run of bytes, which works only while the rule fields stand next to each other in
    // CityRecord; a change to its layout has to keep kRuleFieldsOffset and kRuleFieldsSize right.
    // The two records must not be the same object, as memcpy allows no overlap.
    std::memcpy(reinterpret_cast<char*>(&to) + kRuleFieldsOffset,
                reinterpret_cast<const char*>(&from) + kRuleFieldsOffset, kRuleFieldsSize);
}

CityInfo DecodeCityRecord(const CityRecord& rec)
{
    CityInfo city;
    city.strName = CityName(rec);
    city.strCountry = CityCountry(rec);
    city.strFacts = CityFacts(rec);
    city.offset = CityOffset{rec.nZoneHours, rec.nZoneMinutes, rec.nEarlierLater == 1};
    city.rule.kind = static_cast<DstKind>(rec.nDstKind);
    city.rule.begin = PointOf(rec.nBeginAmPm, rec.nBeginHour, rec.nBeginWeekOrDay, rec.nBeginWeekday, rec.nBeginMonth);
    city.rule.end = PointOf(rec.nEndAmPm, rec.nEndHour, rec.nEndWeekOrDay, rec.nEndWeekday, rec.nEndMonth);
    city.rule.nHours = rec.nDstHours;
    // EncodeCityRecord starts from this copy. A CityInfo filled in by hand lacks it, so edit a
    // decoded city or one from MakeNewCity.
    city.m_stored = rec;
    return city;
}

CityRecord EncodeCityRecord(const CityInfo& city)
{
    CityRecord rec = city.m_stored;
    PutText(rec.szCity, city.strName);
    PutText(rec.szCountry, city.strCountry);
    PutText(rec.szFacts, city.strFacts);
    rec.nZoneHours = PutNumber(rec.nZoneHours, city.offset.nHours);
    rec.nZoneMinutes = PutNumber(rec.nZoneMinutes, city.offset.nMinutes);
    if ((rec.nEarlierLater == 1) != city.offset.bEast)
        rec.nEarlierLater = static_cast<std::int8_t>(city.offset.bEast ? 1 : 0);
    PutRule(rec, city.rule);
    return rec;
}

CityInfo MakeNewCity()
{
    // Decoding an empty record, instead of filling in a CityInfo, also gives the new city a proper
    // m_stored to be encoded from.
    return DecodeCityRecord(MakeEmptyCityRecord());
}

// Reads the file in runs of 256 records and stops at the first match in file order. With 300
// records, the second run starts at 256 and returns 44, which is short and so ends the search;
// with exactly 256, a second run of none ends it.
CityLookup FindCityRecordIn(const RecordFile& file, std::string_view name)
{
    CityLookup result;
    constexpr std::size_t kRun = 256;
    std::vector<CityRecord> run(kRun);
    for (std::int64_t nFirst = 0;; nFirst += static_cast<std::int64_t>(kRun)) {
        RunRead got = file.ReadRun(nFirst, kRun, run.data(), sizeof(CityRecord));
        // The records that came before a failure are searched first, so a name found among them
        // counts as found even if the same run failed later.
        for (std::size_t i = 0; i < got.nRecords; ++i) {
            if (FieldEquals(run[i].szCity, name)) {
                result.status = CityLookup::Status::Found;
                result.record = run[i];
                return result;
            }
        }
        if (!got.failure) {
            // A name not met before the failure may stand after it: not "not found".
            result.status = CityLookup::Status::FileError;
            result.failure = std::move(got.failure);
            return result;
        }
        if (got.nRecords < kRun)
            return result;
    }
}

CityLookup FindCityRecord(std::string_view name, const std::string& strPath)
{
    RecordFile file;
    // A file that can't be opened, a missing one included, is reported as FileError and not as an
    // unknown city.
    if (FileResult opened = file.Open(strPath, RecordFile::Mode::Read); !opened) {
        CityLookup result;
        result.status = CityLookup::Status::FileError;
        result.failure = std::move(opened);
        return result;
    }
    return FindCityRecordIn(file, name);
}

RecordList<CityRecord> ReadCityRecords(const std::string& strPath)
{
    RecordList<CityRecord> result;
    CityFile file;
    if (result.read = file.Open(strPath, RecordFile::Mode::Read); !result.read)
        return result;
    // Checked before reading, so that an oversized file isn't loaded into memory. A failure here
    // or at the opening returns an empty list along with its reason.
    if (result.read = CheckFileSizeCap(file, kMaxCityFileBytes); !result.read)
        return result;
    return ReadAllRecords(file);
}

RecordRead ReadCityAt(const CityFile& file, std::int64_t nIndex, CityRecord& rec)
{
    return file.ReadAt(nIndex, rec);
}

bool RewriteCityAt(CityFile& file, std::int64_t nIndex, const CityRecord& rec)
{
    return file.WriteAt(nIndex, rec).Ok();
}

std::int64_t AppendCityRecord(CityFile& file, const CityRecord& rec)
{
    // Gives the new record's index, or a negative number when the write failed.
    return file.Append(rec);
}

bool DeleteCityAt(CityFile& file, std::int64_t nIndex)
{
    // True means that the record is gone from the file, even if the file could not be opened again
    // afterwards; the reopened result is not passed on.
    return file.DeleteAt(nIndex).written.Ok();
}

// For Tokyo in Japan with facts stored, the caption is "Facts about Tokyo, Japan" and the icon
// Information. A city without facts keeps its country in the caption but gets the warning below.
CityFactsMessage BuildCityFacts(std::string_view name, const CityLookup& lookup)
{
    CityFactsMessage msg;
    msg.strCaption = "Facts about " + std::string(name) + ", ";
    if (lookup.Found()) {
        msg.strCaption += CityCountry(lookup.record);
        std::string facts = CityFacts(lookup.record);
        if (!facts.empty()) {
            msg.strText = std::move(facts);
            msg.icon = CityFactsMessage::Icon::Information;
            return msg;
        }
    }
    // Reached for a city with empty facts, for an unknown name and for a file failure alike. A
    // caller that wants to tell the failure apart must look at the lookup itself.
    msg.strText = kNoInformation;
    msg.icon = CityFactsMessage::Icon::Warning;
    return msg;
}
