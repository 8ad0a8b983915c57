/*
 * Finds city records whose stored clock-change rule fits the zone data worse than a freshly
 * derived one, and rewrites them. A small text file holds the state between runs: its made-for
 * days become the earlier periods that PlanRuleRefresh takes to recognise rules derived before.
 * The plan reads zone hours and fits through a ZoneRuleCache, so cities sharing a zone share the
 * work. WriteRuleChanges then applies a plan, but only while the records still match the copies
 * the plan holds.
 */
#include "timemodel/rulerefresh.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string_view>
#include <utility>

#include "timemodel/writeall.h"

namespace {

// The distinct days, newest first, at most kMaxMadeForDays of them.
std::vector<CLocalTime> LatestMadeForDays(std::vector<CLocalTime> days)
{
    // Newest first serves both steps below: equal days become neighbours, which unique needs, and
    // the resize cuts off the oldest.
    std::sort(days.begin(), days.end(), [](CLocalTime a, CLocalTime b) { return a.Seconds() > b.Seconds(); });
    days.erase(std::unique(days.begin(), days.end()), days.end());
    if (days.size() > kMaxMadeForDays)
        days.resize(kMaxMadeForDays);
    return days;
}

std::string DayText(CLocalTime day)
{
    return day.Format("%Y-%m-%d");
}

// Reads "2024-03-05" as 2024, '-', 3, '-', 5, since reading a number stops at the dash. Text of
// another shape, or a field outside its range, gives no day.
std::optional<CLocalTime> ParseDay(const std::string& text)
{
    int y = 0, m = 0, d = 0;
    char dash1 = 0, dash2 = 0;
    std::istringstream in(text);
    if (!(in >> y >> dash1 >> m >> dash2 >> d) || dash1 != '-' || dash2 != '-' || y < 1900 || y > 9999 || m < 1 ||
        m > 12 || d < 1 || d > 31)
        return std::nullopt;
    return CLocalTime::FromFields(y, m, d);
}

}  // namespace

CLocalTime ShippedRulesPeriod()
{
    return CLocalTime::FromFields(kShippedRulesYear, kShippedRulesMonth, kShippedRulesDay);
}

// Keeps a failure in state.read only when the system reported an error other than a missing file;
// WriteRuleRefreshState then refuses to write, so days that could not be read are not lost. In the
// other failed cases the state is empty and may be written.
RuleRefreshState ReadRuleRefreshState(const std::string& strPath)
{
    RuleRefreshState state;
    std::string text;
    if (FileResult read = ReadBoundedFile(strPath, kMaxRuleStateBytes, text); !read) {
        // What is not there, or is no state file at all, holds no days to lose.
        if (read.ErrorNumber() != 0 && read.ErrorNumber() != ENOENT)
            state.read = std::move(read);
        return state;
    }
    std::istringstream in(text);
    std::string key, value;
    while (in >> key >> value) {
        // Taken before ParseDay because the value is a release name, which would be dropped as no
        // day.
        if (key == "told-zone-data") {
            state.toldZoneData = value;
            continue;
        }
        const auto day = ParseDay(value);
        if (!day)
            continue;
        // A later "checked" line replaces an earlier one, a repeated "made-for" day is kept once,
        // and unknown keys are passed over.
        if (key == "checked")
            state.checkedDay = day;
        else if (key == "made-for" &&
                 std::find(state.madeFor.begin(), state.madeFor.end(), *day) == state.madeFor.end())
            state.madeFor.push_back(*day);
    }
    return state;
}

FileResult WriteRuleRefreshState(const RuleRefreshState& state, const std::string& strPath)
{
    std::string text;
    if (state.checkedDay)
        text += "checked " + DayText(*state.checkedDay) + "\n";
    // Recency decides which days stay, but they are written in the order state.madeFor holds them.
    const std::vector<CLocalTime> kept = LatestMadeForDays(state.madeFor);
    for (CLocalTime day : state.madeFor)
        if (std::find(kept.begin(), kept.end(), day) != kept.end())
            text += "made-for " + DayText(day) + "\n";
    if (state.toldZoneData)
        text += "told-zone-data " + *state.toldZoneData + "\n";
    if (!state.read)
        return FileResult::Failure(strPath, state.read.Operation(), state.read.ErrorNumber(),
                                   "the file could not be read (" + state.read.Reason() +
                                       "), so nothing is written over it");
    if (FileResult writable = CheckOwnerMayWrite(strPath); !writable)
        return writable;
    return WriteFileAtomically(strPath, text);
}

