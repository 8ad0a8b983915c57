#include "timemodel/clockrecord.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "timemodel/fieldtext.h"
#include "timemodel/recordfile.h"
#include "timemodel/writeall.h"

ClockRecord MakeNewClockRecord(const CityRecord& city, ClockOffset offset)
{
    ClockRecord clock;
    std::memset(&clock, 0, sizeof clock);
    SetFieldText(clock.szCity, CityName(city));
    SetFieldText(clock.szCountry, CityCountry(city));
    clock.nOffsetHours = offset.nHours;
    clock.nOffsetMinutes = offset.nMinutes;
    clock.bBase = 0;
    clock.bOpen = 1;
    SetFieldText(clock.szFontFace, kDefaultFontFace);
    clock.nFontWeight = 700;
    clock.bFontItalic = 0;
    clock.crText = kDefaultTextColor;
    clock.crBackground = kDefaultBackground;
    SetFieldText(clock.szAltName, kDefaultAltName);
    clock.bUseAltName = 0;
    clock.bSmallShown = 1;
    return clock;
}

ClockOffset ClockRecordOffset(const ClockRecord& clock)
{
    return ClockOffset{clock.nOffsetHours, clock.nOffsetMinutes};
}

std::string ClockTitle(const ClockRecord& clock)
{
    if (clock.bUseAltName)
        return FieldText(clock.szAltName);
    return FieldText(clock.szCity) + ", " + FieldText(clock.szCountry);
}

int ClockList::Append(const ClockRecord& clock)
{
    m_clocks.push_back(std::make_unique<ClockRecord>(clock));
    return Count() - 1;
}

int ClockList::FindBaseClock() const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (At(i).bBase == 1)
            return i;
    return -1;
}

int ClockList::FindOpenClock(std::string_view city) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (FieldEquals(At(i).szCity, city))
            return At(i).bOpen == 1 ? i : -1;
    return -1;
}

ClockOffset ClockList::BaseOffset() const
{
    ClockOffset offset;
    offset.nHours = static_cast<std::int8_t>(m_nBaseHours);
    offset.nMinutes = static_cast<std::int8_t>(m_nBaseMinutes);
    return offset;
}

void ClockList::SetBaseClock(int nClock)
{
    const int nOld = FindBaseClock();
    if (nOld >= 0)
        At(nOld).bBase = 0;
    ClockRecord& base = At(nClock);
    base.bBase = 1;
    m_nBaseHours = base.nOffsetHours;
    m_nBaseMinutes = base.nOffsetMinutes;
}

void ClockList::SetClockOffset(int nClock, ClockOffset offset)
{
    ClockRecord& clock = At(nClock);
    clock.nOffsetHours = offset.nHours;
    clock.nOffsetMinutes = offset.nMinutes;
    if (clock.bBase == 1) {
        m_nBaseHours = offset.nHours;
        m_nBaseMinutes = offset.nMinutes;
    }
}

ClockRole ClockList::RoleOf(std::string_view city) const
{
    for (const auto& clock : m_clocks)
        if (FieldEquals(clock->szCity, city))
            return clock->bBase == 1 ? ClockRole::Base : ClockRole::Other;
    return ClockRole::None;
}

TimeContext ClockList::Context(CLocalTime now) const
{
    TimeContext ctx;
    ctx.pClocks = this;
    ctx.nBaseHours = m_nBaseHours;
    ctx.nBaseMinutes = m_nBaseMinutes;
    ctx.now = now;
    return ctx;
}

