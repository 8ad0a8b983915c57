#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "timemodel/citydb.h"
#include "timemodel/fileresult.h"
#include "timemodel/localtime.h"
#include "timemodel/zonerule.h"

// Refreshing the cities' rules from the system's zone data: which records would change, whether
// the program made them (so the zone data's change is safe to take), and writing the chosen ones.

// The first day of the 365 days the shipped cityinfo.dat was made for (data/README.md).
inline constexpr int kShippedRulesYear = 2026;
inline constexpr int kShippedRulesMonth = 12;
inline constexpr int kShippedRulesDay = 16;
CLocalTime ShippedRulesPeriod();
// The release of the zone data the shipped rules were fitted to.
inline constexpr const char* kShippedZoneData = "2026f";
// Where the system's zone data names its release ("# version 2026f" on its first line).
inline constexpr const char* kZoneDataVersionFile = "/usr/share/zoneinfo/tzdata.zi";
// The release named there; empty when it can't be read.
std::string ReadZoneDataVersion(const std::string& strPath);

// A small text file in the working folder: the day of the last quiet check at start-up, and the
// first days of the periods whose rules the program has written into cityinfo.dat.
inline constexpr const char* kRuleStateFileName = "dstrules.txt";

struct RuleRefreshState {
    std::optional<CLocalTime> checkedDay;
    std::vector<CLocalTime> madeFor;
    // The zone data release whose inexact rules the notice last told of; none: the shipped one's.
    std::optional<std::string> toldZoneData;
    // A failure: the file is there but could not be opened or read (the state is empty then), so
    // nothing may be written over it from this state.
    FileResult read;
};
// A missing file, anything but a regular file and one longer than this is an empty state, and so
// is a file that could not be read (with the failure in read).
inline constexpr std::size_t kMaxRuleStateBytes = std::size_t{64} * 1024;
RuleRefreshState ReadRuleRefreshState(const std::string& strPath);
// Only the made-for days EarlierRulePeriods still uses are written. A file its owner made
// read-only is left as it is (a failure saying so), and so is one the state could not be read
// from: the days it holds would be lost.
FileResult WriteRuleRefreshState(const RuleRefreshState& state, const std::string& strPath);

// Fits by zone and period, so cities that share a zone cost one fit; the hours of the coming
// period are kept too (one year of hours a zone), to judge the records against.
class ZoneRuleCache {
public:
    ZoneRuleCache();  // the system's zone data
    explicit ZoneRuleCache(ZoneHoursSource source);

    const std::optional<ZoneRuleFit>& Fit(const std::string& strZone, CLocalTime firstDay);
    // The zone's hours of the period from firstDay, kept only for the day last given here.
    const std::optional<EastZoneHours>& Hours(const std::string& strZone, CLocalTime firstDay);

private:
    using Key = std::pair<std::string, std::int64_t>;
    ZoneHoursSource m_source;
    std::map<Key, std::optional<ZoneRuleFit>> m_fits;
    std::int64_t m_nHoursDay = 0;
    std::map<std::string, std::optional<EastZoneHours>> m_hours;
};

struct RuleChange {
    std::int64_t nIndex = -1;  // record index in cityinfo.dat
    CityRecord oldRecord{};
    CityRecord newRecord{};  // the old record with the derived offset and rule
    std::string strZone;
    bool bProgramMade = false;  // the record holds what the zone data gave for an earlier period
    int nOldWrongHours = 0;     // of the record's rule over the coming period
    int nWrongHours = 0;        // of the new rule over the coming period
    // The record's first wrong hour, counted from the period's start; nothing when none.
    std::optional<int> firstOldWrongHour;
};

// The cities whose facts name a zone and whose rule shows a wrong local time at more hours of the
// kRulePeriodDays days from today than the fit for those days: a rule is judged by the times it
// gives, not by how it is written. Records without a zone line, or naming a zone the system does
// not know, are left out. A record is program-made when its rule equals the fit for one of the
// earlier periods. A plan whose pCancel turns true stops before the next city and plans nothing.
std::vector<RuleChange> PlanRuleRefresh(const std::vector<CityRecord>& cities, CLocalTime today,
                                        const std::vector<CLocalTime>& earlierPeriods, ZoneRuleCache& cache,
                                        const std::atomic<bool>* pCancel = nullptr);

// Whether the notice of out-of-date rules should tell of a change. A new release of the zone data
// (not the one last told of; the release the shipped rules were fitted to counts as told, and so
// does an unknown one) is told once, whatever the better rule. Otherwise the change is only the
// period moving on: a rule the zone data holds exactly is told once the record is about to show a
// wrong time (within kTellAheadDays), as a record fitted to a year keeps going wrong a day at a
// time at the far end of the coming one, and telling of that every day helps no one; a better rule
// that is still wrong at some hours (a zone no yearly rule can follow) is not told again.
inline constexpr int kTellAheadDays = 30;
bool WorthTelling(const RuleChange& change, const RuleRefreshState& state, const std::string& strZoneData);

// The program's writes a record is still judged against: the latest this many.
inline constexpr std::size_t kMaxMadeForDays = 24;
// The earlier periods a record may have been made for: the shipped file's, then the latest
// kMaxMadeForDays the program wrote for, newest first. A record made for an older one has been
// offered for a change at each of those later writes and kept: it counts as the user's. So a
// plan costs the same however long the program has kept its rules up to date.
std::vector<CLocalTime> EarlierRulePeriods(const RuleRefreshState& state);

struct RuleWriteResult {
    FileResult written;   // a failure says which city and whether the file was left as it was
    FileResult reopened;  // written, but the new file could not be opened again (file is closed)
    int nWritten = 0;
};

// Writes the new records: first checks that every record still holds its old bytes, then writes
// the whole file anew and renames it over the old one, so the file holds all of the change or
// none of it; file is open on the new file afterwards, unless reopened fails. A failure says which step failed and that
// no city was changed.
RuleWriteResult WriteRuleChanges(CityFile& file, const std::vector<RuleChange>& changes);
