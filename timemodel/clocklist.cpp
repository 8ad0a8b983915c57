/*
 * Keeps the list of clocks and the base offset, and moves both between the open-clock file and
 * memory. Loading matches stored records to city records, computes offsets and appends the
 * matches, setting aside the raw records of cities it can't find; saving joins both groups into
 * one image. Two flags set during loading decide whether saving may replace the file, so a load
 * belongs before the first save. Edits go through small operations that change a clock and then
 * notify listeners, while offset changes pass through one helper that keeps the base offset in
 * step.
 */
#include "timemodel/clocklist.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>

#include "timemodel/fieldtext.h"
#include "timemodel/recordfile.h"
#include "timemodel/writeall.h"

namespace {

std::string Fit(const std::string& text, std::size_t nMaxBytes)
{
    return std::string(FitUtf8(text, nMaxBytes));
}

// A text the user gives a clock anew keeps a byte of its field for the terminator; the one it has
// (read from the file, whatever its length) stays byte for byte.
std::string FitChanged(const std::string& text, const std::string& now, std::size_t nFieldBytes)
{
    // With the 30-byte alternative name field, a different name of 30 bytes is cut to at most 29,
    // while a 30-byte name loaded from the file and passed back unchanged keeps all 30.
    return text == now ? text : Fit(text, nFieldBytes - 1);
}

}  // namespace

int ClockList::AddListener(Listener listener)
{
    return m_listeners.Add(std::move(listener));
}

void ClockList::RemoveListener(int nId)
{
    m_listeners.Remove(nId);
}

void ClockList::Notify(ClockChange change, int nClock)
{
    m_listeners.Tell(change, nClock);
}

// Both new and loaded clocks join here. Cutting to the full field width, not one less, lets a
// stored text that fills its field survive. The entry is in the list before listeners are told, so
// they can read it with At(nClock).
int ClockList::AppendEntry(Entry entry)
{
    CClock& clock = entry.clock;
    clock.strCity = Fit(clock.strCity, kClockCityBytes);
    clock.strCountry = Fit(clock.strCountry, kClockCountryBytes);
    clock.look.strFontFace = Fit(clock.look.strFontFace, kClockFontFaceBytes);
    clock.strAltName = Fit(clock.strAltName, kClockAltNameBytes);
    m_clocks.push_back(std::move(entry));
    const int nClock = Count() - 1;
    Notify(ClockChange::Opened, nClock);
    return nClock;
}

int ClockList::Append(CClock clock)
{
    return AppendEntry(Entry{std::move(clock), MakeEmptyClockRecord()});
}

void ClockList::CloseClock(int nClock)
{
    CClock& clock = Edit(nClock);
    // Both flags must be off to return early: a clock shut by MarkCityGone may still be chosen for
    // the small display, and closing it then has to clear that choice and tell the listeners.
    if (!clock.bOpen && !clock.bSmallShown)
        return;
    clock.bOpen = false;
    clock.bSmallShown = false;
    Notify(ClockChange::Closed, nClock);
}

void ClockList::MarkCityGone(int nClock)
{
    CClock& clock = Edit(nClock);
    // The small-display choice is left alone here, unlike in CloseClock.
    if (!clock.bOpen)
        return;
    clock.bOpen = false;
    Notify(ClockChange::CityGone, nClock);
}

void ClockList::SetSmallShown(int nClock, bool bShown)
{
    CClock& clock = Edit(nClock);
    if (clock.bSmallShown == bShown)
        return;
    clock.bSmallShown = bShown;
    Notify(ClockChange::SmallShownChanged, nClock);
}

void ClockList::RenameClock(int nClock, const std::string& strAltName, bool bUseAltName)
{
    CClock& clock = Edit(nClock);
    const std::string fitted = FitChanged(strAltName, clock.strAltName, kClockAltNameBytes);
    // The comparison uses the fitted name, so a long text that is cut down to the name already
    // held counts as no change and tells nobody.
    if (clock.strAltName == fitted && clock.bUseAltName == bUseAltName)
        return;
    clock.strAltName = fitted;
    clock.bUseAltName = bUseAltName;
    Notify(ClockChange::Renamed, nClock);
}

void ClockList::SetLook(int nClock, const ClockLook& look)
{
    CClock& clock = Edit(nClock);
    ClockLook fitted = look;
    fitted.strFontFace = FitChanged(look.strFontFace, clock.look.strFontFace, kClockFontFaceBytes);
    if (clock.look == fitted)
        return;
    clock.look = std::move(fitted);
    Notify(ClockChange::LookChanged, nClock);
}