ClockList::LoadResult ClockList::LoadOpenClocks(CLocalTime now, const std::function<void(int)>& onOpen,
                                                const std::string& strClockPath, const std::string& strCityPath)
{
    LoadResult result;
    TypedRecordFile<ClockRecord> clockFile;
    if (FileResult opened = clockFile.Open(strClockPath, RecordFile::Mode::Read); !opened) {
        struct stat st {};
        if (opened.ErrorNumber() == ENOENT && ::lstat(strClockPath.c_str(), &st) != 0 && errno == ENOENT) {
            // No clocks saved yet. Without a city database an empty clock file written at the exit
            // would only stop the next start that has the database from seeding the first clocks.
            struct stat cities {};
            m_bNoCitiesNoClockFile =
                ::stat(strCityPath.c_str(), &cities) != 0 || cities.st_size < static_cast<off_t>(sizeof(CityRecord));
            return result;
        }
        result.bClockFileFailed = true;
        result.clockFile = opened.ErrorNumber() == ENOENT
            ? FileResult::Failure(strClockPath, "open", ENOENT, "a symbolic link to a file that does not exist")
            : std::move(opened);
        m_bKeepClockFile = true;
        return result;
    }
    result.bClockFileOpened = true;
    TypedRecordFile<CityRecord> cityFile;
    if (FileResult opened = cityFile.Open(strCityPath, RecordFile::Mode::Read); !opened) {
        result.bCityFileFailed = true;
        result.cityFile = std::move(opened);
        m_bKeepClockFile = true;
        return result;
    }
    // The database is read once: a scan per clock grows with clocks x cities.
    const std::vector<CityRecord> cities = ReadAllRecords(cityFile);
    cityFile.Close();
    std::unordered_map<std::string_view, std::size_t> byName;
    byName.reserve(cities.size());
    for (std::size_t i = 0; i < cities.size(); ++i)
        byName.emplace(FieldView(cities[i].szCity), i);  // the first record of a name wins

    struct Stored {
        ClockRecord clock;
        CityRecord city;
    };
    std::vector<Stored> found;
    std::int64_t nStored = 0;
    ClockRecord clock;
    if (clockFile.ReadAt(0, clock)) {
        m_nBaseHours = clock.nOffsetHours;
        m_nBaseMinutes = clock.nOffsetMinutes;
    }
    for (std::int64_t i = 0; clockFile.ReadAt(i, clock); ++i) {
        ++nStored;
        const auto it = byName.find(FieldView(clock.szCity));
        if (it == byName.end()) {
            ++result.nDropped;
            result.droppedClocks.push_back(ClockTitle(clock));
            continue;
        }
        found.push_back(Stored{clock, cities[it->second]});
    }
    if (nStored > 0 && found.empty()) {
        // A city file that knows none of the saved cities is far likelier damaged (empty,
        // truncated, another file) than emptied by hand: the saved clocks are not given up.
        result.bCityFileUnusable = true;
        result.nDropped = 0;
        result.droppedClocks.clear();
        m_nBaseHours = 0;
        m_nBaseMinutes = 0;
        m_bKeepClockFile = true;
        return result;
    }

    for (Stored& stored : found) {
        // Not in the list yet: the rule is judged against the wall clock.
        TimeContext ctx;
        ctx.now = now;
        const ClockOffset offset = ComputeClockOffset(stored.city, ctx);
        stored.clock.nOffsetHours = offset.nHours;
        stored.clock.nOffsetMinutes = offset.nMinutes;
        if (stored.clock.bBase == 1) {
            m_nBaseHours = offset.nHours;
            m_nBaseMinutes = offset.nMinutes;
        }
        // A stored clock is an open clock: it gets a window, and a clock with a window that
        // isn't marked open would be lost at the next exit.
        stored.clock.bOpen = 1;
        stored.clock.bSmallShown = 1;
        const int nClock = Append(stored.clock);
        if (onOpen)
            onOpen(nClock);
    }
    return result;
}

std::string ClockList::OpenClocksImage() const
{
    std::string image;
    int nBase = -1;
    for (int i = 0; i < Count(); ++i) {
        if (At(i).bBase == 1) {
            nBase = i;
            break;
        }
    }
    auto put = [&image](const ClockRecord& clock) {
        image.append(reinterpret_cast<const char*>(&clock), sizeof clock);
    };
    if (nBase >= 0)
        put(At(nBase));
    for (int i = 0; i < Count(); ++i)
        if (i != nBase && At(i).bOpen == 1)
            put(At(i));
    return image;
}

ClockList::SaveResult ClockList::SaveOpenClocks(const std::string& strClockPath) const
{
    SaveResult result;
    const std::string image = OpenClocksImage();
    if (m_bKeepClockFile || (m_bNoCitiesNoClockFile && image.empty())) {
        result.status = SaveResult::Status::Kept;
        return result;
    }
    result.written = WriteFileAtomically(strClockPath, image);
    if (!result.written)
        result.status = SaveResult::Status::Failed;
    return result;
}

void ClockList::Recompute(CLocalTime now, const std::function<const CityRecord*(std::string_view)>& find)
{
    const int nCount = Count();
    for (int i = 0; i < nCount; ++i) {
        const CityRecord* pCity = find(FieldText(At(i).szCity));
        if (!pCity)
            continue;
        SetClockOffset(i, ComputeClockOffset(*pCity, Context(now)));
    }
}

bool ClockList::RecomputeClockOffsets(CLocalTime now, const std::string& strCityPath)
{
    RecordFile cityFile;
    if (!cityFile.Open(strCityPath, RecordFile::Mode::Read))
        return false;
    CityLookup lookup;
    Recompute(now, [&](std::string_view city) -> const CityRecord* {
        lookup = FindCityRecordIn(cityFile, city);
        return lookup.Found() ? &lookup.record : nullptr;
    });
    return true;
}

void ClockList::RecomputeClockOffsets(CLocalTime now, const std::vector<CityRecord>& cities)
{
    Recompute(now, [&](std::string_view city) -> const CityRecord* {
        for (const CityRecord& rec : cities)
            if (FieldEquals(rec.szCity, city))
                return &rec;
        return nullptr;
    });
}
