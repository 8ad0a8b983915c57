#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "timemodel/citydatabase.h"
#include "timemodel/citydb.h"
#include "timemodel/clock.h"
#include "timemodel/clockrecord.h"
#include "timemodel/fileresult.h"
#include "timemodel/listeners.h"
#include "timemodel/localtime.h"
#include "timemodel/timeform.h"

// What changed in the clock list, for its listeners.
enum class ClockChange {
    Opened,             // a clock was appended
    Closed,             // a clock was closed
    CityGone,           // a clock's city left the database: closed, its window stays until closed
    BaseChanged,        // another clock is the base clock, and the base offset is its offset
    OffsetsChanged,     // the offsets of the clock, or of every clock (-1), and maybe the base offset
    Renamed,            // the alternative name or the choice of name
    LookChanged,        // font or colours
    SmallShownChanged,  // chosen for the small display, or not
    TimeFormChanged,    // every clock (-1): times of day are written on the other clock
};

// The clock list and the base offset. Clocks are only ever appended, so a clock index stays valid
// until the program ends; a closed clock stays in the list with bOpen false. A clock changes only
// through the list's operations, and each change is told to the listeners.
class ClockList final : public IClockCities {
public:
    // nClock is the clock that changed, or -1 for all of them.
    using Listener = std::function<void(ClockChange change, int nClock)>;

    struct LoadResult {
        bool bClockFileOpened = false;
        // actvclks.dat is there but can't be read (no permission, a dangling or looping link, a
        // folder or a pipe in its place): no clock is loaded and the file is kept at exit.
        bool bClockFileFailed = false;
        FileResult clockFile;
        // actvclks.dat could be opened but not read whole: the clocks before the failed read are
        // loaded, clockFile says why, and the file is kept at exit.
        bool bClockFileCut = false;
        bool bCityFileFailed = false;  // actvclks.dat exists but cityinfo.dat can't be opened or read whole
        FileResult cityFile;
        // cityinfo.dat holds none of the stored clocks' cities: taken as damaged, no clock is
        // loaded and actvclks.dat is kept at exit.
        bool bCityFileUnusable = false;
        int nOpened = 0;  // clocks loaded, each with its window
        // Stored clocks whose city is no longer in the database: not opened, but their records are
        // kept in actvclks.dat (see SaveOpenClocks), so a database mended later finds them again.
        int nDropped = 0;
        std::vector<std::string> droppedClocks;  // their titles, in file order
    };
    struct SaveResult {
        enum class Status { Saved, Kept, Failed };
        Status status = Status::Saved;
        FileResult written;  // the failure when Failed
    };

    ClockList() = default;
    ClockList(const ClockList&) = delete;
    ClockList& operator=(const ClockList&) = delete;

    // Returns an id for RemoveListener. A listener may be added or removed while the list tells.
    int AddListener(Listener listener);
    void RemoveListener(int nId);

    int Count() const { return static_cast<int>(m_clocks.size()); }
    const CClock& At(int nIndex) const { return m_clocks.at(static_cast<std::size_t>(nIndex)).clock; }

    // Appends the clock (a new clock is open, see MakeNewClock) and returns its index. Texts are
    // cut to what the open-clock file keeps: each field's whole width.
    int Append(CClock clock);
    // Closes the clock (its window goes): it is no longer saved at exit nor shown in the small
    // display.
    void CloseClock(int nClock);
    // The clock's city left the city database: the clock is no longer saved at exit; its window
    // stays.
    void MarkCityGone(int nClock);
    void SetSmallShown(int nClock, bool bShown);
    // The alternative name and whether the titles use it. A new name is cut to leave its field a
    // terminator, as is a new font face; the clock's own, whatever its length, stays whole.
    void RenameClock(int nClock, const std::string& strAltName, bool bUseAltName);
    void SetLook(int nClock, const ClockLook& look);

    // The clock with bBase found first from the end of the list, or -1.
    int FindBaseClock() const;
    // The open clock of a city (name compared byte for byte), or -1. Only the latest clock of a
    // city can be open: an earlier one of the same name is always closed.
    int FindOpenClock(std::string_view city) const;