// The search runs from the end so that, if loaded records flag several clocks as base, the last
// one wins, just as the last one sets the base offset in LoadOpenClocks.
int ClockList::FindBaseClock() const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (At(i).bBase)
            return i;
    return -1;
}

int ClockList::FindOpenClock(std::string_view city) const
{
    // The first match from the end settles the answer: if that clock is closed the result is -1,
    // with no look at earlier clocks of the name.
    for (int i = Count() - 1; i >= 0; --i)
        if (At(i).strCity == city)
            return At(i).bOpen ? i : -1;
    return -1;
}

WestOffset ClockList::BaseOffset() const
{
    WestOffset offset;
    offset.nHours = static_cast<std::int8_t>(m_nBaseHours);
    offset.nMinutes = static_cast<std::int8_t>(m_nBaseMinutes);
    return offset;
}

void ClockList::SetForm(TimeForm form)
{
    if (form == m_form)
        return;
    m_form = form;
    Notify(ClockChange::TimeFormChanged, -1);
}

void ClockList::SetBaseClock(int nClock)
{
    const int nOld = FindBaseClock();
    // Clearing comes before setting, so choosing the clock that is already the base leaves it
    // flagged. In the reverse order it would lose its flag.
    if (nOld >= 0)
        Edit(nOld).bBase = false;
    CClock& base = Edit(nClock);
    base.bBase = true;
    m_nBaseHours = base.offset.nHours;
    m_nBaseMinutes = base.offset.nMinutes;
    Notify(ClockChange::BaseChanged, nClock);
}

// Recompute uses this directly to change many clocks and tell once; SetClockOffset adds the
// notification for a single clock. The base offset is copied even when the clock's offset did not
// change.
bool ClockList::PutOffset(int nClock, WestOffset offset)
{
    CClock& clock = Edit(nClock);
    const bool bChanged = clock.offset != offset;
    clock.offset = offset;
    if (clock.bBase) {
        m_nBaseHours = offset.nHours;
        m_nBaseMinutes = offset.nMinutes;
    }
    return bChanged;
}

void ClockList::SetClockOffset(int nClock, WestOffset offset)
{
    if (PutOffset(nClock, offset))
        Notify(ClockChange::OffsetsChanged, nClock);
}

ClockRole ClockList::RoleOf(std::string_view city) const
{
    for (const Entry& entry : m_clocks)
        if (entry.clock.strCity == city)
            return entry.clock.bBase ? ClockRole::Base : ClockRole::Other;
    return ClockRole::None;
}

