// The alarm codec (AlarmRecord <-> CAlarm) and the alarm book that edits alarms.dat through it.
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "alarms/alarmbook.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/readfaults.h"
#include "tests/support/testfolder.h"
#include "timemodel/fieldtext.h"

using namespace alarmtest;

// GoogleTest finds a printer through the namespace of the printed type and does not look into an
// unnamed namespace nested there, so this one stays outside the unnamed namespace below. Without
// it a failed comparison of changes would show raw bytes.
void PrintTo(const AlarmChange& change, std::ostream* os)
{
    *os << "{kind " << static_cast<int>(change.kind) << ", index " << change.nIndex << ", \"" << change.strEvent
        << "\", former \"" << change.strFormerEvent << "\", moved from " << change.nMovedFrom << "}";
}

namespace {

// The printers of the parameter rows are declared before the first test, so that they are known
// wherever GoogleTest's templates need them. The row types live in this unnamed namespace, and so
// must their printers.
struct EditRow;
struct OperationRow;
struct FaultRow;
void PrintTo(const EditRow& row, std::ostream* os);
void PrintTo(const OperationRow& row, std::ostream* os);
void PrintTo(const FaultRow& row, std::ostream* os);

// The whole record as raw bytes, including what follows a text's terminator. Giving the length
// keeps embedded zeros, so comparing two of these strings also notices stale bytes that a
// comparison of decoded fields would miss.
std::string Bytes(const AlarmRecord& rec)
{
    return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
}

// Fills all the bytes of a record, so numbers fall outside their usual ranges and many texts have
// no terminator within their field. Callers pass a generator with a fixed seed, which makes a
// failing record come up again at the same loop index.
AlarmRecord RandomRecord(std::mt19937& rng)
{
    AlarmRecord rec;
    auto* p = reinterpret_cast<unsigned char*>(&rec);
    for (std::size_t i = 0; i < sizeof rec; ++i)
        p[i] = static_cast<unsigned char>(rng());
    return rec;
}

// A record as an older program may leave it: every text followed by stale bytes after its
// terminator, and numbers the dialog never stores (pm 5, status 2, remote 7, month 13).
AlarmRecord WornRecord(std::string_view event)
{
    AlarmRecord rec = MakeAlarm(AlarmFields{.event = event, .message = "Message", .city = "Oslo", .country = "Norway"});
    // Needs a terminator inside the field, since strlen finds the start of the stale part. For
    // "Dentist" the terminator is byte 7, so bytes 8 to 24 become the letters i to y.
    auto stale = [](char* pField, std::size_t nSize) {
        for (std::size_t i = std::strlen(pField) + 1; i < nSize; ++i)
            pField[i] = static_cast<char>('a' + i % 26);
    };
    stale(rec.szEvent, sizeof rec.szEvent);
    stale(rec.szCity, sizeof rec.szCity);
    stale(rec.szCountry, sizeof rec.szCountry);
    stale(rec.szMessage, sizeof rec.szMessage);
    // These numbers decode to ordinary values: pm 5 reads as am, status 2 as enabled and remote 7
    // as no location chosen. A codec that rebuilt the record from the decoded values alone would
    // therefore lose them, which is what makes this record useful for comparing bytes.
    rec.bPm = 5;
    rec.nStatus = 2;
    rec.bRemote = 7;
    rec.nMonth = 13;
    return rec;
}

// ---------------------------------------------------------------------------------------------
// The codec

TEST(AlarmCodec, AnUnchangedAlarmIsWrittenBackByteForByte)
{
    std::mt19937 rng(1995);
    for (int i = 0; i < 2000; ++i) {
        const AlarmRecord rec = RandomRecord(rng);
        // The second argument is the record the alarm was read from. It supplies the bytes of each
        // field whose value still equals what was decoded, and that is how bytes with no value of
        // their own, such as a pm of 5, come through a round trip.
        EXPECT_EQ(Bytes(EncodeAlarmRecord(DecodeAlarmRecord(rec), rec)), Bytes(rec)) << i;
    }
}

TEST(AlarmCodec, ValuesMeanWhatTheRecordMeans)
{
    // Whatever the bytes, the value reads them as the file's own helpers do.
    std::mt19937 rng(4711);
    for (int i = 0; i < 2000; ++i) {
        const AlarmRecord rec = RandomRecord(rng);
        const CAlarm alarm = DecodeAlarmRecord(rec);
        EXPECT_EQ(IsAlarmRemote(alarm), IsAlarmRemote(rec));
        EXPECT_EQ(alarm.bEnabled, IsAlarmEnabled(rec));
        EXPECT_EQ(AlarmHour24(alarm), AlarmHour24(rec));
        EXPECT_EQ(alarm.strEvent, AlarmEvent(rec));
        EXPECT_EQ(alarm.strMessage, AlarmMessage(rec));
        EXPECT_EQ(alarm.nMonth, rec.nMonth);
        // Negative bytes but -1 are sets of chosen days.
        if (rec.nFrequency < -1)
            EXPECT_EQ(alarm.frequency, AlarmWeekdays);
        else
            EXPECT_EQ(static_cast<int>(alarm.frequency), rec.nFrequency);
    }
    // Random bytes give bRemote a 0 or a 1 in about one record of 128, so the location is also
    // checked with chosen values. Both -1 and 7 decode to Unchosen, so the original number can be
    // restored only from the stored record.
    struct Row {
        std::int8_t bRemote;
        AlarmLocation location;
    };
    for (const Row row : {Row{0, AlarmLocation::Local}, Row{1, AlarmLocation::Remote}, Row{-1, AlarmLocation::Unchosen},
                          Row{7, AlarmLocation::Unchosen}}) {
        AlarmRecord rec = MakeInitialAlarmRecord();
        rec.bRemote = row.bRemote;
        EXPECT_EQ(DecodeAlarmRecord(rec).location, row.location) << int(row.bRemote);
    }
    // Ties three starting points together: the initial record decodes to a default CAlarm, and a
    // default CAlarm encoded over an empty record gives the initial record again. Changing a
    // default in one of them means changing the others.
    EXPECT_EQ(DecodeAlarmRecord(MakeInitialAlarmRecord()), CAlarm());
    EXPECT_EQ(Bytes(EncodeAlarmRecord(CAlarm(), MakeEmptyAlarmRecord())), Bytes(MakeInitialAlarmRecord()));
}

// One edit and the half-open byte range [nFrom, nTo) it may touch in the 296-byte record; the
// city, for example, fills bytes 25 to 50. The ranges spell out the file layout as numbers, so a
// changed layout fails here. A null pExpected marks a field that is not text.
struct EditRow {
    const char* pName;
    void (*edit)(CAlarm&);
    std::size_t nFrom, nTo;  // the bytes that may change
    const char* pExpected;   // what the field then holds, for a text
};
void PrintTo(const EditRow& row, std::ostream* os)
{
    *os << row.pName;
}

// Runs the same check once for each edit listed below, always starting from a worn record, so that
// an encoder that tidies neighbouring fields is caught.
class AlarmEditTest : public ::testing::TestWithParam<EditRow> {};

TEST_P(AlarmEditTest, OnlyTheEditedFieldChanges)
{
    const EditRow& row = GetParam();
    const AlarmRecord stored = WornRecord("Dentist");
    CAlarm alarm = DecodeAlarmRecord(stored);
    row.edit(alarm);
    const AlarmRecord rec = EncodeAlarmRecord(alarm, stored);
    const std::string before = Bytes(stored);
    const std::string after = Bytes(rec);
    // The bytes before and after the field must be equal and the field itself must differ. The
    // last check requires that a row's edit gives a value unlike the one in the worn record, or
    // the row fails although the codec is right.
    EXPECT_EQ(after.substr(0, row.nFrom), before.substr(0, row.nFrom));
    EXPECT_EQ(after.substr(row.nTo), before.substr(row.nTo));
    EXPECT_NE(after.substr(row.nFrom, row.nTo - row.nFrom), before.substr(row.nFrom, row.nTo - row.nFrom));
    const CAlarm back = DecodeAlarmRecord(rec);
    // A text is compared with the expected field content and not with the edited alarm, because a
    // text too long for its field is cut and then no longer equals what was set. Numbers and flags
    // must come back exactly.
    if (row.pExpected) {
        const std::string text(after.data() + row.nFrom, strnlen(after.data() + row.nFrom, row.nTo - row.nFrom));
        EXPECT_EQ(text, row.pExpected);
        // The rest of a changed text field is zero: no stale bytes follow a new text.
        EXPECT_GE(after.find_first_not_of('\0', row.nFrom + text.size()), row.nTo);
    } else {
        EXPECT_EQ(back, alarm);
    }
}

// The long event shows the cut: 23 letters x fill bytes 0 to 22, and the next character takes two
// bytes in UTF-8. The field of 25 has room for 24 bytes and a terminator, so half of that
// character would fit; it is dropped whole and 23 letters remain. The pm row starts from the byte
// 5, which reads as am, so choosing pm is a real change.
INSTANTIATE_TEST_SUITE_P(
    Fields, AlarmEditTest,
    ::testing::Values(EditRow{"event", [](CAlarm& a) { a.strEvent = "Doctor"; }, 0, 25, "Doctor"},
                      EditRow{"event longer than its field, cut before a character",
                              [](CAlarm& a) { a.strEvent = std::string(23, 'x') + "\u00e9t\u00e9"; }, 0, 25,
                              "xxxxxxxxxxxxxxxxxxxxxxx"},
                      EditRow{"city", [](CAlarm& a) { a.strCity = "Tokyo"; }, 25, 51, "Tokyo"},
                      EditRow{"country", [](CAlarm& a) { a.strCountry = "Japan"; }, 51, 87, "Japan"},
                      EditRow{"month", [](CAlarm& a) { a.nMonth = 11; }, 87, 88, nullptr},
                      EditRow{"day", [](CAlarm& a) { a.nDay = 31; }, 88, 89, nullptr},
                      EditRow{"hour", [](CAlarm& a) { a.nHour = 12; }, 89, 90, nullptr},
                      EditRow{"pm chosen over a byte read as am", [](CAlarm& a) { a.bPm = true; }, 90, 91, nullptr},
                      EditRow{"minute", [](CAlarm& a) { a.nMinute = 59; }, 91, 92, nullptr},
                      EditRow{"frequency", [](CAlarm& a) { a.frequency = AlarmYearly; }, 92, 93, nullptr},
                      EditRow{"advance", [](CAlarm& a) { a.nAdvance = 30; }, 93, 94, nullptr},
                      EditRow{"message", [](CAlarm& a) { a.strMessage = "Bring\r\ncake"; }, 94, 294, "Bring\r\ncake"},
                      EditRow{"disabled", [](CAlarm& a) { a.bEnabled = false; }, 294, 295, nullptr},
                      EditRow{"local", [](CAlarm& a) { a.location = AlarmLocation::Local; }, 295, 296, nullptr}),
    [](const auto& row) {
        // GoogleTest accepts only letters, digits and underscores here and wants each name once
        // per suite, so two row names must differ in more than their punctuation. The cast matters
        // because isalnum is undefined for negative char values.
        std::string name = row.param.pName;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// ---------------------------------------------------------------------------------------------
// The book

class AlarmBookTest : public ::testing::Test {
protected:
    // The folder is declared before m_path because members are initialised in order of declaration
    // and the path is taken from the folder.
    fixture::TempFolder m_dir;
    const std::string m_path = m_dir.Folder().AlarmFile();
    AlarmBook m_book;
    std::vector<AlarmChange> m_changes;

    void Write(const std::vector<AlarmRecord>& records) { WriteRecords(m_path, records); }
    std::string FileBytes() const { return fixture::FileBytes(m_path); }

    // Opens the book, keeping what it tells and the events it handed on.
    std::vector<std::string> Open()
    {
        std::vector<std::string> events;
        // The indexes handed on must count up from 0 without gaps, which is checked against the
        // number of events collected so far.
        const AlarmFileRead read = m_book.Open(m_path, [&](std::int64_t nIndex, const CAlarm& alarm) {
            EXPECT_EQ(nIndex, static_cast<std::int64_t>(events.size()));
            events.push_back(alarm.strEvent);
        });
        EXPECT_TRUE(read.opened) << read.opened.Message();
        // The listener is added after opening, so m_changes holds what later operations report.
        // Another call would add another listener and each change would then be recorded twice.
        m_book.AddListener([this](const AlarmChange& change) { m_changes.push_back(change); });
        return events;
    }

    StoredAlarm At(std::int64_t nIndex)
    {
        const AlarmRead read = m_book.ReadAt(nIndex);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed read is
        // recorded here and the test goes on.
        EXPECT_TRUE(read.Got()) << nIndex;
        return read.Value();
    }
};

TEST_F(AlarmBookTest, MissingFileIsCreatedEmpty)
{
    EXPECT_TRUE(Open().empty());
    // ReadFailure gives a result that is true when nothing has failed, so EXPECT_TRUE here means
    // that there is no read failure.
    EXPECT_TRUE(m_book.ReadFailure());
    EXPECT_EQ(FileBytes(), "");
    EXPECT_TRUE(m_book.ReadAt(0).AtEnd());
    EXPECT_FALSE(m_book.FindByEvent("").found);

    // Reading through the free function does not create the file as opening the book does: a
    // missing file is reported as ENOENT.
    const AlarmFileRead missing = ReadAlarms(m_dir.File("none.dat"), {});
    EXPECT_EQ(missing.opened.ErrorNumber(), ENOENT);
}

// One operation with the events before and after it. An empty change means that the operation must
// be refused, and the test derives from it both the expected result and the expected notices.
struct OperationRow {
    const char* pName;
    std::vector<std::string> before;
    enum { Rewrite, Append, Delete } op;
    std::int64_t nIndex;  // rewritten or deleted
    const char* pEvent;   // the event written
    std::optional<AlarmChange> change;
    std::vector<std::string> after;
};
void PrintTo(const OperationRow& row, std::ostream* os)
{
    *os << row.pName;
}

class AlarmBookOperationTest : public AlarmBookTest, public ::testing::WithParamInterface<OperationRow> {};

// Every operation changes the file as the storage pattern has it, byte for byte: a rewrite in
// place over the record as read, an addition at the end, a deletion that moves the last record
// into the freed place; the listeners hear of it once, a refused operation changes nothing.
TEST_P(AlarmBookOperationTest, ChangesTheFileAndTellsTheListeners)
{
    const OperationRow& row = GetParam();
    std::vector<AlarmRecord> records;
    for (const std::string& name : row.before)
        records.push_back(WornRecord(name));
    Write(records);
    EXPECT_EQ(Open(), row.before);

    // A model of the file, changed by hand alongside the book. It is built from worn records, so
    // the final comparison also covers the stale bytes of records that were moved or left alone.
    std::vector<AlarmRecord> expected = records;
    FileResult written;
    switch (row.op) {
    case OperationRow::Rewrite: {
        // In the row past the end this read finds no record, and its value is passed on all the
        // same, so it is Rewrite itself that has to refuse the index.
        const AlarmRead read = m_book.ReadAt(row.nIndex);
        CAlarm alarm = read.Value().Value();
        alarm.strEvent = row.pEvent;
        const AlarmWrite write = m_book.Rewrite(row.nIndex, alarm, read.Value());
        written = write.written;
        if (row.change) {
            SetFieldText(expected[static_cast<std::size_t>(row.nIndex)].szEvent, row.pEvent);
            EXPECT_EQ(write.nIndex, row.nIndex);
            EXPECT_EQ(write.stored.Value(), alarm);
        }
        break;
    }
    case OperationRow::Append: {
        CAlarm alarm;
        alarm.strEvent = row.pEvent;
        const AlarmWrite write = m_book.Append(alarm);
        written = write.written;
        // Nothing is passed as the source of an added alarm here, so its other bytes must be those
        // of the initial record.
        AlarmRecord added = MakeInitialAlarmRecord();
        SetFieldText(added.szEvent, row.pEvent);
        expected.push_back(added);
        EXPECT_EQ(write.nIndex, static_cast<std::int64_t>(records.size()));
        break;
    }
    case OperationRow::Delete: {
        const AlarmRemoval removal = m_book.Delete(row.nIndex);
        written = removal.written;
        if (row.change) {
            EXPECT_EQ(removal.bMoved, row.change->nMovedFrom >= 0);
            // The last record takes the freed place and the file shrinks by one: deleting index 0
            // of A, B, C leaves C, B. When the last one is deleted the assignment copies it onto
            // itself and only the shortening counts.
            expected[static_cast<std::size_t>(row.nIndex)] = expected.back();
            expected.pop_back();
        }
        break;
    }
    }
    EXPECT_EQ(written.Ok(), row.change.has_value()) << written.Message();
    if (!written) {
        EXPECT_EQ(written.File(), m_path);
    }
    std::string image;
    for (const AlarmRecord& rec : expected)
        image += Bytes(rec);
    // The bytes are compared first, then the listeners' notices, then the events read from disk
    // again. A refused operation runs through the same checks with the model unchanged and no
    // notice expected.
    EXPECT_EQ(FileBytes(), image);
    EXPECT_EQ(m_changes, row.change ? std::vector<AlarmChange>{*row.change} : std::vector<AlarmChange>{});
    EXPECT_EQ(EventNames(ReadAlarmRecords(m_path).records), row.after);
}

// The defaults suit an addition: no former event, and -1 for no record moved.
AlarmChange Change(AlarmChange::Kind kind, std::int64_t nIndex, std::string event, std::string former = {},
                   std::int64_t nMovedFrom = -1)
{
    return AlarmChange{kind, nIndex, std::move(event), std::move(former), nMovedFrom};
}

using Kind = AlarmChange::Kind;

// In a deletion strEvent names the alarm that now stands at the index and strFormerEvent the
// deleted one. Deleting A from A, B, C thus reports index 0, "C", "A", moved from 2, while
// deleting the last reports an empty event and -1. An nIndex of -1 goes unused in the append rows,
// but in a deletion it stands for no current alarm.
INSTANTIATE_TEST_SUITE_P(
    Operations, AlarmBookOperationTest,
    ::testing::Values(
        OperationRow{"rewrite in place",
                     {"A", "B", "C"},
                     OperationRow::Rewrite,
                     1,
                     "X",
                     Change(Kind::Rewritten, 1, "X", "B"),
                     {"A", "X", "C"}},
        OperationRow{"rewrite past the end", {"A"}, OperationRow::Rewrite, 1, "X", std::nullopt, {"A"}},
        OperationRow{"append", {"A", "B"}, OperationRow::Append, -1, "C", Change(Kind::Added, 2, "C"), {"A", "B", "C"}},
        OperationRow{"append to an empty file", {}, OperationRow::Append, -1, "A", Change(Kind::Added, 0, "A"), {"A"}},
        OperationRow{"delete the last",
                     {"A", "B", "C"},
                     OperationRow::Delete,
                     2,
                     nullptr,
                     Change(Kind::Deleted, 2, "", "C"),
                     {"A", "B"}},
        OperationRow{"delete the first, the last moves in",
                     {"A", "B", "C"},
                     OperationRow::Delete,
                     0,
                     nullptr,
                     Change(Kind::Deleted, 0, "C", "A", 2),
                     {"C", "B"}},
        OperationRow{"delete the only", {"A"}, OperationRow::Delete, 0, nullptr, Change(Kind::Deleted, 0, "", "A"), {}},
        OperationRow{"delete past the end", {"A"}, OperationRow::Delete, 1, nullptr, std::nullopt, {"A"}},
        OperationRow{
            "delete without a current alarm", {"A", "B"}, OperationRow::Delete, -1, nullptr, std::nullopt, {"A", "B"}}),
    [](const auto& row) {
        std::string name = row.param.pName;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(AlarmBookTest, UntouchedFieldsAreWrittenBackAsRead)
{
    Write({WornRecord("A"), WornRecord("B")});
    Open();
    const std::string original = FileBytes();
    for (std::int64_t i = 0; i < 2; ++i) {
        // The stored alarm goes back along with its own unchanged value, so the pm of 5 and the
        // month of 13 have to survive the rewrite.
        const StoredAlarm stored = At(i);
        ASSERT_TRUE(m_book.Rewrite(i, stored.Value(), stored).written);
    }
    EXPECT_EQ(FileBytes(), original) << "nothing changed, nothing differs";

    // An addition copied from an alarm keeps that alarm's bytes but for what was edited.
    const StoredAlarm first = At(0);
    CAlarm copy = first.Value();
    copy.strEvent = "Copy";
    // Giving the source alarm as second argument makes its record the base of the new one, stale
    // bytes included; without it the addition would start from the initial record.
    const AlarmWrite added = m_book.Append(copy, first);
    ASSERT_TRUE(added.written);
    AlarmRecord expected = WornRecord("A");
    SetFieldText(expected.szEvent, "Copy");
    EXPECT_EQ(FileBytes(), original + Bytes(expected));

    // What the alarm was read as decides what is untouched, not what the file holds meanwhile.
    const StoredAlarm second = At(1);
    CAlarm edited = second.Value();
    edited.bPm = true;
    ASSERT_TRUE(m_book.Rewrite(1, edited, second).written);
    // Byte 5 was read as am, so choosing pm counts as an edit and stores 1, while the odd status,
    // remote and month stay. The second record starts at byte 296.
    AlarmRecord pm = WornRecord("B");
    pm.bPm = 1;
    EXPECT_EQ(FileBytes().substr(296, 296), Bytes(pm));
}

// Where reading starts to fail and how many whole alarms come before that. Byte 396 lies inside
// the second record, so one alarm has been read.
struct FaultRow {
    const char* pName;
    std::int64_t nFromByte;
    int nErrno;         // 0: a short read
    std::size_t nRead;  // the alarms read before the failure
};
void PrintTo(const FaultRow& row, std::ostream* os)
{
    *os << row.pName;
}

class AlarmBookReadFaultTest : public AlarmBookTest, public ::testing::WithParamInterface<FaultRow> {};

// A file that could not be read whole is never written over: every write is refused with a
// failure naming the file, also once the disk would read it again, and the file stays as it was.
TEST_P(AlarmBookReadFaultTest, EveryWriteIsRefused)
{
    const FaultRow& row = GetParam();
    Write({WornRecord("A"), WornRecord("B"), WornRecord("C")});
    const std::string original = FileBytes();
    std::vector<std::string> events;
    {
        // The faults last as long as this block. The writes are tried after it, when the file can
        // be read again, which shows that the book remembers the failure.
        ReadFaults faults(kAlarmFileName, row.nFromByte, row.nErrno);
        const AlarmFileRead read =
            m_book.Open(m_path, [&](std::int64_t, const CAlarm& alarm) { events.push_back(alarm.strEvent); });
        // Opening and reading are reported separately: the file was opened, but its content was
        // not read to the end.
        ASSERT_TRUE(read.opened);
        ASSERT_FALSE(read.read);
        EXPECT_EQ(read.read.File(), m_path);
        EXPECT_EQ(read.read.ErrorNumber(), row.nErrno);
        if (row.nErrno == 0) {
            EXPECT_NE(read.read.Reason().find("the read ended at byte"), std::string::npos) << read.read.Reason();
        }
        // Makes sure that a read did fail on purpose; otherwise the test would prove nothing.
        EXPECT_GT(faults.Failed(), 0);
    }
    const std::vector<std::string> all{"A", "B", "C"};
    EXPECT_EQ(events, std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(row.nRead)));
    EXPECT_FALSE(m_book.ReadFailure());
    m_book.AddListener([this](const AlarmChange& change) { m_changes.push_back(change); });

    // Works whether or not the book still hands out records after the failure; a default alarm
    // will do for trying the writes.
    const StoredAlarm shown = m_book.ReadAt(0).Got() ? m_book.ReadAt(0).Value() : StoredAlarm();
    CAlarm edited = shown.Value();
    edited.strEvent = "Edited";
    // The two deletions take different paths in a file of three: index 0 would move the last
    // record, index 2 would just shorten the file. Both must be refused before anything is
    // written.
    const FileResult refused[] = {
        m_book.Rewrite(0, edited, shown).written,
        m_book.Append(edited, shown).written,
        m_book.Delete(0).written,
        m_book.Delete(2).written,
    };
    for (const FileResult& result : refused) {
        EXPECT_FALSE(result);
        EXPECT_EQ(result.File(), m_path);
        EXPECT_NE(result.Message().find("could not be read whole"), std::string::npos) << result.Message();
    }
    EXPECT_TRUE(m_changes.empty());
    EXPECT_EQ(FileBytes(), original);
}

// Records start at bytes 0, 296 and 592, and the file ends at 888. An error at 888 comes after all
// three alarms were handed on and still counts as a file not read whole. A short read there would
// look like the ordinary end, so that case has no row.
INSTANTIATE_TEST_SUITE_P(Faults, AlarmBookReadFaultTest,
                         ::testing::Values(FaultRow{"EIO at the first record", 0, EIO, 0},
                                           FaultRow{"EIO at the second record", 296, EIO, 1},
                                           FaultRow{"EIO at the third record", 592, EIO, 2},
                                           FaultRow{"EIO inside the second record", 296 + 100, EIO, 1},
                                           FaultRow{"EIO past the last record", 888, EIO, 3},
                                           FaultRow{"short read at the first record", 0, 0, 0},
                                           FaultRow{"short read at the second record", 296, 0, 1},
                                           FaultRow{"short read at the third record", 592, 0, 2},
                                           FaultRow{"short read inside the third record", 592 + 200, 0, 2}),
                         [](const auto& row) {
                             std::string name = row.param.pName;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(AlarmBookTest, ALaterFailedReadAlsoStopsTheWrites)
{
    Write({WornRecord("A"), WornRecord("B"), WornRecord("C")});
    Open();
    const std::string original = FileBytes();
    const StoredAlarm first = At(0);
    {
        // Record 0 ends just before byte 296 and can still be read, while the search for C has to
        // pass the second record and fails there.
        ReadFaults faults(kAlarmFileName, 296, EIO);
        EXPECT_TRUE(m_book.ReadAt(0).Got());
        EXPECT_TRUE(m_book.ReadFailure()) << "a read that went well changes nothing";
        // A search cut short must carry the read error along with found being false, so that a
        // caller can tell it from an event that is not in the file.
        const AlarmFind find = m_book.FindByEvent("C");
        EXPECT_FALSE(find.found);
        EXPECT_EQ(find.read.ErrorNumber(), EIO);
    }
    EXPECT_FALSE(m_book.ReadFailure());
    // Refused although record 0 itself was read without trouble and the faults are over: one
    // failed read stops writes to the whole file.
    EXPECT_FALSE(m_book.Rewrite(0, first.Value(), first).written);
    EXPECT_EQ(FileBytes(), original);
}

TEST_F(AlarmBookTest, ReadAlarmsHandsOnWhatWasReadBeforeAFailure)
{
    Write({NamedAlarm("A"), NamedAlarm("B"), NamedAlarm("C")});
    std::vector<std::string> events;
    auto collect = [&](std::int64_t, const CAlarm& alarm) { events.push_back(alarm.strEvent); };
    AlarmFileRead read = ReadAlarms(m_path, collect);
    EXPECT_TRUE(read.opened);
    EXPECT_TRUE(read.read);
    EXPECT_EQ(events, (std::vector<std::string>{"A", "B", "C"}));

    events.clear();
    // Reading fails from byte 592, the start of the third record, so A and B are handed on before
    // the error is returned and C is not.
    ReadFaults faults(kAlarmFileName, 2 * 296, EIO);
    read = ReadAlarms(m_path, collect);
    EXPECT_TRUE(read.opened);
    EXPECT_EQ(read.read.ErrorNumber(), EIO);
    EXPECT_EQ(events, (std::vector<std::string>{"A", "B"}));
}

}  // namespace