    ClockRole RoleOf(std::string_view city) const override;
    TimeContext Context(CLocalTime now) const;

    // The base offset: the base clock's offset, which the wall clock is taken to show.
    std::int16_t BaseHours() const { return m_nBaseHours; }
    std::int16_t BaseMinutes() const { return m_nBaseMinutes; }
    WestOffset BaseOffset() const;
    // How every clock writes its time of day; the 12-hour clock unless set.
    TimeForm Form() const { return m_form; }
    void SetForm(TimeForm form);
    // Makes the clock the base clock: the previous base clock (if any) loses its flag and the
    // base offset becomes the clock's offset.
    void SetBaseClock(int nClock);
    // Gives the clock new offsets; when it is the base clock the base offset follows.
    void SetClockOffset(int nClock, WestOffset offset);
    // True when a start found actvclks.dat but could not read it whole or could not use the city
    // database: the file is then kept as it is at exit.
    bool KeepsClockFile() const { return m_bKeepClockFile; }

    // Reads actvclks.dat against cityinfo.dat: clocks in file order, each offset judged against
    // the wall clock before the clock joins the list; onOpen(index) runs after each append.
    // Every clock loaded is open. Only a missing actvclks.dat
    // means "no clocks yet"; any other failure, and a city database that knows none of the
    // stored cities, loads nothing and keeps the file as it is at exit. A read of actvclks.dat
    // that fails part way loads the clocks before it and keeps the file too.
    LoadResult LoadOpenClocks(CLocalTime now, const std::function<void(int)>& onOpen, const std::string& strClockPath,
                              const std::string& strCityPath);

    // Writes the base clock first, then every other open clock in list order, then the stored
    // records whose cities the start did not find (byte for byte, in file order; one of them
    // gives up its base flag when the list has a base clock, and one whose city has an open clock
    // again is left out), to a temporary
    // file beside the target that is then renamed over it: a failure leaves the old file as it
    // was. After a start at which the city database could not be read, the file is kept; after
    // one that found no file, no empty file is made, so that the next start can still seed the
    // first clocks. A file its owner made read-only is not replaced: Failed, saying so.
    SaveResult SaveOpenClocks(const std::string& strClockPath) const;
    // The bytes SaveOpenClocks writes: a clock loaded from the file keeps the stored bytes of
    // every field it didn't change.
    std::string OpenClocksImage() const;

    // New offsets for every clock from the city database; the base offset follows the base clock
    // at once, so later clocks use it. A clock whose city is gone keeps its offsets. False when
    // cityinfo.dat can't be opened (nothing changes then).
    bool RecomputeClockOffsets(CLocalTime now, const std::string& strCityPath);
    // The same from records already read.
    void RecomputeClockOffsets(CLocalTime now, const std::vector<CityRecord>& cities);

    // Follows a change of the city database: the latest clock of a changed city (under its new
    // name) takes the offsets the city has now; the clocks of a removed city are no longer saved
    // (their windows stay). A clock still named after a renamed city keeps its offsets.
    void FollowCityChange(const CityChange& change, CLocalTime now);

private:
    struct Entry {
        CClock clock;
        ClockRecord stored;  // as read from the file, or empty for a clock made in this run
    };

    CClock& Edit(int nIndex) { return m_clocks.at(static_cast<std::size_t>(nIndex)).clock; }
    int AppendEntry(Entry entry);
    // Sets the offsets without telling; true when they changed.
    bool PutOffset(int nClock, WestOffset offset);
    void Notify(ClockChange change, int nClock);
    void Recompute(CLocalTime now, const std::function<const CityRecord*(std::string_view)>& find);

    std::vector<ClockRecord> m_unresolved;  // stored clocks whose city the start did not find
    std::deque<Entry> m_clocks;             // a deque: a clock handed out stays where it is as others join
    ListenerList<ClockChange, int> m_listeners;
    std::int16_t m_nBaseHours = 0;
    std::int16_t m_nBaseMinutes = 0;
    bool m_bKeepClockFile = false;
    bool m_bNoClockFile = false;  // the start found no actvclks.dat
    TimeForm m_form = TimeForm::TwelveHour;
};
