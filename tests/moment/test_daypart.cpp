/*
 * Checks that a local time is sorted into the right part of the day for a given set of hours, and
 * that each part has its spoken words. One table pairs times on a single fixed date with the hours
 * and the part expected, and one loop runs through it.
 */
#include <gtest/gtest.h>

#include "moment/daypart.h"

namespace {

struct PartRow {
    int nHour;
    int nMinute;
    DayHours hours;
    DayPart part;
};

// Needs DayHours to supply its own defaults; the rows expect work from 9 to 17 and night from 22
// to 7.
const DayHours kDefault;
const DayHours kLate{13, 21, 22, 7};     // afternoon and evening shift
const DayHours kEarly{6, 14, 22, 7};     // work begins inside the night's last hour
const DayHours kNightly{22, 24, 22, 7};  // work fills the first night hours

TEST(DayPart, FollowsTheHoursOfTheDay)
{
    // A start belongs to its part, an end does not: 16:59 is work, 17:00 evening. Work wins where
    // it overlaps the night, so 22:30 under kNightly is work.
    const PartRow rows[] = {
        {0, 0, kDefault, DayPart::Night},        {6, 59, kDefault, DayPart::Night},
        {7, 0, kDefault, DayPart::EarlyMorning}, {8, 59, kDefault, DayPart::EarlyMorning},
        {9, 0, kDefault, DayPart::WorkingHours}, {16, 59, kDefault, DayPart::WorkingHours},
        {17, 0, kDefault, DayPart::Evening},     {21, 59, kDefault, DayPart::Evening},
        {22, 0, kDefault, DayPart::Night},       {23, 59, kDefault, DayPart::Night},
        {10, 0, kLate, DayPart::EarlyMorning},   {21, 0, kLate, DayPart::Evening},
        {6, 0, kEarly, DayPart::WorkingHours},   {5, 59, kEarly, DayPart::Night},
        {15, 0, kEarly, DayPart::Evening},       {22, 30, kNightly, DayPart::WorkingHours},
        {0, 0, kNightly, DayPart::Night},        {12, 0, kNightly, DayPart::EarlyMorning},
    };
    for (const PartRow& row : rows)
        EXPECT_EQ(DayPartAt(CLocalTime::FromFields(1995, 3, 24, row.nHour, row.nMinute), row.hours), row.part)
            << row.nHour << ":" << row.nMinute << " with work " << row.hours.nWorkStart << "-" << row.hours.nWorkEnd;
}

TEST(DayPart, TextsAreWhatAScreenReaderHears)
{
    EXPECT_EQ(DayPartText(DayPart::WorkingHours), "working hours");
    EXPECT_EQ(DayPartText(DayPart::Evening), "evening");
    EXPECT_EQ(DayPartText(DayPart::Night), "night");
    EXPECT_EQ(DayPartText(DayPart::EarlyMorning), "early morning");
}

}  // namespace
