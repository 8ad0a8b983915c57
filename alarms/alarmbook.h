#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "alarms/alarmfile.h"
#include "timemodel/fileresult.h"
#include "timemodel/listeners.h"

// An alarm as it was read from alarms.dat (or the initial alarm): its value, and, privately, the
// record it was read from, so that writing it back keeps the stored bytes of every field the value
// left as it was.
class StoredAlarm {
public:
    StoredAlarm();  // the initial alarm (CAlarm()) on the initial record
    const CAlarm& Value() const { return m_alarm; }

private:
    friend class AlarmBook;
    explicit StoredAlarm(const AlarmRecord& rec);

    AlarmRecord m_record;
    CAlarm m_alarm;
};

// What a read of one alarm found: the alarm, the end of the file, or a failure.
class AlarmRead {
public:
    static AlarmRead Alarm(StoredAlarm alarm) { return AlarmRead(std::move(alarm), {}, true); }
    static AlarmRead End() { return AlarmRead({}, {}, false); }
    static AlarmRead Failure(FileResult failure) { return AlarmRead({}, std::move(failure), false); }

    bool Got() const { return m_bGot; }
    bool AtEnd() const { return !m_bGot && m_failure.Ok(); }
    bool Failed() const { return !m_failure.Ok(); }
    const StoredAlarm& Value() const { return m_alarm; }  // the initial alarm unless Got()
    const FileResult& Failure() const { return m_failure; }

private:
    AlarmRead(StoredAlarm alarm, FileResult failure, bool bGot)
        : m_alarm(std::move(alarm)), m_failure(std::move(failure)), m_bGot(bGot)
    {
    }

    StoredAlarm m_alarm;
    FileResult m_failure;
    bool m_bGot;
};

// What reading a whole alarm file found.
struct AlarmFileRead {
    FileResult opened;  // a failure: the file could not be opened (nothing was read)
    FileResult read;    // a failure: opened, but not read whole; the alarms before it were read
};

// Called with every alarm of a file in file order: its index and its value (valid during the call).
using AlarmVisitor = std::function<void(std::int64_t nIndex, const CAlarm& alarm)>;

// Every alarm of the file at strPath, opened for reading and closed again. The alarms before a
// failed read are handed on.
AlarmFileRead ReadAlarms(const std::string& strPath, const AlarmVisitor& onAlarm);

// A change the book made to its file, for its listeners.
struct AlarmChange {
    enum class Kind {
        Rewritten,  // the alarm at nIndex: its event was strFormerEvent and is strEvent
        Added,      // the alarm strEvent, at nIndex (the last)
        Deleted,    // the alarm strFormerEvent at nIndex is gone; when nMovedFrom is not -1, the last
                    // alarm, strEvent, moved from there into nIndex
    };
    Kind kind = Kind::Rewritten;
    std::int64_t nIndex = -1;
    std::string strEvent;
    std::string strFormerEvent;
    std::int64_t nMovedFrom = -1;
    bool operator==(const AlarmChange&) const = default;
};

// Where a write left the alarm, or why nothing changed.
struct AlarmWrite {
    FileResult written;
    std::int64_t nIndex = -1;  // the alarm's index now
    StoredAlarm stored;        // the alarm as the file holds it now
};

struct AlarmRemoval {
    FileResult written;   // why nothing changed
    bool bMoved = false;  // the former last alarm now stands at the deleted index
    // Deleted, but the file could not be opened again: the book reads and writes nothing more.
    FileResult reopened;
};

// The first alarm of a name, none, or the failure of a read before it was found.
struct AlarmFind {
    std::optional<std::pair<std::int64_t, StoredAlarm>> found;
    FileResult read;
};

// alarms.dat opened for editing: the alarms are read from the file when asked for (a planning pass
// may read it meanwhile; nothing else writes it), and changed only through the book's operations,
// each told to the listeners: a record rewritten in place, appended, or deleted with the last record
// moved into its place. Once a read of the file failed (it could not be read whole at the opening,
// or any read later), every write is refused: nothing is written over a file that could not be read.
class AlarmBook {
public:
    using Listener = std::function<void(const AlarmChange& change)>;

    AlarmBook() = default;
    AlarmBook(const AlarmBook&) = delete;
    AlarmBook& operator=(const AlarmBook&) = delete;

    // Returns an id for RemoveListener. A listener may add or remove listeners while it is told.
    int AddListener(Listener listener);
    void RemoveListener(int nId);

    // Opens the file for reading and writing (created empty when missing) and reads it whole once,
    // handing every alarm to onAlarm.
    AlarmFileRead Open(const std::string& strPath, const AlarmVisitor& onAlarm = {});
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }
    const std::string& Path() const { return m_file.Path(); }
    FileResult Flush();

    // Whole records in the file; -1 when it is not open.
    std::int64_t Count() const { return m_file.Count(); }
    // Success, or the failed read that makes the book refuse every write.
    const FileResult& ReadFailure() const { return m_readFailure; }

    AlarmRead ReadAt(std::int64_t nIndex);
    // Every alarm in file order; the failure of a read that stopped before the end.
    FileResult ForEachAlarm(const AlarmVisitor& onAlarm);
    // The first alarm in file order whose event equals name byte for byte.
    AlarmFind FindByEvent(std::string_view name);

    // Writes alarm in place of the alarm at nIndex, which was read as readAs: the fields alarm
    // leaves as readAs holds them keep their stored bytes.
    AlarmWrite Rewrite(std::int64_t nIndex, const CAlarm& alarm, const StoredAlarm& readAs);
    // Appends alarm, made from basis (the initial alarm, or the alarm it copies): the fields alarm
    // leaves as basis holds them keep basis's stored bytes.
    AlarmWrite Append(const CAlarm& alarm, const StoredAlarm& basis = StoredAlarm());
    // Deletes the alarm at nIndex: the last alarm takes its place and the file is one record shorter.
    AlarmRemoval Delete(std::int64_t nIndex);

private:
    // Keeps a failed read: from then on every write is refused.
    void NoteRead(const FileResult& read);
    FileResult RefusedWrite(const char* pOperation) const;
    void Notify(const AlarmChange& change);

    AlarmFile m_file;
    FileResult m_readFailure;
    ListenerList<const AlarmChange&> m_listeners;
};
