/*
 * Finds the city that stands for the machine's time zone and writes the first clock file around
 * it. MachineZoneName gives the zone's name and ReadZoneLinks the table of old names;
 * SeedOpenClocks takes both and lets FindZoneCity pick a record by ever looser matches, falling
 * back on the one named UTC. The base clock and its companions are then built against one moment,
 * now, and written as a new file. An existing clock file is kept, whether it was there at the
 * start or appeared before the write.
 */
#include "startup/seedclocks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "startup/workfolder.h"
#include "timemodel/clocklist.h"
#include "timemodel/writeall.h"
#include "timemodel/zonerule.h"

namespace {

constexpr std::string_view kZonePrefix = "Time zone: ";

// Far above what the files hold (a zone name; about 110 kB of zone data).
constexpr std::size_t kMaxTimezoneFileBytes = 4096;
constexpr std::size_t kMaxTzdataZiBytes = std::size_t{8} * 1024 * 1024;

// Names under which the zone data keeps Universal Time.
bool IsUniversalTime(const std::string& zone)
{
    static const std::set<std::string> names = {"UTC",       "UCT",           "Universal",    "Zulu",      "GMT",
                                                "GMT0",      "GMT+0",         "GMT-0",        "Greenwich", "Etc/UTC",
                                                "Etc/UCT",   "Etc/Universal", "Etc/Zulu",     "Etc/GMT",   "Etc/GMT0",
                                                "Etc/GMT+0", "Etc/GMT-0",     "Etc/Greenwich"};
    return names.count(zone) != 0;
}

// "…/zoneinfo/Europe/Paris" -> "Europe/Paris"; the posix/ and right/ variants name the same zones.
std::string ZoneFromPath(std::string_view path)
{
    const std::string_view marker = "zoneinfo/";
    // The last marker counts: "../usr/share/zoneinfo/posix/Europe/Paris" is cut to
    // "posix/Europe/Paris" and then to "Europe/Paris". A path without the marker gives an empty
    // name.
    const auto at = path.rfind(marker);
    if (at == std::string_view::npos)
        return {};
    std::string_view zone = path.substr(at + marker.size());
    for (std::string_view prefix : {"posix/", "right/"})
        if (zone.starts_with(prefix))
            zone.remove_prefix(prefix.size());
    return std::string(zone);
}

// Follows the links from a name towards the one that is no link itself; a name not in the table
// comes back unchanged. Two names mean the same zone when their results are equal.
std::string Canonical(std::string zone, const std::map<std::string, std::string>& links)
{
    for (int i = 0; i < 16; ++i) {  // link chains are short; a loop in a broken file must end
        const auto it = links.find(zone);
        if (it == links.end())
            break;
        zone = it->second;
    }
    return zone;
}

const CityRecord* FirstWithZone(const std::vector<CityRecord>& cities, const std::string& zone)
{
    for (const CityRecord& rec : cities)
        if (CityZoneName(rec) == zone)
            return &rec;
    return nullptr;
}

const CityRecord* FirstNamed(const std::vector<CityRecord>& cities, std::string_view name)
{
    for (const CityRecord& rec : cities)
        if (CityNameView(rec) == name)
            return &rec;
    return nullptr;
}

// The first record whose zone shows the same offset as strZone at every hour of the coming
// period, so its clock keeps the computer's time all year.
const CityRecord* FirstWithSameOffsets(const std::vector<CityRecord>& cities, const std::string& strZone,
                                       CLocalTime now)
{
    const CLocalTime firstDay = StartOfDay(now);
    // Both zones are read from the same first day, so their offsets compare hour for hour.
    const auto wanted = ReadZoneHours(strZone, firstDay);
    if (!wanted)
        return nullptr;
    // The verdict for each zone already met: cities that share a zone cost one reading, and a zone
    // that can't be read is remembered as different.
    std::map<std::string, bool> same;
    for (const CityRecord& rec : cities) {
        const std::string zone = CityZoneName(rec);
        if (zone.empty())
            continue;
        auto it = same.find(zone);
        if (it == same.end()) {
            const auto hours = ReadZoneHours(zone, firstDay);
            it = same.emplace(zone, hours && hours->offsets == wanted->offsets).first;
        }
        if (it->second)
            return &rec;
    }
    return nullptr;
}

}  // namespace

std::string MachineZoneName(const char* pTz, const std::string& strLocaltime, const std::string& strTimezoneFile)
{
    if (pTz) {
        std::string_view tz = pTz;
        if (tz.empty())
            return "UTC";
        if (tz.front() == ':')
            tz.remove_prefix(1);
        // A lone ":" names no zone: the C library then reads the system's zone, and so do we.
        if (!tz.empty()) {
            if (tz.front() == '/')
                return ZoneFromPath(tz);
            return std::string(tz);
        }
    }
    std::string target(4096, '\0');
    // readlink adds no closing zero and returns the length, hence the resize. It fails when the
    // file is a plain copy instead of a link; the text file is asked then.
    const ssize_t n = ::readlink(strLocaltime.c_str(), target.data(), target.size() - 1);
    if (n > 0) {
        target.resize(static_cast<std::size_t>(n));
        std::string zone = ZoneFromPath(target);
        if (!zone.empty())
            return zone;
    }
    std::string text;
    std::string line;
    if (ReadBoundedFile(strTimezoneFile, kMaxTimezoneFileBytes, text)) {
        // Without a line end, find gives npos and the whole text is the line. A line of blanks
        // gives an empty name.
        line = text.substr(0, text.find('\n'));
        const auto end = line.find_last_not_of(" \t\r");
        return end == std::string::npos ? std::string() : line.substr(0, end + 1);
    }
    return {};
}

