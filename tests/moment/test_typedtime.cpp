/*
 * Checks in two stages how typed text becomes a moment in a city. The first table feeds texts to
 * ParseTypedTime and expects either a day offset with hour and minute, or the exact reason for
 * refusal. The second parses again and passes the result through MomentOfTypedTime with a city and
 * the fixed kNow, so the machine's own clock plays no part. Each table row becomes a test of its
 * own.
 */
#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "moment/typedtime.h"
#include "tests/moment/momentcities.h"

using namespace momenttest;

namespace {

struct TextRow {
    const char* pText;
    bool bGood;
    // Days from today, hour, minute: "yesterday 23:15" is {-1, 23, 15}.
    TypedTime time;       // with bGood
    const char* pReason;  // without
};

const TextRow kTexts[] = {
    {"16:00", true, {0, 16, 0}, ""},
    {"4pm", true, {0, 16, 0}, ""},
    {"4:30 pm", true, {0, 16, 30}, ""},
    {"4:30 PM", true, {0, 16, 30}, ""},
    {"  4.30   p.m. ", true, {0, 16, 30}, ""},
    {"tomorrow 9am", true, {1, 9, 0}, ""},
    {"Tomorrow  09:05", true, {1, 9, 5}, ""},
    {"yesterday 23:15", true, {-1, 23, 15}, ""},
    {"today 0:00", true, {0, 0, 0}, ""},
    {"12am", true, {0, 0, 0}, ""},
    {"12pm", true, {0, 12, 0}, ""},
    {"noon", true, {0, 12, 0}, ""},
    {"tomorrow midnight", true, {1, 0, 0}, ""},
    {"7", true, {0, 7, 0}, ""},
    {"", false, {}, "Type a time, such as 16:00, 4pm or tomorrow 9am"},
    {"   ", false, {}, "Type a time, such as 16:00, 4pm or tomorrow 9am"},
    {"tomorrow", false, {}, "Type a time, such as 16:00, 4pm or tomorrow 9am"},
    {"24:00", false, {}, "The hour must be 0 to 23"},
    {"13pm", false, {}, "With am or pm the hour must be 1 to 12"},
    {"0am", false, {}, "With am or pm the hour must be 1 to 12"},
    {"16:60", false, {}, "The minutes must be 00 to 59"},
    {"16:5", false, {}, "Not a time: type 16:00, 4pm or tomorrow 9am"},
    {"160", false, {}, "Not a time: type 16:00, 4pm or tomorrow 9am"},
    {"4 o'clock", false, {}, "Not a time: type 16:00, 4pm or tomorrow 9am"},
    {"next week", false, {}, "Not a time: type 16:00, 4pm or tomorrow 9am"},
    {"16:00 tomorrow", false, {}, "Not a time: type 16:00, 4pm or tomorrow 9am"},
    {"noon 3pm", false, {}, "Not a time: type 16:00, 4pm or tomorrow 9am"},
    {"-4pm", false, {}, "Not a time: type 16:00, 4pm or tomorrow 9am"},
};

class TypedText : public testing::TestWithParam<TextRow> {};

TEST_P(TypedText, IsReadOrRefusedWithAReason)
{
    const TextRow& row = GetParam();
    const TypedTimeResult result = ParseTypedTime(row.pText);
    if (row.bGood) {
        // Must be an ASSERT: the next line dereferences the optional, so a refused text has to end
        // the test here.
        ASSERT_TRUE(result.time.has_value()) << result.strReason;
        EXPECT_EQ(*result.time, row.time);
        EXPECT_TRUE(result.strReason.empty());
    } else {
        EXPECT_FALSE(result.time.has_value());
        EXPECT_EQ(result.strReason, row.pReason);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedText, testing::ValuesIn(kTexts), [](const testing::TestParamInfo<TextRow>& row) {
    // The index keeps names unique and non-empty: the text "" adds no character, and gtest accepts
    // only letters, digits and underscores.
    std::string name = std::to_string(row.index) + "_";
    for (const char* p = row.param.pText; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

struct MomentRow {
    const char* pSituation;
    const char* pText;
    CityRecord (*city)();
    CLocalTime universal;
};

// Now: noon Universal Time on Saturday 25 March 1995 (13:00 in Paris, 23:00 in Sydney).
const CLocalTime kNow = T(1995, 3, 25, 12);

// Expected moments are Universal Time. Paris is an hour ahead on the 25th, so 16:00 gives 15:00,
// but two hours ahead after the change, so 9:00 on the 26th gives 7:00. The skipped 2:30 is taken
// with the offset before the change, giving 1:30.
const MomentRow kMoments[] = {
    {"later today in Paris", "16:00", Paris, T(1995, 3, 25, 15)},
    {"tomorrow in Paris, after the clocks went forward", "tomorrow 9am", Paris, T(1995, 3, 26, 7)},
    {"a reading Paris skips", "tomorrow 2:30", Paris, T(1995, 3, 26, 1, 30)},
    {"today in Sydney is the 25th there", "11pm", Sydney, T(1995, 3, 25, 12)},
    {"tomorrow in Sydney, after the clocks went back", "tomorrow 4pm", Sydney, T(1995, 3, 26, 6)},
    {"an earlier reading in New Delhi", "yesterday 5:30 pm", NewDelhi, T(1995, 3, 24, 12)},
};

class TypedMoment : public testing::TestWithParam<MomentRow> {};

TEST_P(TypedMoment, IsReadInTheCityThroughItsRules)
{
    const MomentRow& row = GetParam();
    const TypedTimeResult typed = ParseTypedTime(row.pText);
    ASSERT_TRUE(typed.time.has_value());
    // Compares day, hour and minute only; a wrong month or year would pass unnoticed.
    EXPECT_EQ(MomentOfTypedTime(*typed.time, row.city(), kNow).Format("%d %H:%M"), row.universal.Format("%d %H:%M"));
}

INSTANTIATE_TEST_SUITE_P(Cities, TypedMoment, testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<MomentRow>& row) {
                             std::string name;
                             // No index here, so two situations must still differ once their
                             // punctuation and spaces become underscores.
                             for (const char* p = row.param.pSituation; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
