#include "timemodel/clockrecord.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "timemodel/fieldtext.h"
#include "timemodel/recordfile.h"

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
                                                const std::string& strClockPath,
                                                const std::string& strCityPath)
{
    LoadResult result;
    TypedRecordFile<ClockRecord> clockFile;
    if (!clockFile.Open(strClockPath, RecordFile::Mode::Read))
        return result;
    result.bClockFileOpened = true;
    RecordFile cityFile;
    if (!cityFile.Open(strCityPath, RecordFile::Mode::Read)) {
        result.bCityFileFailed = true;
        result.strError = cityFile.Error();
        m_bKeepClockFile = true;
        return result;
    }

    ClockRecord clock;
    if (clockFile.ReadAt(0, clock)) {
        m_nBaseHours = clock.nOffsetHours;
        m_nBaseMinutes = clock.nOffsetMinutes;
    }
    for (std::int64_t i = 0; clockFile.ReadAt(i, clock); ++i) {
        const CityLookup lookup = FindCityRecordIn(cityFile, FieldText(clock.szCity));
        if (!lookup.Found()) {
            ++result.nDropped;
            continue;
        }
        // Not in the list yet: the rule is judged against the wall clock.
        TimeContext ctx;
        ctx.now = now;
        const ClockOffset offset = ComputeClockOffset(lookup.record, ctx);
        clock.nOffsetHours = offset.nHours;
        clock.nOffsetMinutes = offset.nMinutes;
        if (clock.bBase == 1) {
            m_nBaseHours = offset.nHours;
            m_nBaseMinutes = offset.nMinutes;
        }
        clock.bSmallShown = 1;
        const int nClock = Append(clock);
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
    if (m_bKeepClockFile) {
        result.status = SaveResult::Status::Kept;
        return result;
    }
    result.strError = WriteFileAtomically(strClockPath, OpenClocksImage());
    if (!result.strError.empty())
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

std::string WriteFileAtomically(const std::string& strPath, std::string_view data)
{
    const std::string strTemp = strPath + ".tmp";
    auto fail = [&](const char* pWhat) {
        std::string msg = strPath + ": " + pWhat + " failed: " + std::strerror(errno);
        ::unlink(strTemp.c_str());
        return msg;
    };
    const int fd = ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return strPath + ": cannot create " + strTemp + ": " + std::strerror(errno);
    std::size_t nDone = 0;
    while (nDone < data.size()) {
        const ssize_t n = ::write(fd, data.data() + nDone, data.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            const int err = errno;
            ::close(fd);
            errno = err;
            return fail("write");
        }
        nDone += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return fail("flush");
    }
    if (::close(fd) != 0)
        return fail("close");
    if (::rename(strTemp.c_str(), strPath.c_str()) != 0)
        return fail("rename");
    return {};
}
