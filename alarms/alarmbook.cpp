/*
 * Edits an open alarm file record by record and tells the listeners what changed. Reads pass
 * through NoteRead, which keeps the first failure; from then on Rewrite, Append and Delete return
 * RefusedWrite before touching the file, until Open starts afresh. A write encodes the value over
 * the bytes it was read from and sends its notice only after the file has taken the change.
 * ReadAlarms stands apart: it uses a file of its own and touches no book.
 */
#include "alarms/alarmbook.h"

#include <algorithm>
#include <utility>

#include "timemodel/recordfile.h"

namespace {

// Every alarm of an open file, decoded into one value whose strings keep their room.
FileResult VisitAlarms(const AlarmFile& file, const AlarmVisitor& onAlarm)
{
    // One value serves every record, so a visitor that wants to keep an alarm must copy it.
    CAlarm alarm;
    std::int64_t nIndex = 0;
    return ForEachRecordRun(file, [&](const AlarmRecord* pRecords, std::size_t nRecords) {
        // Without a visitor the file is still read to its end, because the read itself shows
        // whether the whole file is readable.
        if (!onAlarm) {
            nIndex += static_cast<std::int64_t>(nRecords);
            return;
        }
        for (std::size_t i = 0; i < nRecords; ++i) {
            DecodeAlarmRecord(pRecords[i], alarm);
            onAlarm(nIndex++, alarm);
        }
    });
}

}  // namespace

StoredAlarm::StoredAlarm() : StoredAlarm(MakeInitialAlarmRecord()) {}

StoredAlarm::StoredAlarm(const AlarmRecord& rec) : m_record(rec), m_alarm(DecodeAlarmRecord(rec)) {}

AlarmFileRead ReadAlarms(const std::string& strPath, const AlarmVisitor& onAlarm)
{
    AlarmFileRead result;
    AlarmFile file;
    result.opened = file.Open(strPath, RecordFile::Mode::Read);
    // When the opening fails, read stays a success, so opened has to be checked first.
    if (result.opened)
        result.read = VisitAlarms(file, onAlarm);
    return result;
}

int AlarmBook::AddListener(Listener listener)
{
    return m_listeners.Add(std::move(listener));
}

void AlarmBook::RemoveListener(int nId)
{
    m_listeners.Remove(nId);
}

void AlarmBook::Notify(const AlarmChange& change)
{
    m_listeners.Tell(change);
}

AlarmFileRead AlarmBook::Open(const std::string& strPath, const AlarmVisitor& onAlarm)
{
    // Only here is a failed read forgotten; Close keeps it, so a refusing book becomes writable
    // again only by being opened anew.
    m_readFailure = FileResult();
    AlarmFileRead result;
    result.opened = m_file.Open(strPath, RecordFile::Mode::ReadWriteCreate);
    if (!result.opened)
        return result;
    result.read = ForEachAlarm(onAlarm);
    return result;
}

void AlarmBook::Close()
{
    m_file.Close();
}

FileResult AlarmBook::Flush()
{
    return m_file.Flush();
}

void AlarmBook::NoteRead(const FileResult& read)
{
    if (!read && m_readFailure)
        m_readFailure = read;
}

// Call it only once m_readFailure holds a failure, since number and reason are taken from there.
// Rewrite and Delete also get here right after a failed ReadAt of their own, which has just noted
// one.
FileResult AlarmBook::RefusedWrite(const char* pOperation) const
{
    return FileResult::Failure(m_file.Path(), pOperation, m_readFailure.ErrorNumber(),
                               "the file could not be read whole (" + m_readFailure.Reason() +
                                   "), so nothing is written over it");
}

// Reaching the end is no failure: it isn't noted and leaves the book writable.
AlarmRead AlarmBook::ReadAt(std::int64_t nIndex)
{
    AlarmRecord rec;
    const RecordRead read = ReadAlarmAt(m_file, nIndex, rec);
    if (read.Failed()) {
        NoteRead(read.Failure());
        return AlarmRead::Failure(read.Failure());
    }
    if (read.AtEnd())
        return AlarmRead::End();
    return AlarmRead::Alarm(StoredAlarm(rec));
}

FileResult AlarmBook::ForEachAlarm(const AlarmVisitor& onAlarm)
{
    FileResult read = VisitAlarms(m_file, onAlarm);
    NoteRead(read);
    return read;
}

