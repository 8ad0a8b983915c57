#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "timemodel/citydb.h"
#include "timemodel/fileresult.h"
#include "timemodel/listeners.h"
#include "timemodel/localtime.h"
#include "timemodel/recordfile.h"

// What changed in the city database, for its listeners.
struct CityChange {
    enum class Kind { Changed, Added, Removed, Renamed };
    Kind kind = Kind::Changed;
    std::int64_t nIndex = -1;  // of the city in the file; for Removed, where it stood
    std::string strOldName;    // before the change (Changed, Renamed, Removed)
    std::string strNewName;    // after it (Changed, Renamed, Added)
    CityInfo city;             // as it stands now; for Removed, as it was
};

// A read of one city: the city, the end of the database, or the failure that stopped the reading
// of the file before it.
struct CityRead {
    RecordRead read = RecordRead::End();
    CityInfo city;
};

// cityinfo.dat as its editor holds it: the file open for reading and writing, its cities read
// once when it is opened, and every change made through the operations below, which write the
// file at once (a city in its place, a new one at the end, a deleted one replaced by the last)
// and then tell the listeners. When the file could not be read whole, every write is refused
// with the failure of that read: the cities past it would be lost or overwritten.
class CityDatabase {
public:
    using Listener = std::function<void(const CityChange& change)>;

    explicit CityDatabase(std::string strPath);
    CityDatabase(const CityDatabase&) = delete;
    CityDatabase& operator=(const CityDatabase&) = delete;

    // Opens the file for reading and writing, or for reading alone when that is all it allows,
    // and reads its cities. A missing file is no failure: the first Add makes it.
    void Open();
    void Close();

    const std::string& Path() const { return m_strPath; }
    // The file is not there; Add makes it.
    bool Missing() const { return m_bCreateOnAdd; }
    // Why the file can't be written (success when it can, or when Add will make it).
    const FileResult& OpenFailure() const { return m_openFailure; }
    // The failure that stopped the reading of the file (success when it was read whole, or could
    // not be opened at all: OpenFailure then).
    const FileResult& ReadFailure() const { return m_readFailure; }
    // Nothing can be read: the file is there but could not be opened.
    bool Unreadable() const { return !m_bOpened && !m_bCreateOnAdd; }

    int AddListener(Listener listener);
    void RemoveListener(int nId);

    // The cities read.
    std::int64_t Count() const { return static_cast<std::int64_t>(m_records.size()); }
    // The city at nIndex; past the cities read, the end, or the read failure when reading stopped
    // early.
    CityRead Read(std::int64_t nIndex) const;
    // The first city, in file order, whose name equals name byte for byte; -1 when none of the
    // cities read has it.
    std::int64_t IndexOf(std::string_view name) const;

    // Writes the city over the one at nIndex.
    FileResult Modify(std::int64_t nIndex, const CityInfo& city);
    struct Added {
        FileResult written;
        std::int64_t nIndex = -1;  // of the new city, -1 on a failure
    };
    Added Add(const CityInfo& city);
    // The last city moves into the freed place. When the file could not be opened again after
    // the deletion (reopened), the city is gone all the same and every later write is refused.
    FileReplaced Delete(std::int64_t nIndex);

private:
    // The failure a write meets before it starts, or success.
    FileResult WriteRefusal() const;
    void Notify(const CityChange& change);

    std::string m_strPath;
    CityFile m_file;
    std::vector<CityRecord> m_records;  // the file's whole records as read or written
    bool m_bOpened = false;
    bool m_bWritable = false;
    bool m_bCreateOnAdd = false;
    FileResult m_openFailure;
    FileResult m_readFailure;
    ListenerList<const CityChange&> m_listeners;
};

// The whole database read once, for the windows that only look: the cities in file order, and
// the failure when the file could not be opened or read whole (the cities before it are there).
// Nothing may be written over the file from a result that failed.
struct CitiesRead {
    FileResult read;
    std::vector<CityInfo> cities;
};
CitiesRead ReadCities(const std::string& strPath);

// The offset of a city now, as ComputeClockOffset gives it for its record.
WestOffset ComputeClockOffset(const CityInfo& city, const TimeContext& ctx);
