#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "timemodel/fileresult.h"

// What a read of one record found: the record (whole), the end of the file (no record, or only a
// trailing piece shorter than a record, stands there), or a failure. A read that fails, or that
// comes back short before the file's length, is a failure and never taken for the end.
class RecordRead {
public:
    enum class Status { Record, End, Failed };

    static RecordRead Record() { return RecordRead(Status::Record, {}); }
    static RecordRead End() { return RecordRead(Status::End, {}); }
    static RecordRead Failure(FileResult failure) { return RecordRead(Status::Failed, std::move(failure)); }

    Status GetStatus() const { return m_status; }
    bool Got() const { return m_status == Status::Record; }
    bool AtEnd() const { return m_status == Status::End; }
    bool Failed() const { return m_status == Status::Failed; }
    const FileResult& Failure() const { return m_failure; }  // success unless Failed()

private:
    RecordRead(Status status, FileResult failure) : m_status(status), m_failure(std::move(failure)) {}

    Status m_status;
    FileResult m_failure;
};

// What a read of several records in a row found: how many whole records, and a failure when the
// run stopped early for another reason than the file's end.
struct RunRead {
    std::size_t nRecords = 0;
    FileResult failure;
};

// What a write that renames a new file over the old one did. written: whether the new file took
// the old one's place (a failure leaves the old file, still open). reopened: when it did, whether
// the new file could be opened again; a failure leaves the file closed, its change made all the same.
struct FileReplaced {
    FileResult written;
    FileResult reopened;
};

// One open record file: no header, record i at i × record size, a trailing piece shorter than a
// record is not a record. Reads and writes go straight to the file (no user-space buffering), so
// a writer and any number of readers in the same process can have the file open at once and the
// readers see every record the writer has written.
class RecordFile {
public:
    enum class Mode {
        Read,            // must exist
        ReadWrite,       // must exist
        ReadWriteCreate  // created empty when missing
    };

    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    ~RecordFile();

    // A failure when the file can't be opened (or is no regular file).
    FileResult Open(const std::string& strPath, Mode mode);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The last failure of an operation on this file (success when none failed since the open).
    const FileResult& LastFailure() const { return m_failure; }
    const std::string& Path() const { return m_strPath; }

    // Whole records in the file (length ÷ record size, rounded down); -1 on a failure.
    std::int64_t Count(std::size_t nRecordSize) const;
    // The record at nIndex, the end of the file, or the read's failure (a file that is not open
    // reads as empty).
    RecordRead ReadAt(std::int64_t nIndex, void* pRecord, std::size_t nRecordSize) const;
    // Reads up to nCount whole records from nFirst on in one go; says how many were whole, and
    // why it stopped early when that was not the end of the file.
    RunRead ReadRun(std::int64_t nFirst, std::size_t nCount, void* pRecords, std::size_t nRecordSize) const;
    FileResult WriteAt(std::int64_t nIndex, const void* pRecord, std::size_t nRecordSize);
    // Writes after the last whole record (over a trailing piece, if any); returns the new
    // record's index, -1 on a failure (LastFailure() says why). Once the record is written whole
    // it is in the file and its index is returned.
    std::int64_t Append(const void* pRecord, std::size_t nRecordSize);
    // Moves the last record into the freed place and shortens the file by one record. The new
    // file is written whole beside the old one and renamed over it, so the old file or the new
    // one is there whatever happens; the file is open again, on the new file, afterwards (see
    // FileReplaced for a failed reopen).
    FileReplaced DeleteAt(std::int64_t nIndex, std::size_t nRecordSize);
    // The whole file as it stands, a trailing piece included; a failure when it could not be read
    // whole.
    FileResult ReadImage(std::string& image) const;
    // Replaces the file by image, whole (a temporary file renamed over it, links and permission
    // bits kept; a link only to a file of the user's in the folder, see WriteFileAtomically), and
    // opens the new file in the same mode. A failed write leaves the old file, still open.
    FileReplaced ReplaceWhole(std::string_view image);
    FileResult Flush();

private:
    // Keeps errno's failure of the operation as the last failure and returns it.
    FileResult Fail(const char* pOperation);
    FileResult Fail(const char* pOperation, int nErrno, std::string strReason);
    // The failure of a read that ended at nAt: errno's when the system failed it, or a short
    // read when the file is longer than that (a trailing piece is no failure).
    FileResult ReadFailure(int nErrno, std::int64_t nAt, std::size_t nRecordSize) const;

