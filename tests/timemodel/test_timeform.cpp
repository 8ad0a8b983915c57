/*
 * Checks how one 12-hour time pattern gives both the 12-hour and the 24-hour text of a time. Each
 * table row is run as its own test, which formats the same moment in both forms. Separate tests
 * cover patterns that must come back unchanged and the alarm caption.
 */
#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "alarms/alarmplan.h"
#include "timemodel/timeform.h"

namespace {

struct FormCase {
    // Also becomes the test's name, so rows must still differ once punctuation and blanks have
    // turned into underscores.
    const char* pSituation;
    const char* pPattern12;
    int nHour;
    int nMinute;
    const char* pTwelve;
    const char* pTwentyFour;
};

const FormCase kForms[] = {
    {"clock window, morning", "%I:%M %p", 8, 29, "08:29 AM", "08:29"},
    {"clock window, afternoon", "%I:%M %p", 16, 5, "04:05 PM", "16:05"},
    {"midnight", "%I:%M %p", 0, 0, "12:00 AM", "00:00"},
    {"noon", "%I:%M %p", 12, 0, "12:00 PM", "12:00"},
    {"last minute of the day", "%I:%M:%S %p", 23, 59, "11:59:00 PM", "23:59:00"},
    {"blanks around the time stay", " %I:%M:%S %p ", 13, 30, " 01:30:00 PM ", " 13:30:00 "},
    {"two blanks before AM/PM go", "  %I:%M:%S %p  ", 21, 0, "  09:00:00 PM  ", "  21:00:00  "},
    {"text before the time", "Alarm - %I:%M:%S %p", 7, 45, "Alarm - 07:45:00 AM", "Alarm - 07:45:00"},
    {"date fields keep their form", "%a %d %b %I:%M %p", 18, 0, "Tue 22 Dec 06:00 PM", "Tue 22 Dec 18:00"},
    {"a percent sign stays", "%I%% %p", 15, 0, "03% PM", "15%"},
};

class TimeFormTable : public testing::TestWithParam<FormCase> {};

TEST_P(TimeFormTable, TwelveAndTwentyFourHourTexts)
{
    const FormCase& c = GetParam();
    // The row with date fields relies on this day being a Tuesday; seconds are left out and show
    // as 00.
    const CLocalTime t = CLocalTime::FromFields(2026, 12, 22, c.nHour, c.nMinute);
    EXPECT_EQ(FormatTime(t, c.pPattern12, TimeForm::TwelveHour), c.pTwelve);
    EXPECT_EQ(FormatTime(t, c.pPattern12, TimeForm::TwentyFourHour), c.pTwentyFour);
}

INSTANTIATE_TEST_SUITE_P(Patterns, TimeFormTable, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<FormCase>& row) {
                             std::string name;
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             for (const char* p = row.param.pSituation; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(TimeForm, TwelveHourPatternIsKeptAsWritten)
{
    EXPECT_EQ(TimePattern("%I:%M %p trailing %", TimeForm::TwelveHour), "%I:%M %p trailing %");
    EXPECT_EQ(TimePattern("%H:%M trailing %", TimeForm::TwentyFourHour), "%H:%M trailing %");
}

TEST(TimeForm, AlarmCaptionFollowsTheForm)
{
    const CLocalTime t = CLocalTime::FromFields(1995, 4, 2, 20, 15, 9);
    // Without a form argument the caption uses the 12-hour form.
    EXPECT_EQ(AlarmCaption(t), "Alarm - 08:15:09 PM");
    EXPECT_EQ(AlarmCaption(t, TimeForm::TwentyFourHour), "Alarm - 20:15:09");
}

}  // namespace