std::map<std::string, std::string> ReadZoneLinks(const std::string& strTzdataZi)
{
    std::map<std::string, std::string> links;
    std::string text;
    if (!ReadBoundedFile(strTzdataZi, kMaxTzdataZiBytes, text))
        return links;
    std::istringstream file(text);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.starts_with("L "))
            continue;
        // In "L America/New_York US/Eastern" the search from 2 finds the space at 18, so the 16
        // characters from 2 are the target and the rest, "US/Eastern", is the key.
        const auto space = line.find(' ', 2);
        if (space == std::string::npos)
            continue;
        links[line.substr(space + 1)] = line.substr(2, space - 2);
    }
    return links;
}

std::string CityZoneName(const CityRecord& rec)
{
    const std::string facts = CityFacts(rec);
    // Lines end in \r\n, the last one perhaps without; start then passes the size and the loop
    // ends. The first line with the prefix wins.
    for (std::size_t start = 0; start < facts.size();) {
        auto end = facts.find("\r\n", start);
        if (end == std::string::npos)
            end = facts.size();
        const std::string_view line(facts.data() + start, end - start);
        if (line.starts_with(kZonePrefix))
            return std::string(line.substr(kZonePrefix.size()));
        start = end + 2;
    }
    return {};
}

std::optional<CityRecord> FindZoneCity(const std::vector<CityRecord>& cities, const std::string& strZone,
                                       const std::map<std::string, std::string>& links, const CLocalTime* pNow)
{
    const std::string canonical = Canonical(strZone, links);
    // Universal Time goes straight to the UTC record; by offsets alone, a city that stays at zero
    // all year could be taken for it.
    if (!strZone.empty() && !IsUniversalTime(strZone) && !IsUniversalTime(canonical)) {
        // The zone's own name first: the exemplar cities come first in the shipped file.
        for (std::string zone = strZone;;) {
            // With US/Eastern linked to America/New_York, a record that names US/Eastern is
            // preferred over one that names America/New_York, wherever they stand in the file.
            if (const CityRecord* pRec = FirstWithZone(cities, zone))
                return *pRec;
            const auto it = links.find(zone);
            if (it == links.end() || it->second == zone)
                break;
            zone = it->second;
        }
        // Here the record may hold the old name: both sides are resolved, so Asia/Kolkata meets a
        // record with Asia/Calcutta if the links join them.
        for (const CityRecord& rec : cities)
            if (Canonical(CityZoneName(rec), links) == canonical)
                return rec;
        // Comes last because it reads zone data for the cities' zones, and equal offsets don't
        // make it the same zone.
        if (pNow)
            if (const CityRecord* pRec = FirstWithSameOffsets(cities, strZone, *pNow))
                return *pRec;
    }
    if (const CityRecord* pUtc = FirstNamed(cities, "UTC"))
        return *pUtc;
    return std::nullopt;
}

SeedResult SeedOpenClocks(const std::string& strWorkDir, const std::string& strZone, CLocalTime now,
                          const std::map<std::string, std::string>& links)
{
    SeedResult result;
    const std::string strClockPath = WorkFolder(strWorkDir).ClockFile();
    if (::access(strClockPath.c_str(), F_OK) == 0) {
        result.status = SeedResult::Status::Kept;
        return result;
    }
    const auto list = ReadCityRecords(WorkFolder(strWorkDir).CityFile());
    if (!list.read) {
        result.failure = list.read;
        return result;
    }
    const std::optional<CityRecord> base = FindZoneCity(list.records, strZone, links, &now);
    if (!base) {
        result.failure = FileResult::Failure(WorkFolder(strWorkDir).CityFile(), "", 0,
                                             "no city for the zone \"" + strZone + "\" and no city \"UTC\"");
        return result;
    }

    // Every offset as a start of the program judges a stored clock: against the wall clock.
    TimeContext ctx;
    ctx.now = now;
    ClockList clocks;
    CClock baseClock = MakeNewClock(*base, ComputeClockOffset(*base, ctx));
    baseClock.bBase = true;
    clocks.Append(baseClock);
    result.cities.push_back(CityName(*base));
    for (const char* pName : kSeedCompanions) {
        // A base named London gets two companions, one named Paris up to three; a companion
        // without a record is left out.
        if (CityNameView(*base) == pName)
            continue;
        if (const CityRecord* pRec = FirstNamed(list.records, pName)) {
            clocks.Append(MakeNewClock(*pRec, ComputeClockOffset(*pRec, ctx)));
            result.cities.emplace_back(pName);
        }
    }

    bool bWritten = false;
    result.failure = WriteNewFile(strClockPath, clocks.OpenClocksImage(), bWritten);
    if (bWritten) {
        result.status = SeedResult::Status::Written;
        return result;
    }
    // No failure and nothing written means that a file appeared meanwhile: it is kept, and no city
    // is reported as written.
    result.status = result.failure.Ok() ? SeedResult::Status::Kept : SeedResult::Status::Failed;
    result.cities.clear();
    return result;
}
