#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "timemodel/citydb.h"
#include "timemodel/fileresult.h"
#include "timemodel/localtime.h"

// The first run: an actvclks.dat for a new user, whose base clock is the city of the machine's own
// zone, plus London, New York and Tokyo where they differ from it.

inline constexpr const char* kSeedCompanions[] = {"London", "New York", "Tokyo"};

// The IANA name of the machine's zone: TZ when it names a zone (":Europe/Paris", "Europe/Paris" or
// a path below a zoneinfo folder; an empty TZ is Universal Time), else the zone that the link
// strLocaltime points to, else the first line of strTimezoneFile. Empty when none says.
std::string MachineZoneName(const char* pTz, const std::string& strLocaltime = "/etc/localtime",
                            const std::string& strTimezoneFile = "/etc/timezone");

// Old zone names -> their targets, from the link lines ("L target name") of a tzdata.zi file.
// Empty when the file can't be read.
std::map<std::string, std::string> ReadZoneLinks(const std::string& strTzdataZi);

// The IANA zone a record's facts name ("Time zone: Europe/Paris"), or empty.
std::string CityZoneName(const CityRecord& rec);

// The record of a zone: the first, in file order, whose facts name the zone; failing that, the
// first whose zone is the same zone under another name; failing that, when pNow is given, the
// first whose zone keeps the same offset as this zone at every hour of the 365 days from *pNow
// (EST5EDT, Etc/GMT+5, a zone no record names); failing that (and for Universal Time) the record
// named "UTC". Nothing when even that is missing.
std::optional<CityRecord> FindZoneCity(const std::vector<CityRecord>& cities, const std::string& strZone,
                                       const std::map<std::string, std::string>& links,
                                       const CLocalTime* pNow = nullptr);

struct SeedResult {
    enum class Status {
        Written,  // a new actvclks.dat
        Kept,     // the user's actvclks.dat was there already and is untouched
        Failed,   // nothing written; failure says why
    };
    Status status = Status::Failed;
    FileResult failure;
    std::vector<std::string> cities;  // the clocks written, base first
};

// Writes strWorkDir/actvclks.dat from strWorkDir/cityinfo.dat unless the file exists. The offsets
// are judged against the wall clock now, as at a start of the program. The file appears whole or
// not at all, and a file that appears meanwhile is never replaced.
SeedResult SeedOpenClocks(const std::string& strWorkDir, const std::string& strZone, CLocalTime now,
                          const std::map<std::string, std::string>& links);