// The context points at this list and must not outlive it. The base offset is copied in, so a
// context built before that offset changes keeps the old value; callers here build a fresh one for
// each computation.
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
        // Opening a dangling link also gives ENOENT. lstat looks at the link itself, so only its
        // own ENOENT proves that nothing has this name; otherwise the file is reported as failed
        // and kept.
        if (opened.ErrorNumber() == ENOENT && ::lstat(strClockPath.c_str(), &st) != 0 && errno == ENOENT) {
            // No clocks saved yet (the first clocks could not be seeded, or this folder has none):
            // an empty clock file written at the exit would stop every later start from seeding
            // them.
            m_bNoClockFile = true;
            return result;
        }
        result.bClockFileFailed = true;
        result.clockFile = opened.ErrorNumber() == ENOENT
            ? FileResult::Failure(strClockPath, "open", ENOENT, "a symbolic link to a file that does not exist")
            : std::move(opened);
        m_bKeepClockFile = true;
        return result;
    }
    // The size is checked before any record is read, and a refused file is kept at exit like an
    // unreadable one.
    if (FileResult capped = CheckFileSizeCap(clockFile, kMaxClockFileBytes); !capped) {
        result.bClockFileFailed = true;
        result.clockFile = std::move(capped);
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
    RecordList<CityRecord> read;
    if (read.read = CheckFileSizeCap(cityFile, kMaxCityFileBytes); read.read)
        read = ReadAllRecords(cityFile);
    cityFile.Close();
    if (!read.read) {
        // Clocks whose cities stood past the failed read would be dropped as gone.
        result.bCityFileFailed = true;
        result.cityFile = std::move(read.read);
        m_bKeepClockFile = true;
        return result;
    }
    // The map's keys are views into these records and each Stored points at one, so the vector
    // must stay unmoved and unchanged until the loading is done.
    const std::vector<CityRecord> cities = std::move(read.records);
    std::unordered_map<std::string_view, std::size_t> byName;
    byName.reserve(cities.size());
    for (std::size_t i = 0; i < cities.size(); ++i)
        byName.emplace(CityNameView(cities[i]), i);  // the first record of a name wins

    struct Stored {
        Entry entry;
        const CityRecord* pCity;
    };
    // Matches are collected first and appended later. If no city is recognised, the function can
    // return before a clock joins the list or a listener hears of one.
    std::vector<Stored> found;
    std::int64_t nStored = 0;
    ClockRecord rec = MakeEmptyClockRecord();
    for (std::int64_t i = 0;; ++i) {
        RecordRead got = clockFile.ReadAt(i, rec);
        if (got.AtEnd())
            break;
        if (got.Failed()) {
            result.bClockFileCut = true;
            result.clockFile = got.Failure();
            m_bKeepClockFile = true;
            break;
        }
        // The first record's stored offset is the starting base offset. It remains if no matched
        // clock is flagged as base, for instance when the base clock's city is gone; otherwise the
        // newly computed offset replaces it below.
        if (i == 0) {
            const WestOffset first = DecodeClockRecord(rec).offset;
            m_nBaseHours = first.nHours;
            m_nBaseMinutes = first.nMinutes;
        }
        ++nStored;
        CClock clock = DecodeClockRecord(rec);
        const auto it = byName.find(clock.strCity);
        if (it == byName.end()) {
            ++result.nDropped;
            result.droppedClocks.push_back(ClockTitle(clock));
            // The raw record is kept, not the decoded clock, so saving can write back its exact
            // bytes.
            m_unresolved.push_back(rec);
            continue;
        }
        found.push_back(Stored{Entry{std::move(clock), rec}, &cities[it->second]});
    }
    // The count separates an empty clock file, which is a valid load of no clocks, from one whose
    // records all failed to match. Three stored clocks with no match stop here; three with one
    // match load that one and report two dropped.
    if (nStored > 0 && found.empty()) {
        // A city file that knows none of the saved cities is far likelier damaged (empty,
        // truncated, another file) than emptied by hand: the saved clocks are not given up.
        result.bCityFileUnusable = true;
        result.nDropped = 0;
        result.droppedClocks.clear();
        m_unresolved.clear();
        m_nBaseHours = 0;
        m_nBaseMinutes = 0;
        m_bKeepClockFile = true;
        return result;
    }

    for (Stored& stored : found) {
        CClock& clock = stored.entry.clock;
        // Not in the list yet: the rule is judged against the wall clock.
        TimeContext ctx;
        ctx.now = now;
        clock.offset = ComputeClockOffset(*stored.pCity, ctx);
        // The base offset is set before the append, so listeners and onOpen already see the new
        // value when the base clock arrives.
        if (clock.bBase) {
            m_nBaseHours = clock.offset.nHours;
            m_nBaseMinutes = clock.offset.nMinutes;
        }
        // A stored clock is an open clock: it gets a window, and a clock with a window that
        // isn't marked open would be lost at the next exit.
        clock.bOpen = true;
        clock.bSmallShown = true;
        const int nClock = AppendEntry(std::move(stored.entry));
        ++result.nOpened;
        if (onOpen)
            onOpen(nClock);
    }
    // Clocks appended before the base clock were announced under an earlier base offset, so the
    // change is told once all are in. The index is -1 when no loaded clock is flagged.
    if (!found.empty())
        Notify(ClockChange::BaseChanged, FindBaseClock());
    return result;
}