// Empty when the file can't be read or doesn't start with the prefix; WorthTelling takes an empty
// release as no news.
std::string ReadZoneDataVersion(const std::string& strPath)
{
    std::string text;
    // The release is on the first line; the rest of the file is not needed.
    constexpr std::size_t kMaxBytes = std::size_t{4} * 1024 * 1024;
    if (!ReadBoundedFile(strPath, kMaxBytes, text))
        return {};
    constexpr std::string_view kPrefix = "# version ";
    if (!std::string_view(text).starts_with(kPrefix))
        return {};
    // For "# version 2024a" and a newline, the prefix is 10 characters and the newline stands at
    // 15, so 5 characters, "2024a", are returned. Without any blank after it, the rest of the text
    // is the release.
    const std::size_t nEnd = text.find_first_of(" \t\r\n", kPrefix.size());
    return text.substr(kPrefix.size(), nEnd == std::string::npos ? std::string::npos : nEnd - kPrefix.size());
}

ZoneRuleCache::ZoneRuleCache()
    : ZoneRuleCache(
          [](std::string_view zone, CLocalTime start, int nDays) { return ReadZoneHours(zone, start, nDays); })
{
}

ZoneRuleCache::ZoneRuleCache(ZoneHoursSource source) : m_source(std::move(source)) {}

// Holds the hours of one first day at a time: asking for another day clears the map, and
// references returned earlier die with it. A zone without hours is remembered as empty, so the
// source is asked once.
const std::optional<EastZoneHours>& ZoneRuleCache::Hours(const std::string& strZone, CLocalTime firstDay)
{
    if (firstDay.Seconds() != m_nHoursDay) {
        m_hours.clear();
        m_nHoursDay = firstDay.Seconds();
    }
    auto it = m_hours.find(strZone);
    if (it == m_hours.end())
        it = m_hours.emplace(strZone, m_source(strZone, firstDay, kRulePeriodDays)).first;
    return it->second;
}

// Fits are kept for every zone and day asked for, failed ones included, unlike the hours.
const std::optional<ZoneRuleFit>& ZoneRuleCache::Fit(const std::string& strZone, CLocalTime firstDay)
{
    const Key key(strZone, firstDay.Seconds());
    auto it = m_fits.find(key);
    if (it != m_fits.end())
        return it->second;
    std::optional<ZoneRuleFit> fit;
    // Hours is used only for the day it already holds. Going through it for an earlier period
    // would clear the map, and the hours reference PlanRuleRefresh is still holding would dangle.
    if (firstDay.Seconds() == m_nHoursDay) {
        if (const auto& hours = Hours(strZone, firstDay))
            fit = DeriveZoneRule(*hours, strZone, m_source);
    } else if (const auto hours = m_source(strZone, firstDay, kRulePeriodDays)) {
        fit = DeriveZoneRule(*hours, strZone, m_source);
    }
    return m_fits.emplace(key, fit).first->second;
}

// A release differing from the last one told, or from the shipped one when none was told, makes
// any change worth telling. Otherwise the new rule must fit without a wrong hour and the old one
// must go wrong within kTellAheadDays days.
bool WorthTelling(const RuleChange& change, const RuleRefreshState& state, const std::string& strZoneData)
{
    if (!strZoneData.empty() && strZoneData != state.toldZoneData.value_or(kShippedZoneData))
        return true;
    return change.nWrongHours == 0 && change.firstOldWrongHour && *change.firstOldWrongHour < kTellAheadDays * 24;
}

// The shipped period comes first and isn't repeated when it is also among the made-for days.
std::vector<CLocalTime> EarlierRulePeriods(const RuleRefreshState& state)
{
    std::vector<CLocalTime> periods{ShippedRulesPeriod()};
    for (CLocalTime day : LatestMadeForDays(state.madeFor))
        if (day != periods.front())
            periods.push_back(day);
    return periods;
}

