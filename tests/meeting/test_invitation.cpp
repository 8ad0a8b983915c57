// The invitation file read back by a small reader of its own (lines unfolded, the few fields the
// planner writes): one event, its times in Universal Time, the texts escaped as the format wants.
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meeting/invitation.h"
#include "tests/support/testfolder.h"
#include "timemodel/localtime.h"

namespace {

// Checks the invitation by parsing its text back. Read splits the text into lines, joins the
// folded ones and notes line ends and the longest raw line; EventFields maps the event's property
// names to their values, and Unescape turns an escaped text back into the original. The tests pass
// a fixed sample, or a variation of it, through InvitationText and these helpers, and the last one
// compares a saved file with that same text byte for byte.
struct Calendar {
    std::vector<std::string> lines;  // unfolded, without their CRLF
    bool bCrlf = true;               // every line ended with CRLF
    std::size_t nLongest = 0;        // octets of the longest line before unfolding
};

Calendar Read(const std::string& text)
{
    Calendar cal;
    std::size_t nAt = 0;
    while (nAt < text.size()) {
        std::size_t nEnd = text.find('\n', nAt);
        // A last line without a line end runs to the end of the text; nAt then passes the size and
        // the loop stops.
        if (nEnd == std::string::npos)
            nEnd = text.size();
        std::string line = text.substr(nAt, nEnd - nAt);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        else
            cal.bCrlf = false;
        // Taken after the '\r' is removed and before joining, so a continuation line counts with
        // its leading blank but without its line end.
        cal.nLongest = std::max(cal.nLongest, line.size());
        // Only the one folding blank is dropped: "SUMMARY:ab" followed by " cd" becomes
        // "SUMMARY:abcd". A second blank would belong to the text.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !cal.lines.empty())
            cal.lines.back() += line.substr(1);
        else if (!line.empty())
            cal.lines.push_back(line);
        nAt = nEnd + 1;
    }
    return cal;
}

// The values of the properties inside the first VEVENT, by name (parameters dropped).
std::map<std::string, std::string> EventFields(const Calendar& cal)
{
    std::map<std::string, std::string> fields;
    bool bIn = false;
    for (const std::string& line : cal.lines) {
        if (line == "BEGIN:VEVENT") {
            bIn = true;
            continue;
        }
        if (line == "END:VEVENT")
            break;
        // The first colon ends the name, so later colons, as in "Tokyo, Japan: Fri", stay in the
        // value.
        const std::size_t nColon = line.find(':');
        if (!bIn || nColon == std::string::npos)
            continue;
        std::string name = line.substr(0, nColon);
        name = name.substr(0, name.find(';'));
        // A property that appears twice keeps its last value.
        fields[name] = line.substr(nColon + 1);
    }
    return fields;
}

// Works in a single pass, so an escaped backslash followed by 'n' gives a backslash and an 'n',
// not a line break. A lone backslash at the end is kept.
std::string Unescape(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char c = value[++i];
            out += (c == 'n' || c == 'N') ? '\n' : c;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Holds the awkward cases together: a comma, a semicolon, a non-ASCII letter, a line break, a line
// that must be folded and a meeting that crosses midnight.
Invitation Sample()
{
    Invitation inv;
    inv.strUid = "20261224T000000Z-1@quorvel.test";
    inv.nStamp = CLocalTime::FromFields(2026, 12, 20, 8, 15, 30).Seconds();
    inv.nStart = CLocalTime::FromFields(2026, 12, 24, 23, 30).Seconds();
    inv.nMinutes = 90;
    inv.strSummary = "Budget, Q1; Zürich team";
    inv.strDescription = "Tokyo, Japan: Fri 25 Dec 08:30-10:00\nHonolulu, USA: Thu 24 Dec 13:30-15:00\n"
                         "A long line that runs past the seventy-five octets a content line may hold before folding";
    return inv;
}

}  // namespace

TEST(Invitation, OneEventInUniversalTime)
{
    const Calendar cal = Read(InvitationText(Sample()));
    // front() and back() below need at least one line.
    ASSERT_FALSE(cal.lines.empty());
    EXPECT_EQ(cal.lines.front(), "BEGIN:VCALENDAR");
    EXPECT_EQ(cal.lines.back(), "END:VCALENDAR");
    EXPECT_TRUE(cal.bCrlf);
    EXPECT_LE(cal.nLongest, 75U);
    EXPECT_EQ(std::count(cal.lines.begin(), cal.lines.end(), "BEGIN:VEVENT"), 1);
    EXPECT_NE(std::find(cal.lines.begin(), cal.lines.end(), "VERSION:2.0"), cal.lines.end());
    EXPECT_TRUE(std::any_of(cal.lines.begin(), cal.lines.end(),
                            [](const std::string& line) { return line.rfind("PRODID:", 0) == 0; }));

    const auto fields = EventFields(cal);
    EXPECT_EQ(fields.at("DTSTART"), "20261224T233000Z");
    // Ninety minutes later, on the next date.
    EXPECT_EQ(fields.at("DTEND"), "20261225T010000Z");
    EXPECT_EQ(fields.at("DTSTAMP"), "20261220T081530Z");
    EXPECT_EQ(fields.at("UID"), "20261224T000000Z-1@quorvel.test");
    EXPECT_EQ(Unescape(fields.at("SUMMARY")), Sample().strSummary);
    EXPECT_EQ(Unescape(fields.at("DESCRIPTION")), Sample().strDescription);
}

TEST(Invitation, DurationsOfThirtyToNinetyMinutes)
{
    for (const int nMinutes : {30, 60, 90}) {
        Invitation inv = Sample();
        // United States clocks go forward on this date, at 07:00 Universal Time in the Eastern
        // zone. Ninety minutes from 06:00 passes that moment, and the end must still be plain
        // addition, 07:30.
        inv.nStart = CLocalTime::FromFields(2026, 3, 8, 6).Seconds();
        inv.nMinutes = nMinutes;
        const auto fields = EventFields(Read(InvitationText(inv)));
        EXPECT_EQ(fields.at("DTEND"), CLocalTime(inv.nStart + nMinutes * 60).Format("%Y%m%dT%H%M%SZ")) << nMinutes;
    }
}

TEST(Invitation, SavedWholeToItsFile)
{
    fixture::TempFolder folder;
    const std::string path = folder.File("meeting.ics");
    ASSERT_TRUE(SaveInvitation(Sample(), path));
    // Binary mode keeps each CRLF as written, so the comparison covers the line ends too.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, InvitationText(Sample()));
    // A file in a folder that isn't there is a failure naming the file.
    const FileResult failed = SaveInvitation(Sample(), folder.File("missing/meeting.ics"));
    EXPECT_FALSE(failed);
}