AlarmFind AlarmBook::FindByEvent(std::string_view name)
{
    AlarmLookup lookup = FindAlarmByEvent(m_file, name);
    NoteRead(lookup.read);
    AlarmFind result;
    result.read = std::move(lookup.read);
    if (lookup.found)
        result.found.emplace(lookup.found->nIndex, StoredAlarm(lookup.found->record));
    return result;
}

AlarmWrite AlarmBook::Rewrite(std::int64_t nIndex, const CAlarm& alarm, const StoredAlarm& readAs)
{
    AlarmWrite result;
    if (!m_readFailure) {
        result.written = RefusedWrite("write");
        return result;
    }
    // What the file holds there now tells the listeners which entry goes.
    const AlarmRead former = ReadAt(nIndex);
    if (former.Failed()) {
        result.written = RefusedWrite("write");
        return result;
    }
    if (former.AtEnd()) {
        result.written = FileResult::Failure(m_file.Path(), "write", 0, "no alarm " + std::to_string(nIndex));
        return result;
    }
    // Encoded over readAs, not over former, which serves only the checks and the notice.
    const AlarmRecord rec = EncodeAlarmRecord(alarm, readAs.m_record);
    result.written = RewriteAlarmAt(m_file, nIndex, rec);
    if (!result.written)
        return result;
    result.nIndex = nIndex;
    result.stored = StoredAlarm(rec);
    AlarmChange change;
    change.kind = AlarmChange::Kind::Rewritten;
    change.nIndex = nIndex;
    change.strEvent = result.stored.Value().strEvent;
    change.strFormerEvent = former.Value().Value().strEvent;
    Notify(change);
    return result;
}

AlarmWrite AlarmBook::Append(const CAlarm& alarm, const StoredAlarm& basis)
{
    AlarmWrite result;
    if (!m_readFailure) {
        result.written = RefusedWrite("append");
        return result;
    }
    const AlarmRecord rec = EncodeAlarmRecord(alarm, basis.m_record);
    const std::int64_t nIndex = AppendAlarm(m_file, rec);
    if (nIndex < 0) {
        // A negative index must reach the caller as a failure even when the file recorded none, or
        // written would read as success.
        result.written = m_file.LastFailure();
        if (result.written)
            result.written = FileResult::Failure(m_file.Path(), "append", 0, "the alarm was not added");
        return result;
    }
    result.nIndex = nIndex;
    result.stored = StoredAlarm(rec);
    AlarmChange change;
    change.kind = AlarmChange::Kind::Added;
    change.nIndex = nIndex;
    change.strEvent = result.stored.Value().strEvent;
    Notify(change);
    return result;
}

AlarmRemoval AlarmBook::Delete(std::int64_t nIndex)
{
    AlarmRemoval result;
    if (!m_readFailure) {
        result.written = RefusedWrite("delete");
        return result;
    }
    const std::int64_t nLast = Count() - 1;
    // Both alarms are read before the deletion, because their names go into the notice and the
    // deleted one can't be read afterwards. When the last alarm itself is deleted, one read serves
    // for both.
    const AlarmRead deleted = ReadAt(nIndex);
    const AlarmRead last = nIndex != nLast ? ReadAt(nLast) : deleted;
    if (deleted.Failed() || last.Failed()) {
        result.written = RefusedWrite("delete");
        return result;
    }
    if (!deleted.Got()) {
        result.written = FileResult::Failure(m_file.Path(), "delete", 0, "no alarm " + std::to_string(nIndex));
        return result;
    }
    AlarmDeletion deletion = DeleteAlarmAt(m_file, nIndex);
    if (!deletion.bDeleted) {
        // The deletion reads the file whole before it writes anything.
        if (deletion.failure.Operation() == "read")
            NoteRead(deletion.failure);
        result.written = std::move(deletion.failure);
        return result;
    }
    result.bMoved = deletion.bMoved;
    // A failed reopening doesn't undo the deletion, so the listeners are still told below.
    result.reopened = std::move(deletion.reopened);
    AlarmChange change;
    change.kind = AlarmChange::Kind::Deleted;
    change.nIndex = nIndex;
    change.strFormerEvent = deleted.Value().Value().strEvent;
    // Of five alarms, deleting index 1 gives nMovedFrom 4 and the name of the former alarm 4 in
    // strEvent; deleting index 4 leaves nMovedFrom at -1 and strEvent empty.
    if (deletion.bMoved) {
        change.nMovedFrom = nLast;
        change.strEvent = last.Value().Value().strEvent;
    }
    Notify(change);
    return result;
}
