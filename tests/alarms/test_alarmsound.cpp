// An alarm's own sound, kept by record index and event name, through the changes the alarm book
// makes to alarms.dat.
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "alarms/alarmbook.h"
#include "alarms/alarmsound.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/testfolder.h"

using namespace alarmtest;

namespace {

AlarmRef Ref(std::int64_t nIndex, const char* pEvent)
{
    return AlarmRef{nIndex, pEvent};
}

// Three sounds that differ from one another, so that a sound ending up at the wrong alarm shows in
// a comparison.
const AlarmSound kBell = AlarmSound::Theme("bell");
const AlarmSound kMessage = AlarmSound::Theme("message");
const AlarmSound kWakeFile = AlarmSound::File("/home/u/wake.ogg");

// One change to the book. The loop in the test reads only the fields its kind needs, so the rows
// fill the others with 0 or an empty name.
struct Step {
    enum class Kind { Rewrite, Delete, Append };
    Kind kind;
    std::int64_t nIndex;     // Rewrite, Delete
    const char* pName;       // Rewrite, Append: the alarm's name afterwards
    // Left out, it is the default sound, which ChooseAlarmSound takes as having no choice to keep.
    AlarmSound chosen = {};  // Append: the sound chosen for the new alarm
};

struct KeyingRow {
    const char* pSituation;
    std::vector<const char*> alarms;        // alarms.dat, in file order
    // Each entry is name, record index, sound. Entries need not match an alarm of the file: the
    // last row starts with two that don't.
    std::vector<AlarmSoundChoice> choices;  // as kept before the steps
    std::vector<Step> steps;
    // An empty pair of braces is the default sound, expected where no choice applies.
    std::vector<AlarmSound> expected;  // the sound of each alarm of the file afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyingRow. A failure then prints the situation in place of the raw bytes of the row.
void PrintTo(const KeyingRow& row, std::ostream* os)
{
    *os << row.pSituation;
}

class AlarmSoundKeying : public ::testing::TestWithParam<KeyingRow> {};

TEST_P(AlarmSoundKeying, TheSoundFollowsItsAlarm)
{
    const KeyingRow& row = GetParam();
    const fixture::TempFolder dir;
    const std::string strPath = dir.Folder().AlarmFile();
    std::vector<AlarmRecord> records;
    for (const char* pName : row.alarms)
        records.push_back(NamedAlarm(pName));
    WriteRecords(strPath, records);

    // A copy, since the row is const and the steps change the choices. It is declared before the
    // book, so it outlives the listener that holds a reference to it.
    std::vector<AlarmSoundChoice> choices = row.choices;
    AlarmBook book;
    // For Rewrite and Delete this listener is the only thing that updates the choices. It is added
    // before Open so that it is in place for every step.
    book.AddListener([&choices](const AlarmChange& change) { FollowAlarmChange(choices, change); });
    ASSERT_TRUE(book.Open(strPath).read.Ok());
    for (const Step& step : row.steps) {
        switch (step.kind) {
        case Step::Kind::Rewrite: {
            // Rewrite wants the record as it was read as well as the new alarm, so each rewrite
            // reads first and changes nothing but the name.
            const AlarmRead read = book.ReadAt(step.nIndex);
            ASSERT_TRUE(read.Got());
            CAlarm alarm = read.Value().Value();
            alarm.strEvent = step.pName;
            ASSERT_TRUE(book.Rewrite(step.nIndex, alarm, read.Value()).written.Ok());
            break;
        }
        case Step::Kind::Delete: ASSERT_TRUE(book.Delete(step.nIndex).written.Ok()); break;
        case Step::Kind::Append: {
            CAlarm alarm;
            alarm.strEvent = step.pName;
            // The place of the new alarm is known only from the result. The step's own nIndex
            // plays no part here.
            const AlarmWrite write = book.Append(alarm);
            ASSERT_TRUE(write.written.Ok());
            // Called for the default sound too. In the last row the appended "Train" lands at
            // index 2, where a choice of that name and index is left over, and it must still end
            // up with the default.
            ChooseAlarmSound(choices, AlarmRef{write.nIndex, step.pName}, step.chosen);
            break;
        }
        }
    }

    std::vector<AlarmSound> sounds;
    // Index and name both come from the file as it now stands, so a choice counts only if it
    // followed its alarm to the new place and the new name.
    ASSERT_TRUE(book.ForEachAlarm([&](std::int64_t nIndex, const CAlarm& alarm) {
                        sounds.push_back(SoundOfAlarm(choices, AlarmRef{nIndex, alarm.strEvent}));
                    })
                    .Ok());
    // Comparing whole vectors also checks how many alarms are left.
    EXPECT_EQ(sounds, row.expected);
    // Nothing is kept for an alarm that is gone.
    for (const AlarmSoundChoice& choice : choices)
        EXPECT_LT(choice.nRecord, book.Count()) << choice.strAlarm;
}

using K = Step::Kind;

// A delete fills the gap with the last record. Deleting 0 from Wake up, Pills, Train leaves Train
// at 0 and Pills at 1, so kWakeFile is expected first. Deleting 0 from Dentist, Dentist, Pills
// moves Pills to 0 and leaves the second Dentist at 1 with its own sound. In the last row, record
// 1 is renamed from "Pills" to "Old" while a choice for "Old" at 1 is lying there; the rename must
// not bring it to life.
INSTANTIATE_TEST_SUITE_P(
    Edits, AlarmSoundKeying,
    ::testing::Values(KeyingRow{"an edit of another alarm changes nothing",
                                {"Wake up", "Pills", "Train"},
                                {{"Wake up", 0, kBell}, {"Train", 2, kWakeFile}},
                                {{K::Rewrite, 1, "Vitamins"}},
                                {kBell, {}, kWakeFile}},
                      KeyingRow{"a renamed alarm keeps its sound",
                                {"Wake up", "Pills"},
                                {{"Wake up", 0, kBell}},
                                {{K::Rewrite, 0, "Get up"}, {K::Rewrite, 0, "Rise"}},
                                {kBell, {}}},
                      KeyingRow{"the last alarm moves into the deleted one's place with its sound",
                                {"Wake up", "Pills", "Train"},
                                {{"Wake up", 0, kBell}, {"Train", 2, kWakeFile}},
                                {{K::Delete, 0, ""}},
                                {kWakeFile, {}}},
                      KeyingRow{"a deleted alarm's sound goes with it; a new alarm in its place gets none",
                                {"Wake up", "Pills", "Train"},
                                {{"Pills", 1, kBell}},
                                {{K::Delete, 1, ""}, {K::Append, 0, "Pills"}},
                                {{}, {}, {}}},
                      KeyingRow{"deleting the last alarm moves nothing",
                                {"Wake up", "Pills", "Train"},
                                {{"Wake up", 0, kMessage}, {"Train", 2, kBell}},
                                {{K::Delete, 2, ""}, {K::Append, 0, "Train"}},
                                {kMessage, {}, {}}},
                      KeyingRow{"two alarms of one name keep a sound each",
                                {"Dentist", "Dentist", "Pills"},
                                {{"Dentist", 0, kBell}, {"Dentist", 1, kWakeFile}},
                                {{K::Delete, 0, ""}},
                                {{}, kWakeFile}},
                      KeyingRow{"two alarms of one name: the moved one keeps its own",
                                {"Dentist", "Pills", "Dentist"},
                                {{"Dentist", 0, kBell}, {"Dentist", 2, kWakeFile}},
                                {{K::Delete, 1, ""}, {K::Rewrite, 0, "Dentist"}},
                                {kBell, kWakeFile}},
                      KeyingRow{"a new alarm keeps the sound chosen for it",
                                {"Wake up"},
                                {},
                                {{K::Append, 0, "Pills", kMessage}, {K::Delete, 0, ""}},
                                {kMessage}},
                      KeyingRow{"a choice left from another file is not inherited",
                                {"Wake up", "Pills"},
                                {{"Train", 2, kBell}, {"Old", 1, kMessage}},
                                {{K::Append, 0, "Train"}, {K::Rewrite, 1, "Old"}},
                                {{}, {}, {}}}),
    [](const ::testing::TestParamInfo<KeyingRow>& row) {
        // GoogleTest wants unique names of letters, digits and underscores. Two situations that
        // differ only in punctuation would get the same name.
        std::string name;
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        for (const char* p = row.param.pSituation; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(AlarmSoundTest, TheDefaultTakesAnOwnSoundAway)
{
    std::vector<AlarmSoundChoice> choices;
    ChooseAlarmSound(choices, Ref(3, "Tea"), kBell);
    // A second choice for the same index and name replaces the first, so one entry is left and not
    // two.
    ChooseAlarmSound(choices, Ref(3, "Tea"), kWakeFile);
    EXPECT_EQ(choices, (std::vector<AlarmSoundChoice>{{"Tea", 3, kWakeFile}}));
    // Choosing the default removes the entry; a stored default would leave the vector non-empty.
    ChooseAlarmSound(choices, Ref(3, "Tea"), AlarmSound());
    EXPECT_TRUE(choices.empty());
    // An alarm not read from a file has no place to keep one.
    ChooseAlarmSound(choices, Ref(-1, "Tea"), kBell);
    EXPECT_TRUE(choices.empty());
    // The name matches but index -1 does not, so the lookup falls back to the default.
    EXPECT_EQ(SoundOfAlarm({{"Tea", 0, kBell}}, Ref(-1, "Tea")), AlarmSound());
}

TEST(AlarmSoundTest, ABoxPlaysTheFirstOwnSoundOfItsAlarms)
{
    // Train stands first here but Pills comes first in the list of alarms below. Getting kBell
    // shows that the order of the alarms decides, not that of the choices.
    const std::vector<AlarmSoundChoice> choices = {{"Train", 4, kWakeFile}, {"Pills", 2, kBell}};
    // Wake up has no choice and is passed over; it does not end the search with the default.
    EXPECT_EQ(SoundOfAlarms(choices, {Ref(0, "Wake up"), Ref(2, "Pills"), Ref(4, "Train")}), kBell);
    EXPECT_EQ(SoundOfAlarms(choices, {Ref(0, "Wake up")}), AlarmSound());
    // The name at the place must match: the file changed since the choice was made.
    EXPECT_EQ(SoundOfAlarms(choices, {Ref(2, "Tea")}), AlarmSound());
}

}  // namespace
