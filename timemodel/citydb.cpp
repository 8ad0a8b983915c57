#include "timemodel/citydb.h"

#include <cstring>
#include <utility>

#include "timemodel/fieldtext.h"

CityRecord MakeEmptyCityRecord()
{
    CityRecord rec;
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

std::vector<std::string> CityOtherNames(const CityRecord& rec)
{
    std::vector<std::string> names;
    const std::string_view facts = FieldView(rec.szFacts);
    constexpr std::string_view kBlanks = " \t\r";
    const auto trim = [&](std::string_view text) {
        const auto first = text.find_first_not_of(kBlanks);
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
        line = line.substr(0, line.find('\n'));
        while (!line.empty()) {
            const std::size_t comma = line.find(',');
            const std::string_view name = trim(line.substr(0, comma));
            if (!name.empty())
                names.emplace_back(name);
            if (comma == std::string_view::npos)
                break;
            line.remove_prefix(comma + 1);
        }
    }
    return names;
}

CityLookup FindCityRecordIn(const RecordFile& file, std::string_view name)
{
    CityLookup result;
    constexpr std::size_t kRun = 256;
    std::vector<CityRecord> run(kRun);
    for (std::int64_t nFirst = 0;; nFirst += static_cast<std::int64_t>(kRun)) {
        RunRead got = file.ReadRun(nFirst, kRun, run.data(), sizeof(CityRecord));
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
    return ReadAllRecords<CityRecord>(strPath);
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
    return file.Append(rec);
}

bool DeleteCityAt(CityFile& file, std::int64_t nIndex)
{
    return file.DeleteAt(nIndex).Ok();
}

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
    msg.strText = kNoInformation;
    msg.icon = CityFactsMessage::Icon::Warning;
    return msg;
}