std::vector<RuleChange> PlanRuleRefresh(const std::vector<CityRecord>& cities, CLocalTime today,
                                        const std::vector<CLocalTime>& earlierPeriods, ZoneRuleCache& cache,
                                        const std::atomic<bool>* pCancel)
{
    const CLocalTime firstDay = StartOfDay(today);
    std::vector<RuleChange> changes;
    for (std::size_t i = 0; i < cities.size(); ++i) {
        // A cancelled plan comes back empty, just like one with nothing to change; the caller
        // tells them apart by its own flag.
        if (pCancel && pCancel->load())
            return {};
        const CityRecord& rec = cities[i];
        const auto zone = ZoneOfFacts(CityFacts(rec));
        if (!zone)
            continue;
        const auto& hours = cache.Hours(*zone, firstDay);
        if (!hours)
            continue;
        const auto& fit = cache.Fit(*zone, firstDay);
        if (!fit || SameZoneRule(rec, fit->rule))
            continue;
        const int nOldWrongHours = CountWrongHours(rec, *hours);
        // Only a strictly better fit counts: with 10 wrong hours before and 10 after, the record
        // stays as it is, and a record with none wrong is never touched.
        if (fit->nWrongHours >= nOldWrongHours)
            continue;
        RuleChange change;
        change.nOldWrongHours = nOldWrongHours;
        change.firstOldWrongHour = FirstWrongHour(rec, *hours);
        change.nIndex = static_cast<std::int64_t>(i);
        change.oldRecord = rec;
        change.newRecord = rec;
        ApplyZoneRule(change.newRecord, fit->rule);
        change.strZone = *zone;
        change.nWrongHours = fit->nWrongHours;
        for (CLocalTime period : earlierPeriods) {
            // The record counts as program-made when its rule equals the one derived for an
            // earlier period; the first match settles it.
            const auto& earlier = cache.Fit(*zone, StartOfDay(period));
            if (earlier && SameZoneRule(rec, earlier->rule)) {
                change.bProgramMade = true;
                break;
            }
        }
        changes.push_back(change);
    }
    return changes;
}

// Checks and edits a copy in memory, so a mismatch at any change returns before the file is
// touched.
RuleWriteResult WriteRuleChanges(CityFile& file, const std::vector<RuleChange>& changes)
{
    RuleWriteResult result;
    std::string image;
    if (FileResult read = file.ReadImage(image); !read) {
        result.written = FileResult::Failure(read.File(), read.Operation(), read.ErrorNumber(),
                                             read.Reason() + "; no city was changed.");
        return result;
    }
    for (const RuleChange& change : changes) {
        const std::size_t nAt = static_cast<std::size_t>(change.nIndex) * sizeof(CityRecord);
        // The whole record must equal the one the plan saw, so an edit to any field stops the
        // write. The index and length tests come first, keeping memcmp inside the image. The
        // message counts from 1: index 0 is "record 1".
        if (change.nIndex < 0 || nAt + sizeof(CityRecord) > image.size() ||
            std::memcmp(image.data() + nAt, &change.oldRecord, sizeof(CityRecord)) != 0) {
            result.written =
                FileResult::Failure(file.Path(), {}, 0,
                                    "record " + std::to_string(change.nIndex + 1) + " (" + CityName(change.oldRecord) +
                                        ") has changed since the rules were compared; nothing was written.");
            return result;
        }
        std::memcpy(image.data() + nAt, &change.newRecord, sizeof(CityRecord));
    }
    // All records at once: the old file or the new one, never a part of the change.
    FileReplaced replaced = file.ReplaceWhole(image);
    if (const FileResult& written = replaced.written; !written) {
        result.written = FileResult::Failure(written.File(), written.Operation(), written.ErrorNumber(),
                                             written.Reason() + "; no city was changed.");
        return result;
    }
    // The new file is in place by now, so a failed reopen is reported apart and the changes still
    // count as written.
    result.reopened = std::move(replaced.reopened);
    result.nWritten = static_cast<int>(changes.size());
    return result;
}
