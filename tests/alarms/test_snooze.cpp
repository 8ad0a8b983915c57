/*
 * Checks how alarms are put off and told again: new due times from a chosen length, the split into
 * due and pending, the text of the box and the alarms a scheduler names for a snooze. A snooze
 * refers to its alarm by record index and event name together, because the file may change before
 * it comes due. The first tests work on plain values; the last two write alarm files into a
 * temporary folder. The scheduler test follows one event through scheduling, beginning and ending,
 * in that order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "alarms/snooze.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/testfolder.h"
#include "timemodel/clocklist.h"

using namespace alarmtest;

namespace {

// The alarm at record nIndex.
AlarmRef Ref(std::int64_t nIndex, const char* pEvent)
{
    return AlarmRef{nIndex, pEvent};
}

// Hours, minutes and seconds left out are zero, so most times below fall on the full minute.
CLocalTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return CLocalTime::FromFields(y, mo, d, h, mi, s);
}

TEST(SnoozeTest, PutsOffEveryAlarmOfTheBoxByTheLengthChosen)
{
    const std::vector<AlarmRef> alarms = {Ref(0, "Wake up"), Ref(3, "Pills")};
    // Both alarms get the same due time, and the seconds are kept: 7:30:10 and 15 minutes give
    // 7:45:10.
    const std::vector<Snooze> expected = {{Ref(0, "Wake up"), At(2026, 12, 21, 7, 45, 10)},
                                          {Ref(3, "Pills"), At(2026, 12, 21, 7, 45, 10)}};
    EXPECT_EQ(SnoozeAlarms(alarms, At(2026, 12, 21, 7, 30, 10), 15), expected);
    // Across midnight and the year's end.
    EXPECT_EQ(SnoozeAlarms({Ref(1, "Party")}, At(2026, 12, 31, 23, 50), 30)[0].timeDue, At(2027, 1, 1, 0, 20));
}

TEST(SnoozeTest, OffersItsLengthsOnly)
{
    // The answer is the position among the lengths offered, so 0 is a real choice. A length not
    // offered gives an empty optional instead.
    EXPECT_EQ(SnoozeChoiceOf(5), 0U);
    EXPECT_EQ(SnoozeChoiceOf(30), 3U);
    EXPECT_EQ(SnoozeChoiceOf(7), std::nullopt);
}

TEST(SnoozeTest, SplitsTheDueFromThePending)
{
    const Snooze late{Ref(0, "A"), At(2026, 12, 21, 8, 10)};
    const Snooze early{Ref(1, "B"), At(2026, 12, 21, 8, 0)};
    // Due at the very second of the split, which counts as due.
    const Snooze now{Ref(2, "C"), At(2026, 12, 21, 8, 20)};
    // One second later than the split, which is enough to stay pending.
    const Snooze later{Ref(3, "D"), At(2026, 12, 21, 8, 20, 1)};
    // Given out of order: the due ones must come back sorted by time, 8:00, 8:10, 8:20.
    const SnoozeSplit split = SplitDueSnoozes({late, later, early, now}, At(2026, 12, 21, 8, 20));
    EXPECT_EQ(split.due, (std::vector<Snooze>{early, late, now}));
    EXPECT_EQ(split.pending, (std::vector<Snooze>{later}));
    EXPECT_EQ(SoonestSnooze({late, later, early}), early.timeDue);
    // With no snooze there is no next time to wait for, so the result is empty.
    EXPECT_EQ(SoonestSnooze({}), std::nullopt);
}

TEST(SnoozeTest, TheBoxShowsEachMessageMarkedAsSnoozed)
{
    const fixture::TempFolder dir;
    const std::string strPath = dir.Folder().AlarmFile();
    AlarmFields pills;
    pills.event = "Pills";
    // The stored line break is a carriage return and line feed; the box's text has a line feed
    // alone.
    pills.message = "Two of them\r\nwith water";
    // Pills is record 1 here. The snooze below that says index 2 finds Other there, so the event
    // name has to lead it back to record 1.
    WriteRecords(strPath,
                 std::vector<AlarmRecord>{DailyAlarm("Wake up", 7, 30), MakeAlarm(pills), DailyAlarm("Other", 9, 0)});
    const CLocalTime due = At(2026, 12, 21, 8);
    // Found at its index; moved since (found by its event); gone (its event shown).
    EXPECT_EQ(SnoozedAlarmsText(strPath, {{Ref(0, "Wake up"), due}, {Ref(2, "Pills"), due}, {Ref(1, "Gone"), due}}),
              "Wake up\n(snoozed)\n\nTwo of them\nwith water\n(snoozed)\n\nGone\n(snoozed)");
    // Without the file the event name kept in the snooze stands in for the message.
    EXPECT_EQ(SnoozedAlarmsText(dir.File("missing.dat"), {{Ref(0, "Wake up"), due}}), "Wake up\n(snoozed)");
}

// What a snooze puts off: every alarm of the box, not only those whose messages it shows in full.
TEST(SnoozeTest, TheSchedulerNamesTheAlarmsOfEachEvent)
{
    const fixture::TempFolder dir;
    ClockList clocks;
    AlarmScheduler scheduler(clocks, dir.Folder().AlarmFile(), dir.Folder().CityFile());
    // Written after the scheduler is made but before it schedules, which is when these records
    // have to be there.
    WriteRecords(dir.Folder().AlarmFile(),
                 std::vector<AlarmRecord>{DailyAlarm("Eight", 8, 0), DailyAlarm("Nine", 9, 0),
                                          DailyAlarm("Nine too", 9, 0), DailyAlarm("Nine past", 9, 1)});
    // At 8:40 Eight is past for the day, so the next event is at 9:00.
    scheduler.ScheduleAlarms(At(2026, 12, 21, 8, 40));
    ASSERT_TRUE(scheduler.BeginEventIfDue(At(2026, 12, 21, 9)));
    // Both alarms of 9:00 belong to the event; the one of 9:01 doesn't.
    EXPECT_EQ(scheduler.EventAlarms(), (std::vector<AlarmRef>{Ref(1, "Nine"), Ref(2, "Nine too")}));
    // The box stayed open past 9:01 and 8:00 the next day.
    EXPECT_EQ(scheduler.EndEvent(At(2026, 12, 22, 8, 0)), "Eight\n\nNine past");
    // Ending the event puts the alarms that came due meanwhile in place of the earlier ones. They
    // follow the order of the records: Eight comes first although it was due on the 22nd, nearly a
    // day after Nine past.
    EXPECT_EQ(scheduler.EventAlarms(), (std::vector<AlarmRef>{Ref(0, "Eight"), Ref(3, "Nine past")}));
}

}  // namespace
