/*
 * Keeps an in-memory copy of the city file's records in step with the file: reads are answered
 * from memory, while each change goes to disk first. Modify, Add and Delete share one order: ask
 * WriteRefusal, write the file, update m_records, then Notify. So a listener that reads back meets
 * the new state, and a failed write leaves the records in memory as they were. Open sets the flags
 * and failures that WriteRefusal judges by, and Close resets them. ReadCities and
 * ComputeClockOffset need no open database.
 */
#include "timemodel/citydatabase.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "timemodel/writeall.h"

CityDatabase::CityDatabase(std::string strPath) : m_strPath(std::move(strPath)) {}

void CityDatabase::Open()
{
    // Starting from Close makes a repeated Open a reload: old records, flags and failures go,
    // while the listeners stay registered.
    Close();
    m_openFailure = m_file.Open(m_strPath, RecordFile::Mode::ReadWrite);
    m_bWritable = m_openFailure.Ok();
    // Only ENOENT lets Add create the file. Any other failure leads to a second try for reading
    // alone, and m_openFailure goes on holding the reason that writing failed.
    m_bCreateOnAdd = !m_bWritable && m_openFailure.ErrorNumber() == ENOENT;
    if (!m_bWritable && !m_bCreateOnAdd)
        m_bOpened = m_file.Open(m_strPath, RecordFile::Mode::Read).Ok();
    else
        m_bOpened = m_bWritable;
    if (!m_bOpened)
        return;
    // Checked before any record is loaded. A file that fails here counts as opened but has no
    // cities, and m_readFailure then blocks the writes.
    if (m_readFailure = CheckFileSizeCap(m_file, kMaxCityFileBytes); !m_readFailure)
        return;
    RecordList<CityRecord> read = ReadAllRecords(m_file);
    m_records = std::move(read.records);
    m_readFailure = std::move(read.read);
}

void CityDatabase::Close()
{
    if (m_file.IsOpen())
        m_file.Flush();
    m_file.Close();
    m_records.clear();
    m_bOpened = m_bWritable = m_bCreateOnAdd = false;
    m_openFailure = {};
    m_readFailure = {};
}

int CityDatabase::AddListener(Listener listener)
{
    return m_listeners.Add(std::move(listener));
}

void CityDatabase::RemoveListener(int nId)
{
    m_listeners.Remove(nId);
}

void CityDatabase::Notify(const CityChange& change)
{
    m_listeners.Tell(change);
}

CityRead CityDatabase::Read(std::int64_t nIndex) const
{
    // The result starts as the end of the database, which is also the answer to a negative index.
    CityRead result;
    if (nIndex >= 0 && nIndex < Count()) {
        result.read = RecordRead::Record();
        result.city = DecodeCityRecord(m_records[static_cast<std::size_t>(nIndex)]);
    } else if (nIndex >= Count() && !m_readFailure) {
        result.read = RecordRead::Failure(m_readFailure);
    }
    return result;
}

std::int64_t CityDatabase::IndexOf(std::string_view name) const
{
    const auto it = std::find_if(m_records.begin(), m_records.end(),
                                 [name](const CityRecord& rec) { return CityNameView(rec) == name; });
    return it == m_records.end() ? -1 : it - m_records.begin();
}

FileResult CityDatabase::WriteRefusal() const
{
    // The read failure is asked first because a file can be writable and still not have been read
    // whole. A missing file passes, so that Add can make it; Modify and Delete then stop at their
    // index checks, as Count() is 0.
    if (!m_readFailure)
        return m_readFailure;
    if (!m_bWritable && !m_bCreateOnAdd)
        return m_openFailure;
    return {};
}

