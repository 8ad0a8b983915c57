/*
 * Checks the alarm file at two levels: the 296-byte layout of one record with its decoding, and
 * the searching, appending, rewriting and deleting of records on disk. Each test gets its own
 * fixture, whose alarm file does not exist until the test writes it with WriteRecords or opens it
 * through OpenForEditing. Edits go through an open AlarmFile, and the results are usually read
 * again by path, so the comparison is with what reached the file and not with the state of the
 * open object.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "alarms/alarmfile.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/testfolder.h"

using namespace alarmtest;

namespace {

class AlarmFileTest : public ::testing::Test {
protected:
    fixture::TempFolder m_dir;
    // Initialised from m_dir, so it must stay declared after it: members are constructed in
    // declaration order.
    const std::string m_alarmFile = m_dir.Folder().AlarmFile();

    std::uintmax_t FileSize() const { return std::filesystem::file_size(m_alarmFile); }

    // Uses EXPECT and not ASSERT because a fatal assertion needs a function returning void. After
    // a failed open the test therefore goes on with a file that is not open.
    AlarmFile OpenForEditing() const
    {
        AlarmFile file;
        EXPECT_TRUE(file.Open(m_alarmFile, RecordFile::Mode::ReadWriteCreate)) << file.LastFailure().Message();
        return file;
    }
};

// Fixes the byte offsets of the record, so a change of packing, field order or field size shows up
// here. The text fields take 25, 26 and 36 bytes, which puts the seven number bytes at 87 to 93,
// the 200-byte message at 94 and the last two bytes at 294 and 295.
TEST_F(AlarmFileTest, RecordBytesAreItsFileImage)
{
    AlarmFields def;
    def.event = "Dentist";
    def.city = "Tokyo";
    def.country = "Japan";
    def.nMonth = 11;
    def.nDay = 31;
    def.nHour = 12;
    def.bPm = 1;
    def.nMinute = 59;
    def.nFrequency = AlarmYearly;
    def.nAdvance = 59;
    def.message = "Line one\r\nLine two";
    def.nStatus = 1;
    def.bRemote = 1;
    const AlarmRecord rec = MakeAlarm(def);
    WriteRecords(m_alarmFile, std::vector<AlarmRecord>{rec});

    std::ifstream in(m_alarmFile, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fatal on a mismatch, because the checks below index up to byte 295.
    ASSERT_EQ(bytes.size(), 296u);
    // The explicit length keeps the terminating NUL in the expected text; built from the literal
    // alone, the string would stop before it.
    EXPECT_EQ(bytes.substr(0, 8), std::string("Dentist\0", 8));
    EXPECT_EQ(bytes.substr(25, 6), std::string("Tokyo\0", 6));
    EXPECT_EQ(bytes.substr(51, 6), std::string("Japan\0", 6));
    EXPECT_EQ(bytes[87], 11);
    EXPECT_EQ(bytes[88], 31);
    EXPECT_EQ(bytes[89], 12);
    EXPECT_EQ(bytes[90], 1);
    EXPECT_EQ(bytes[91], 59);
    EXPECT_EQ(bytes[92], 3);
    EXPECT_EQ(bytes[93], 59);
    // 8 + 2 + 8 characters and the NUL make 19 bytes; the line break is stored as CR LF,
    // unchanged.
    EXPECT_EQ(bytes.substr(94, 19), std::string("Line one\r\nLine two\0", 19));
    EXPECT_EQ(bytes[294], 1);
    EXPECT_EQ(bytes[295], 1);

    const RecordList<AlarmRecord> read = ReadAlarmRecords(m_alarmFile);
    ASSERT_EQ(read.records.size(), 1u);
    // Compares the whole record, including the bytes behind each text's terminator.
    EXPECT_EQ(std::memcmp(&read.records[0], &rec, sizeof rec), 0);
}

TEST_F(AlarmFileTest, SignedBytesAndRemoteChoice)
{
    AlarmRecord rec = NamedAlarm("x");
    // Seven bytes from nMonth cover month, day, hour, pm, minute, frequency and advance; an eighth
    // would reach into the message. 0xFF must read back as -1, so the fields have to be signed.
    std::memset(&rec.nMonth, 0xFF, 7);
    rec.bRemote = static_cast<std::int8_t>(0xFF);
    WriteRecords(m_alarmFile, std::vector<AlarmRecord>{rec});
    const AlarmRecord back = ReadAlarmRecords(m_alarmFile).records.at(0);
    EXPECT_EQ(back.nDay, -1);
    EXPECT_EQ(back.bRemote, -1);
    EXPECT_TRUE(IsAlarmRemote(back)) << "no Local/Remote choice counts as remote";

    // Remote is judged as "not 0", while disabled is judged as "exactly 1": a 2 makes the alarm
    // remote but leaves it enabled.
    rec.bRemote = 2;
    EXPECT_TRUE(IsAlarmRemote(rec));
    rec.bRemote = 0;
    EXPECT_FALSE(IsAlarmRemote(rec));
    rec.nStatus = 2;
    EXPECT_TRUE(IsAlarmEnabled(rec)) << "only 1 disables";
    rec.nStatus = 1;
    EXPECT_FALSE(IsAlarmEnabled(rec));
}

TEST_F(AlarmFileTest, ChosenDaysLiveInTheFrequencyByte)
{
    // Every byte reads back to the byte it came from; the four kinds and -1 read as they always
    // did, every other negative value is a set of days.
    std::vector<bool> seen(256);
    // The values -128 to -2 are 127 bytes, just as many as there are non-empty sets of seven days,
    // so the mapping can be one to one. The array of seen sets proves that no set turns up twice.
    for (int nByte = -128; nByte <= 127; ++nByte) {
        AlarmFields def;
        def.nFrequency = nByte;
        const AlarmRecord rec = MakeAlarm(def);
        const CAlarm alarm = DecodeAlarmRecord(rec);
        if (nByte >= -1) {
            EXPECT_EQ(static_cast<int>(alarm.frequency), nByte);
            EXPECT_EQ(alarm.nWeekdays, 0) << nByte;
        } else {
            EXPECT_EQ(alarm.frequency, AlarmWeekdays) << nByte;
            EXPECT_NE(alarm.nWeekdays, 0) << nByte;
            EXPECT_FALSE(seen[alarm.nWeekdays]) << "two bytes for one set of days: " << nByte;
            seen[alarm.nWeekdays] = true;
        }
        // The old record goes in as the base of the new one; an alarm that was not changed has to
        // give back the same bytes.
        const AlarmRecord back = EncodeAlarmRecord(alarm, rec);
        EXPECT_EQ(std::memcmp(&back, &rec, sizeof rec), 0) << nByte;
    }

    // Days chosen on an alarm of another kind: only the frequency byte changes.
    const AlarmRecord daily = MakeAlarm(AlarmFields{});
    CAlarm alarm = DecodeAlarmRecord(daily);
    alarm.frequency = AlarmWeekdays;
    // Monday to Friday is 0x3E, with Sunday as bit 0 and Saturday as bit 6. The days left out are
    // 0x41, and 0x80 | 0x41 gives the 0xC1 expected below.
    alarm.nWeekdays = kMondayToFriday;
    AlarmRecord rec = EncodeAlarmRecord(alarm, daily);
    EXPECT_EQ(rec.nFrequency, static_cast<std::int8_t>(0xC1)) << "0x80 and the days left out: Saturday, Sunday";
    EXPECT_EQ(DecodeAlarmRecord(rec), alarm);
    // With the old frequency byte put back, any remaining difference would be a byte that the
    // encoding should have left alone.
    rec.nFrequency = daily.nFrequency;
    EXPECT_EQ(std::memcmp(&rec, &daily, sizeof rec), 0);

    // No day chosen is stored as -1, which never goes off.
    alarm.nWeekdays = 0;
    // All seven days left out give 0x80 | 0x7F = 0xFF, which is -1 as a signed byte.
    EXPECT_EQ(EncodeAlarmRecord(alarm, daily).nFrequency, -1);
}

TEST_F(AlarmFileTest, HourOnTheTwelveHourDial)
{
    struct Row {
        int nHour, bPm, nExpected;
    };
    // On the dial 12 stands for 0 and pm adds 12: 12 am is 0, 12 pm is 0 + 12 = 12, and 11 pm is
    // 23.
    for (const Row row : {Row{12, 0, 0}, Row{12, 1, 12}, Row{1, 0, 1}, Row{1, 1, 13}, Row{11, 1, 23}}) {
        AlarmFields def;
        def.nHour = row.nHour;
        def.bPm = row.bPm;
        EXPECT_EQ(AlarmHour24(MakeAlarm(def)), row.nExpected) << row.nHour << (row.bPm ? " pm" : " am");
    }
}

TEST_F(AlarmFileTest, InitialRecordOfTheDialog)
{
    // The month counts from 0, so month 0 with day 1 is January 1. Status 0 means enabled, and -1
    // means that neither Local nor Remote has been chosen yet.
    const AlarmRecord rec = MakeInitialAlarmRecord();
    EXPECT_EQ(AlarmEvent(rec), "");
    EXPECT_EQ(rec.nMonth, 0);
    EXPECT_EQ(rec.nDay, 1);
    EXPECT_EQ(rec.nHour, 1);
    EXPECT_EQ(rec.bPm, 0);
    EXPECT_EQ(rec.nMinute, 0);
    EXPECT_EQ(rec.nFrequency, AlarmDaily);
    EXPECT_EQ(rec.nAdvance, 0);
    EXPECT_EQ(rec.nStatus, 0);
    EXPECT_EQ(rec.bRemote, -1);
}

TEST_F(AlarmFileTest, ScansTakeWholeRecordsOnly)
{
    // The file is 2 * 296 + 100 = 692 bytes long. The incomplete piece at its end must neither
    // become a record nor make the read fail.
    WriteRecords(m_alarmFile, std::vector<AlarmRecord>{NamedAlarm("A"), NamedAlarm("B")}, std::string(100, 'z'));
    const RecordList<AlarmRecord> read = ReadAlarmRecords(m_alarmFile);
    EXPECT_TRUE(read.read);
    EXPECT_EQ(EventNames(read.records), (std::vector<std::string>{"A", "B"}));

    AlarmFile file = OpenForEditing();
    EXPECT_EQ(EventNames(ReadAlarmRecords(file).records), (std::vector<std::string>{"A", "B"}));
    AlarmRecord rec;
    EXPECT_TRUE(ReadAlarmAt(file, 2, rec).AtEnd()) << "the 100-byte piece is not a record";
}

TEST_F(AlarmFileTest, EmptyAndMissingFiles)
{
    const RecordList<AlarmRecord> missing = ReadAlarmRecords(m_alarmFile);
    EXPECT_FALSE(missing.read);
    EXPECT_EQ(missing.read.ErrorNumber(), ENOENT);
    EXPECT_NE(missing.read.Message().find(m_alarmFile), std::string::npos) << missing.read.Message();

    AlarmFile file = OpenForEditing();  // creates it, as the dialog does
    EXPECT_EQ(FileSize(), 0u);
    // An empty file is a successful read with no records, unlike the missing file above, which is
    // a failed read with ENOENT.
    EXPECT_TRUE(ReadAlarmRecords(m_alarmFile).read);
    EXPECT_TRUE(ReadAlarmRecords(m_alarmFile).records.empty());
    EXPECT_FALSE(FindAlarmByEvent(file, "").found);
}

TEST_F(AlarmFileTest, FindByEventTakesTheFirstInFileOrder)
{
    AlarmRecord first = NamedAlarm("Standup");
    SetFieldText(first.szMessage, "first");
    AlarmRecord second = NamedAlarm("Standup");
    SetFieldText(second.szMessage, "second");
    WriteRecords(m_alarmFile, std::vector<AlarmRecord>{NamedAlarm("Lunch"), first, second});
    AlarmFile file = OpenForEditing();

    const auto found = FindAlarmByEvent(file, "Standup").found;
    // Fatal when nothing was found, because the result is dereferenced next.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->nIndex, 1);
    EXPECT_EQ(AlarmMessage(found->record), "first");
    EXPECT_EQ(ReadAlarmRecords(m_alarmFile).records.size(), 3u) << "both records stay in the file";
    EXPECT_FALSE(FindAlarmByEvent(file, "standup").found) << "names are compared byte for byte";
    EXPECT_FALSE(FindAlarmByEvent(file, "Stand").found);
}

TEST_F(AlarmFileTest, EventNameWithoutTerminatorIsReadInsideItsField)
{
    AlarmRecord rec = NamedAlarm("");
    // The city field follows directly, so a read that looked for a NUL beyond the 25 bytes would
    // run on into it.
    std::memset(rec.szEvent, 'E', sizeof rec.szEvent);  // 25 bytes, no NUL
    WriteRecords(m_alarmFile, std::vector<AlarmRecord>{rec});
    AlarmFile file = OpenForEditing();
    EXPECT_EQ(AlarmEvent(ReadAlarmRecords(file).records.at(0)), std::string(25, 'E'));
    EXPECT_TRUE(FindAlarmByEvent(file, std::string(25, 'E')).found);
}

TEST_F(AlarmFileTest, AppendAndRewrite)
{
    AlarmFile file = OpenForEditing();
    // AppendAlarm returns the index of the new record, counted from 0.
    EXPECT_EQ(AppendAlarm(file, NamedAlarm("A")), 0);
    EXPECT_EQ(AppendAlarm(file, NamedAlarm("B")), 1);
    EXPECT_TRUE(RewriteAlarmAt(file, 0, NamedAlarm("A2")));
    EXPECT_EQ(EventNames(ReadAlarmRecords(m_alarmFile).records), (std::vector<std::string>{"A2", "B"}));

    // Never outside the records: no hole of zero bytes past the end, no negative index.
    EXPECT_FALSE(RewriteAlarmAt(file, 2, NamedAlarm("C")));
    EXPECT_FALSE(RewriteAlarmAt(file, 5, NamedAlarm("C")));
    EXPECT_FALSE(RewriteAlarmAt(file, -1, NamedAlarm("C")));
    // The three refused rewrites must not have changed the length either.
    EXPECT_EQ(FileSize(), 2u * 296);
}

TEST_F(AlarmFileTest, AppendAfterATrailingPieceKeepsWholeRecords)
{
    WriteRecords(m_alarmFile, std::vector<AlarmRecord>{NamedAlarm("A")}, std::string(10, 'z'));
    AlarmFile file = OpenForEditing();
    // The file starts with 306 bytes. B has to be written at byte 296, over the piece, and not at
    // byte 306, where later scans in steps of 296 would misread it.
    EXPECT_EQ(AppendAlarm(file, NamedAlarm("B")), 1);
    EXPECT_EQ(FileSize(), 2u * 296);
    EXPECT_EQ(EventNames(ReadAlarmRecords(m_alarmFile).records), (std::vector<std::string>{"A", "B"}));
}

// One deletion: the event names before and after it, and the two flags DeleteAlarmAt should
// report. bMoved is set when the last record was moved into the freed place, so deleting the last
// record itself leaves it false.
struct DeleteRow {
    const char* pName;
    std::vector<std::string> before;
    int nIndex;
    bool bDeleted;
    bool bMoved;
    std::vector<std::string> after;
};

// Takes the temporary file from AlarmFileTest and the row from WithParamInterface.
class AlarmDeleteTest : public AlarmFileTest, public ::testing::WithParamInterface<DeleteRow> {};

TEST_P(AlarmDeleteTest, LastRecordTakesTheFreedPlace)
{
    const DeleteRow& row = GetParam();
    std::vector<AlarmRecord> records;
    for (const std::string& name : row.before)
        records.push_back(NamedAlarm(name));
    WriteRecords(m_alarmFile, records);
    AlarmFile file = OpenForEditing();

    const AlarmDeletion result = DeleteAlarmAt(file, row.nIndex);
    EXPECT_EQ(result.bDeleted, row.bDeleted);
    EXPECT_EQ(result.bMoved, row.bMoved);
    EXPECT_EQ(EventNames(ReadAlarmRecords(m_alarmFile).records), row.after);
    EXPECT_EQ(FileSize(), 296u * row.after.size());
}

// In the row "middle", B at index 1 goes and D, the last record, takes its place, giving A, D, C:
// the order of the file is not kept. An index outside the records, -1 included, changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, AlarmDeleteTest,
                         ::testing::Values(DeleteRow{"highest", {"A", "B", "C", "D"}, 3, true, false, {"A", "B", "C"}},
                                           DeleteRow{"middle", {"A", "B", "C", "D"}, 1, true, true, {"A", "D", "C"}},
                                           DeleteRow{"first", {"A", "B", "C"}, 0, true, true, {"C", "B"}},
                                           DeleteRow{"only", {"A"}, 0, true, false, {}},
                                           DeleteRow{"past the end", {"A", "B"}, 2, false, false, {"A", "B"}},
                                           DeleteRow{"no current record", {"A", "B"}, -1, false, false, {"A", "B"}},
                                           DeleteRow{"empty file", {}, 0, false, false, {}}),
                         [](const auto& row) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so the blanks have to go.
                             std::string name = row.param.pName;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST_F(AlarmFileTest, ReaderSeesWhatTheEditorHasWritten)
{
    // The editor opens first because its mode creates the file. The reader then opens it while it
    // is still empty and must nevertheless see both later appends.
    AlarmFile editor = OpenForEditing();
    AlarmFile reader;
    ASSERT_TRUE(reader.Open(m_alarmFile, RecordFile::Mode::Read));
    AppendAlarm(editor, NamedAlarm("A"));
    AppendAlarm(editor, NamedAlarm("B"));
    EXPECT_EQ(EventNames(ReadAlarmRecords(reader).records), (std::vector<std::string>{"A", "B"}));
    // A deletion replaces the file whole: a reader that kept the old one open reads it as it was,
    // never a mixture, and the next opening reads the new one, as does the editor.
    DeleteAlarmAt(editor, 0);
    EXPECT_EQ(EventNames(ReadAlarmRecords(reader).records), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(EventNames(ReadAlarmRecords(m_alarmFile).records), (std::vector<std::string>{"B"}));
    EXPECT_EQ(EventNames(ReadAlarmRecords(editor).records), (std::vector<std::string>{"B"}));
}

TEST_F(AlarmFileTest, MessageNeverOverrunsItsField)
{
    AlarmRecord rec = NamedAlarm("x");
    // 250 characters are cut to 199, which leaves the last of the 200 bytes for the NUL.
    SetFieldText(rec.szMessage, std::string(250, 'm'));
    EXPECT_EQ(AlarmMessage(rec).size(), 199u);
    EXPECT_EQ(rec.szMessage[199], '\0');
    EXPECT_EQ(rec.nStatus, 0) << "the byte after the message is untouched";
}

}  // namespace