std::string ClockList::OpenClocksImage() const
{
    std::string image;
    int nBase = -1;
    for (int i = 0; i < Count(); ++i) {
        if (At(i).bBase) {
            nBase = i;
            break;
        }
    }
    auto put = [&image](const Entry& entry) {
        const ClockRecord rec = EncodeClockRecord(entry.clock, entry.stored);
        image.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    };
    // This clock is written whether or not it is open, and being first it supplies the starting
    // base offset at the next load.
    if (nBase >= 0)
        put(m_clocks[static_cast<std::size_t>(nBase)]);
    for (int i = 0; i < Count(); ++i)
        if (i != nBase && At(i).bOpen)
            put(m_clocks[static_cast<std::size_t>(i)]);
    // Each record is a copy, so clearing the base flag below alters the image but not the kept
    // record, and a later save starts again from the original bytes.
    for (ClockRecord rec : m_unresolved) {
        const CClock kept = DecodeClockRecord(rec);
        // The city came back and has a clock of its own now: two open clocks of one city can't be.
        if (FindOpenClock(kept.strCity) >= 0)
            continue;
        // The next start takes the last clock flagged as base: the list's own must stay it.
        if (nBase >= 0 && kept.bBase)
            rec.bBase = 0;
        image.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    return image;
}

ClockList::SaveResult ClockList::SaveOpenClocks(const std::string& strClockPath) const
{
    SaveResult result;
    const std::string image = OpenClocksImage();
    // An empty image is held back only if the start found no file. If a file was loaded and
    // nothing remains to save, an empty one is written, and the next start reads it as a list
    // without clocks.
    if (m_bKeepClockFile || (m_bNoClockFile && image.empty())) {
        result.status = SaveResult::Status::Kept;
        return result;
    }
    // This check has to come first because a rename depends on permissions of the folder, not of
    // the target, and would replace a read-only file.
    result.written = CheckOwnerMayWrite(strClockPath);
    if (result.written)
        result.written = WriteFileAtomically(strClockPath, image);
    if (!result.written)
        result.status = SaveResult::Status::Failed;
    return result;
}

// The record that find returns is used before the next call, so find may reuse its storage. Closed
// clocks are recomputed too, and a null result leaves a clock's offset alone.
void ClockList::Recompute(CLocalTime now, const std::function<const CityRecord*(std::string_view)>& find)
{
    const int nCount = Count();
    bool bChanged = false;
    for (int i = 0; i < nCount; ++i) {
        const CityRecord* pCity = find(At(i).strCity);
        if (!pCity)
            continue;
        // PutOffset stands left of the || so that it runs for every clock found; on the right it
        // would be skipped after the first change. The context is rebuilt each time: if base clock
        // 0 moves from 5 to 4 hours, clock 1 is computed with 4.
        bChanged = PutOffset(i, ComputeClockOffset(*pCity, Context(now))) || bChanged;
    }
    // Told once: every clock repaints once, however many offsets moved.
    if (bChanged)
        Notify(ClockChange::OffsetsChanged, -1);
}

bool ClockList::RecomputeClockOffsets(CLocalTime now, const std::string& strCityPath)
{
    RecordFile cityFile;
    if (!cityFile.Open(strCityPath, RecordFile::Mode::Read))
        return false;
    // It lives outside the lambda because the returned pointer refers to its record, which the
    // next lookup overwrites.
    CityLookup lookup;
    bool bRead = true;
    Recompute(now, [&](std::string_view city) -> const CityRecord* {
        lookup = FindCityRecordIn(cityFile, city);
        // One failed scan makes the final result false, but the loop goes on, so other clocks may
        // still have received new offsets.
        bRead = bRead && !lookup.FileFailed();
        return lookup.Found() ? &lookup.record : nullptr;
    });
    return bRead;
}

void ClockList::RecomputeClockOffsets(CLocalTime now, const std::vector<CityRecord>& cities)
{
    Recompute(now, [&](std::string_view city) -> const CityRecord* {
        // The first record of a name wins, as in a lookup by file.
        for (const CityRecord& rec : cities)
            if (CityNameView(rec) == city)
                return &rec;
        return nullptr;
    });
}

void ClockList::FollowCityChange(const CityChange& change, CLocalTime now)
{
    switch (change.kind) {
    case CityChange::Kind::Changed:
    case CityChange::Kind::Renamed:
        // Only the latest clock of a city can be open: that one takes the new offsets.
        for (int i = Count() - 1; i >= 0; --i) {
            // If Bombay becomes Mumbai, a clock named Mumbai is updated and one still named Bombay
            // is not matched.
            if (At(i).strCity == change.strNewName) {
                SetClockOffset(i, ComputeClockOffset(change.city, Context(now)));
                return;
            }
        }
        return;
    case CityChange::Kind::Removed:
        // All clocks of the name are visited, but MarkCityGone returns at once for those not open,
        // so only open ones are announced.
        for (int i = 0; i < Count(); ++i)
            if (At(i).strCity == change.strOldName)
                MarkCityGone(i);
        return;
    case CityChange::Kind::Added: return;
    }
}