FileResult CityDatabase::Modify(std::int64_t nIndex, const CityInfo& city)
{
    if (FileResult refused = WriteRefusal(); !refused)
        return refused;
    if (nIndex < 0 || nIndex >= Count())
        return FileResult::Failure(m_strPath, "write", 0, "there is no such city");
    const CityRecord rec = EncodeCityRecord(city);
    if (FileResult written = m_file.WriteAt(nIndex, rec); !written)
        return written;
    // A reference into m_records: the old name has to be copied out before rec is assigned to it,
    // or a rename would be reported as Changed.
    CityRecord& stored = m_records[static_cast<std::size_t>(nIndex)];
    CityChange change;
    change.nIndex = nIndex;
    change.strOldName = CityName(stored);
    change.strNewName = CityName(rec);
    change.kind = change.strOldName == change.strNewName ? CityChange::Kind::Changed : CityChange::Kind::Renamed;
    stored = rec;
    // Decoded from the record instead of copied from the argument, so listeners get the values as
    // the file holds them.
    change.city = DecodeCityRecord(rec);
    Notify(change);
    return {};
}

CityDatabase::Added CityDatabase::Add(const CityInfo& city)
{
    Added result;
    if (result.written = WriteRefusal(); !result.written)
        return result;
    const CityRecord rec = EncodeCityRecord(city);
    if (m_bCreateOnAdd) {
        // The file appears with its first city or not at all: no empty database is left behind.
        bool bWritten = false;
        FileResult made =
            WriteNewFile(m_strPath, std::string_view(reinterpret_cast<const char*>(&rec), sizeof rec), bWritten);
        // Success without a write is turned into EEXIST: a file that has appeared since Open must
        // not be taken for the one made here.
        if (!made || !bWritten) {
            result.written = made ? FileResult::Failure(m_strPath, "create", EEXIST) : std::move(made);
            return result;
        }
        m_bCreateOnAdd = false;
        m_openFailure = m_file.Open(m_strPath, RecordFile::Mode::ReadWrite);
        m_bWritable = m_openFailure.Ok();
        // The city is on disk by now, so trouble with reopening doesn't fail this Add;
        // m_openFailure refuses the later writes instead.
        m_bOpened = m_bWritable || m_file.Open(m_strPath, RecordFile::Mode::Read).Ok();
        result.nIndex = 0;
    } else {
        result.nIndex = m_file.Append(rec);
        if (result.nIndex < 0) {
            result.written = m_file.LastFailure();
            return result;
        }
    }
    // Append writes over a trailing piece: the new city stands right after the whole ones.
    m_records.resize(static_cast<std::size_t>(result.nIndex));
    m_records.push_back(rec);
    CityChange change;
    change.kind = CityChange::Kind::Added;
    change.nIndex = result.nIndex;
    change.strNewName = CityName(rec);
    change.city = DecodeCityRecord(rec);
    Notify(change);
    return result;
}

FileReplaced CityDatabase::Delete(std::int64_t nIndex)
{
    if (FileResult refused = WriteRefusal(); !refused)
        return {refused, {}};
    if (nIndex < 0 || nIndex >= Count())
        return {FileResult::Failure(m_strPath, "delete", 0, "there is no such city"), {}};
    FileReplaced deleted = m_file.DeleteAt(nIndex);
    if (!deleted.written)
        return deleted;
    if (!deleted.reopened) {
        m_bWritable = false;
        m_openFailure = deleted.reopened;
    }
    const auto nAt = static_cast<std::size_t>(nIndex);
    CityChange change;
    change.kind = CityChange::Kind::Removed;
    change.nIndex = nIndex;
    change.strOldName = CityName(m_records[nAt]);
    change.city = DecodeCityRecord(m_records[nAt]);
    // Repeats in memory what the deletion did in the file. With four cities, deleting index 1
    // moves the one at 3 to 1 and leaves three; deleting the last assigns it to itself and drops
    // it. The change must be filled in before this.
    m_records[nAt] = m_records.back();
    m_records.pop_back();
    Notify(change);
    return deleted;
}

CitiesRead ReadCities(const std::string& strPath)
{
    CitiesRead result;
    RecordList<CityRecord> read = ReadCityRecords(strPath);
    result.read = std::move(read.read);
    result.cities.reserve(read.records.size());
    for (const CityRecord& rec : read.records)
        result.cities.push_back(DecodeCityRecord(rec));
    return result;
}

WestOffset ComputeClockOffset(const CityInfo& city, const TimeContext& ctx)
{
    // Going through a record makes unsaved edits in city count, in the form the file would hold
    // them.
    return ComputeClockOffset(EncodeCityRecord(city), ctx);
}