    int m_fd = -1;
    Mode m_mode = Mode::Read;
    std::string m_strPath;
    FileResult m_failure;
};

// What stands at a path that a regular file was expected at, for messages: "a folder",
// "a named pipe", ... ; empty for a regular file or when nothing is there.
std::string DescribeFileKind(unsigned int nMode);

// A failure when the open file is longer than nMaxBytes (its reason "larger than N bytes"), as a
// read that failed: a file read whole is held whole, so a huge one is refused before it is read.
// A failed fstat is a failure too.
FileResult CheckFileSizeCap(const RecordFile& file, std::uint64_t nMaxBytes);

// Typed access to a file of one record type.
template <class Record>
class TypedRecordFile : public RecordFile {
public:
    std::int64_t Count() const { return RecordFile::Count(sizeof(Record)); }
    RecordRead ReadAt(std::int64_t nIndex, Record& rec) const { return RecordFile::ReadAt(nIndex, &rec, sizeof rec); }
    FileResult WriteAt(std::int64_t nIndex, const Record& rec) { return RecordFile::WriteAt(nIndex, &rec, sizeof rec); }
    std::int64_t Append(const Record& rec) { return RecordFile::Append(&rec, sizeof rec); }
    FileReplaced DeleteAt(std::int64_t nIndex) { return RecordFile::DeleteAt(nIndex, sizeof(Record)); }
};

// Result of reading a whole record file in one pass.
template <class Record>
struct RecordList {
    // A failure: the file could not be opened (no records), or not read whole (records holds
    // the whole records before the failure). Nothing may be written over such a file from it.
    FileResult read;
    std::vector<Record> records;  // every whole record read, in file order
};

// Hands every whole record of an open file, in file order, to onRun(const Record*, count) in runs
// of up to nRun records: a long file is read in a few large reads without being held whole.
// Returns the failure of a read that stopped before the file's end (the records before it have
// been handed on).
template <class Record, class OnRun>
FileResult ForEachRecordRun(const TypedRecordFile<Record>& file, OnRun&& onRun, std::size_t nRun = 512)
{
    std::vector<Record> run(nRun);
    for (std::int64_t nFirst = 0;; nFirst += static_cast<std::int64_t>(nRun)) {
        RunRead got = file.ReadRun(nFirst, nRun, run.data(), sizeof(Record));
        if (got.nRecords > 0)
            onRun(static_cast<const Record*>(run.data()), got.nRecords);
        if (!got.failure)
            return std::move(got.failure);
        if (got.nRecords < nRun)
            return {};
    }
}

// Every whole record of an open file, in file order.
template <class Record>
RecordList<Record> ReadAllRecords(const TypedRecordFile<Record>& file)
{
    RecordList<Record> result;
    const std::int64_t nCount = file.Count();
    if (nCount > 0)
        result.records.reserve(static_cast<std::size_t>(nCount));
    result.read = ForEachRecordRun(file, [&result](const Record* pRecords, std::size_t n) {
        result.records.insert(result.records.end(), pRecords, pRecords + n);
    });
    return result;
}

// Every whole record of the file at strPath, opened for reading and closed again.
template <class Record>
RecordList<Record> ReadAllRecords(const std::string& strPath)
{
    TypedRecordFile<Record> file;
    if (FileResult opened = file.Open(strPath, RecordFile::Mode::Read); !opened) {
        RecordList<Record> result;
        result.read = std::move(opened);
        return result;
    }
    return ReadAllRecords(file);
}
