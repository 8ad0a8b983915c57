// The settings store: quorvel.conf read once, written whole through the atomic writer, the keys
// it does not know written back, and a damaged file kept aside rather than lost.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

// Runs a SettingsStore on a real file in a temporary folder and checks both sides of it: what the
// getters give after Load, and which names, bytes and inodes are on the disk after Load or Save.
// The usual path is Load, some setters and Save, then a second store on the same path, so that
// what is compared has come from the file and not from memory. Bad files, unreadable files and
// refused values come as tables of rows, each run from a fresh state. Failing writes and renames
// are forced with IoFaults.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "settings/settings.h"
#include "tests/support/iofaults.h"
#include "tests/support/workdir.h"
#include "timemodel/writeall.h"

namespace {

namespace fs = std::filesystem;

// A fixed time given to Load, so that the name of a file kept aside is known beforehand:
// 2027-01-03 21:50:12 gives the ending 20270103-215012 in kKeptName. Change the two together.
const CLocalTime kNow = CLocalTime::FromFields(2027, 1, 3, 21, 50, 12);
constexpr const char* kKeptName = "quorvel.conf.damaged-20270103-215012";

// Adds to the temporary folder of the base class the ways the tests look past the store: raw text
// put in, the file parsed by toml++ alone, and the names in the folder.
class SettingsTest : public TempWorkDirTest {
protected:
    std::string Path() const { return Folder().SettingsFile(); }
    // Binary mode puts the bytes on the disk exactly as given. The stream closes when the method
    // returns, so a Load that follows sees the whole text.
    void WriteText(const std::string& text) const
    {
        std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The file as a TOML table; empty when it is no TOML.
    toml::table Written() const
    {
        // With TOML_EXCEPTIONS set to 0 toml::parse does not throw: it returns a result that is
        // true when it holds a table and false when it holds an error. The table is moved out only
        // in the first case.
        toml::parse_result parsed = toml::parse(fixture::FileBytes(Path()));
        return parsed ? std::move(parsed).table() : toml::table{};
    }
    // Sorted, because a directory iterator gives its entries in no fixed order. Names that begin
    // with a dot are listed too, so a temporary file left behind would show up in a comparison.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Shared by the tests of a missing file, a damaged one, an unreadable one and a refused value. It
// also demands that Changed() is false, so it must be called before the test sets anything that
// takes effect.
void ExpectDefaults(const SettingsStore& store, const std::string& where)
{
    EXPECT_FALSE(store.TwentyFourHourClock()) << where;
    EXPECT_EQ(store.DisplayMode(), SavedDisplayMode::Regular) << where;
    EXPECT_FALSE(store.AlwaysOnTop()) << where;
    EXPECT_TRUE(store.ShowInPanel()) << where;
    EXPECT_FALSE(store.CloseToPanel()) << where;
    EXPECT_FALSE(store.PanelNoticeShown()) << where;
    EXPECT_EQ(store.MainWindowGeometry(), std::nullopt) << where;
    EXPECT_EQ(store.DefaultWorkingHours(), (WorkingHours{9, 17})) << where;
    EXPECT_EQ(store.OwnWorkingHours("Paris"), std::nullopt) << where;
    // Paris has no hours of its own here: OwnWorkingHours says so with nullopt, while
    // WorkingHoursOf falls back to the default of 9 to 17.
    EXPECT_EQ(store.WorkingHoursOf("Paris"), (WorkingHours{9, 17})) << where;
    EXPECT_TRUE(store.Snoozes().empty()) << where;
    EXPECT_TRUE(store.AlarmSounds().empty()) << where;
    EXPECT_EQ(store.LastExit(), std::nullopt) << where;
    EXPECT_FALSE(store.Changed()) << where;
}

// No file is the normal first start and not a failure: the status is Defaults, the file result is
// Ok and there is no text to show. The folder stays empty, since only Save may create the file.
TEST_F(SettingsTest, AMissingFileGivesTheDefaultsWithoutAMessage)
{
    EXPECT_EQ(Path(), (m_dir / "quorvel.conf").string());
    SettingsStore store(Path());
    const SettingsLoadResult loaded = store.Load(kNow);
    EXPECT_EQ(loaded.status, SettingsLoadResult::Status::Defaults);
    EXPECT_TRUE(loaded.file.Ok());
    EXPECT_EQ(loaded.strMessage, "");
    ExpectDefaults(store, "no file");
    EXPECT_TRUE(Names().empty()) << "loading writes nothing";
}

// One setting to carry through the file: set changes it in a store, check looks for it in another
// store that has read the file. As the rows are also run together, one row must not overwrite what
// another one checks.
struct RoundTripRow {
    const char* pName;
    std::function<void(SettingsStore&)> set;
    std::function<void(const SettingsStore&)> check;
};

TEST_F(SettingsTest, EverySettingComesBackFromTheFile)
{
    // Two snoozes differ only in their record, 3 and 4, so the name alone can't tell them apart.
    // The quotes and the backslash need escaping in TOML, -86400 is one day before 1970, and 1 <<
    // 40 is 1099511627776, more than 32 bits hold.
    const std::vector<PendingSnooze> snoozes = {{"Dentist", 3, 1798761600},
                                                {"Dentist", 4, 1798761600},
                                                {"Call \"Mum\" \\ home", 0, -86400},
                                                {"Tee 🍵", 12, std::int64_t{1} << 40}};
    // Both kinds of sound are here, a theme's name and a file's path. "Dentist" has one of each,
    // under records 3 and 4, so a mix-up of the two alarms would show.
    const std::vector<AlarmSoundChoice> sounds = {
        {"Dentist", 3, AlarmSound::Theme("bell")},
        {"Dentist", 4, AlarmSound::File("/home/u/My sounds/Glocke \"Ä\".ogg")},
        {"Tee 🍵", 0, AlarmSound::File("/tmp/\\wake.wav")}};
    const RoundTripRow rows[] = {
        {"the 24-hour clock", [](SettingsStore& s) { s.SetTwentyFourHourClock(true); },
         [](const SettingsStore& s) { EXPECT_TRUE(s.TwentyFourHourClock()); }},
        {"the small display", [](SettingsStore& s) { s.SetDisplayMode(SavedDisplayMode::Small); },
         [](const SettingsStore& s) { EXPECT_EQ(s.DisplayMode(), SavedDisplayMode::Small); }},
        {"always on top", [](SettingsStore& s) { s.SetAlwaysOnTop(true); },
         [](const SettingsStore& s) { EXPECT_TRUE(s.AlwaysOnTop()); }},
        {"no icon in the panel", [](SettingsStore& s) { s.SetShowInPanel(false); },
         [](const SettingsStore& s) { EXPECT_FALSE(s.ShowInPanel()); }},
        {"close to panel", [](SettingsStore& s) { s.SetCloseToPanel(true); },
         [](const SettingsStore& s) { EXPECT_TRUE(s.CloseToPanel()); }},
        {"the notice of the window closed to the panel shown", [](SettingsStore& s) { s.SetPanelNoticeShown(true); },
         [](const SettingsStore& s) { EXPECT_TRUE(s.PanelNoticeShown()); }},
        {"the main window on a screen left of the first",
         [](SettingsStore& s) {
             // A negative x is a valid place, and must not be taken for a window without one. Only
             // width and height have to be positive.
             EXPECT_TRUE(s.SetMainWindowGeometry(WindowGeometry{-1280, 40, 800, 600}));
         },
         [](const SettingsStore& s) {
             EXPECT_EQ(s.MainWindowGeometry(), (WindowGeometry{-1280, 40, 800, 600}));
         }},
        {"default hours of a whole day",
         [](SettingsStore& s) {
             // The widest hours there can be: 0 is the lowest start and 24 the highest end.
             EXPECT_TRUE(s.SetDefaultWorkingHours({0, 24}));
         },
         [](const SettingsStore& s) {
             EXPECT_EQ(s.DefaultWorkingHours(), (WorkingHours{0, 24}));
             EXPECT_EQ(s.WorkingHoursOf("Lima"), (WorkingHours{0, 24}));
         }},
        {"cities' own hours, names with spaces, quotes and letters beyond ASCII",
         [](SettingsStore& s) {
             EXPECT_TRUE(s.SetOwnWorkingHours("New York", WorkingHours{7, 15}));
             EXPECT_TRUE(s.SetOwnWorkingHours("Zürich", WorkingHours{8, 18}));
             // The latest start that still leaves an hour before 24, under a name whose quotes and
             // backslash must be escaped as a TOML key.
             EXPECT_TRUE(s.SetOwnWorkingHours("Say \"hi\" \\ there", WorkingHours{23, 24}));
             EXPECT_TRUE(s.SetOwnWorkingHours("東京", WorkingHours{10, 19}));
         },
         [](const SettingsStore& s) {
             EXPECT_EQ(s.OwnWorkingHours("New York"), (WorkingHours{7, 15}));
             EXPECT_EQ(s.OwnWorkingHours("Zürich"), (WorkingHours{8, 18}));
             EXPECT_EQ(s.OwnWorkingHours("Say \"hi\" \\ there"), (WorkingHours{23, 24}));
             EXPECT_EQ(s.WorkingHoursOf("東京"), (WorkingHours{10, 19}));
             EXPECT_EQ(s.OwnWorkingHours("new york"), std::nullopt) << "names are compared exactly";
             // Compared with the store's default and not with 9 to 17, because in the last pass
             // another row has set the default to 0 to 24.
             EXPECT_EQ(s.WorkingHoursOf("Lima"), s.DefaultWorkingHours());
         }},
        {"snoozes, two of one alarm, one before 1970",
         [&snoozes](SettingsStore& s) { EXPECT_TRUE(s.SetSnoozes(snoozes)); },
         [&snoozes](const SettingsStore& s) { EXPECT_EQ(s.Snoozes(), snoozes); }},
        {"alarm sounds: a theme's, files with spaces and letters beyond ASCII, two alarms of one name",
         [&sounds](SettingsStore& s) { EXPECT_TRUE(s.SetAlarmSounds(sounds)); },
         [&sounds](const SettingsStore& s) { EXPECT_EQ(s.AlarmSounds(), sounds); }},
        {"the last exit", [](SettingsStore& s) { s.SetLastExit(1798761600); },
         [](const SettingsStore& s) { EXPECT_EQ(s.LastExit(), 1798761600); }},
        {"the snooze length", [](SettingsStore& s) { EXPECT_TRUE(s.SetSnoozeMinutes(15)); },
         [](const SettingsStore& s) { EXPECT_EQ(s.SnoozeMinutes(), 15); }},
    };
    // Each alone, then all of them in one file.
    for (std::size_t nRow = 0; nRow <= std::size(rows); ++nRow) {
        // There is one pass more than there are rows. With 13 rows, passes 0 to 12 set one row
        // each and pass 13 sets them together; the test on nRow keeps that last pass from reading
        // rows[13].
        const std::string where = nRow < std::size(rows) ? rows[nRow].pName : "all at once";
        // Without this the store would load what the pass before had saved, and a row could pass
        // on an old value. Removing a file that isn't there is no error.
        std::filesystem::remove(Path());
        SettingsStore store(Path());
        store.Load(kNow);
        for (std::size_t i = 0; i < std::size(rows); ++i)
            if (i == nRow || nRow == std::size(rows))
                rows[i].set(store);
        EXPECT_TRUE(store.Changed()) << where;
        ASSERT_TRUE(store.Save()) << where;
        // Save makes the stored state the new point of comparison, so nothing is left to write.
        EXPECT_FALSE(store.Changed()) << where;

        // A second store has no memory of the setters, so what it gives can only come from the
        // file.
        SettingsStore again(Path());
        const SettingsLoadResult loaded = again.Load(kNow);
        EXPECT_EQ(loaded.status, SettingsLoadResult::Status::Loaded) << where << "\n" << fixture::FileBytes(Path());
        EXPECT_EQ(loaded.strMessage, "") << where;
        // Reading values that differ from the defaults is no change: Changed() compares with the
        // file as loaded.
        EXPECT_FALSE(again.Changed()) << where;
        SCOPED_TRACE(where);
        for (std::size_t i = 0; i < std::size(rows); ++i)
            if (i == nRow || nRow == std::size(rows))
                rows[i].check(again);
    }
}

// Covers two ways of going back: a value returned to what it was before any save, and entries
// taken out again after they were saved.
TEST_F(SettingsTest, SettingsPutBackAreNoChangeAndLeaveNothingBehind)
{
    SettingsStore store(Path());
    store.Load(kNow);
    store.SetAlwaysOnTop(true);
    store.SetAlwaysOnTop(false);
    // Two setters were called, yet the result equals what was loaded. Changed() therefore has to
    // compare values and can't be a flag raised by the first call.
    EXPECT_FALSE(store.Changed()) << "a value set back is no change";

    // What is taken back is gone from the file.
    store.SetOwnWorkingHours("Paris", WorkingHours{10, 18});
    store.SetMainWindowGeometry(WindowGeometry{1, 2, 300, 200});
    // Not taken back below. The last line of the test finds 5 again and so shows that the second
    // save removed only what it was told to.
    store.SetLastExit(5);
    store.SetSnoozes({{"Tea", 1, 2}});
    ASSERT_TRUE(store.Save());
    // nullopt takes the city's own hours away, so the default applies to it again. It does not
    // store an empty entry.
    store.SetOwnWorkingHours("Paris", std::nullopt);
    store.SetMainWindowGeometry(std::nullopt);
    store.SetSnoozes({});
    EXPECT_TRUE(store.Changed());
    ASSERT_TRUE(store.Save());
    const toml::table written = Written();
    EXPECT_FALSE(written.contains("main_window")) << fixture::FileBytes(Path());
    EXPECT_FALSE(written.contains("snoozes"));
    // Paris was the only city, so the table of cities must go with it and not stay behind empty.
    EXPECT_FALSE(written.at_path("working_hours.cities"));
    SettingsStore again(Path());
    EXPECT_EQ(again.Load(kNow).status, SettingsLoadResult::Status::Loaded);
    EXPECT_EQ(again.OwnWorkingHours("Paris"), std::nullopt);
    EXPECT_EQ(again.MainWindowGeometry(), std::nullopt);
    EXPECT_EQ(again.LastExit(), 5);
}

// What a person may write and the store must accept: a comment, tables in another order, keys left
// out, and a city given as an inline table with only one of its hours.
TEST_F(SettingsTest, AFileWrittenByHandIsRead)
{
    WriteText(R"(# my settings
[display]
mode = "small"
24_hour_clock = true

[working_hours]
start = 8   # the office opens at eight
end = 16

[working_hours.cities]
"New York" = { end = 18 }
Tokyo = { start = 10, end = 19 }

[[snoozes]]
alarm = "Dentist"
record = 3
due = 1798761600
)");
    SettingsStore store(Path());
    EXPECT_EQ(store.Load(kNow).status, SettingsLoadResult::Status::Loaded);
    EXPECT_EQ(store.DisplayMode(), SavedDisplayMode::Small);
    EXPECT_TRUE(store.TwentyFourHourClock());
    EXPECT_FALSE(store.AlwaysOnTop()) << "a key left out keeps its default";
    EXPECT_EQ(store.DefaultWorkingHours(), (WorkingHours{8, 16}));
    // New York gives only end = 18. Its start comes from this file's own default of 8 and not from
    // the built-in 9, which gives 8 to 18.
    EXPECT_EQ(store.OwnWorkingHours("New York"), (WorkingHours{8, 18})) << "an hour left out is the default's";
    EXPECT_EQ(store.OwnWorkingHours("Tokyo"), (WorkingHours{10, 19}));
    EXPECT_EQ(store.Snoozes(), (std::vector<PendingSnooze>{{"Dentist", 3, 1798761600}}));
    EXPECT_FALSE(store.Changed());
    // Loaded into the same store, which must forget the snooze it read before. A [main_window]
    // with none of its four keys is valid and means no place; one with only some of them counts as
    // damaged.
    WriteText("snoozes = []\n[main_window]\n");
    EXPECT_EQ(store.Load(kNow).status, SettingsLoadResult::Status::Loaded) << "an empty list, a window without a place";
    EXPECT_TRUE(store.Snoozes().empty());
    EXPECT_EQ(store.MainWindowGeometry(), std::nullopt);
}

// A file may hold more than this store understands. The unknown keys sit at the top, inside known
// tables, in a city, in a list entry and in a table of their own, because each place is written
// back by a different part of the tree.
TEST_F(SettingsTest, KeysTheStoreDoesNotKnowAreWrittenBack)
{
    WriteText(R"(note = "from a newer Quorvel"
[display]
mode = "small"
theme = "dark"
[main_window]
x = 1
y = 2
width = 300
height = 200
maximised = true
[working_hours.cities."New York"]
start = 8
end = 16
lunch = 12
[[snoozes]]
alarm = "Tea"
record = 2
due = 100
repeat = 3
[[snoozes]]
alarm = "Gone"
record = 4
due = 200
[plugins.weather]
city = "Lima"
mask = 0xFF
)");
    SettingsStore store(Path());
    ASSERT_EQ(store.Load(kNow).status, SettingsLoadResult::Status::Loaded);
    // Gives Save a real change to write. A setting that is not in the file is added to the
    // [display] table beside the unknown theme.
    store.SetAlwaysOnTop(true);
    store.SetMainWindowGeometry(std::nullopt);
    // The list as a whole is replaced, but "Tea" comes with the same alarm, record and due as in
    // the file and so keeps its repeat = 3. "Gone" is left out and must disappear, "New" is added
    // after "Tea".
    store.SetSnoozes({{"Tea", 2, 100}, {"New", 5, 300}});
    ASSERT_TRUE(store.Save());

    const std::string text = fixture::FileBytes(Path());
    const toml::table written = Written();
    SCOPED_TRACE(text);
    EXPECT_EQ(written["note"].value_or(""), std::string("from a newer Quorvel"));
    EXPECT_EQ(written["display"]["theme"].value_or(""), std::string("dark"));
    EXPECT_EQ(written["display"]["mode"].value_or(""), std::string("small"));
    EXPECT_EQ(written["display"]["always_on_top"].value_or(false), true);
    EXPECT_EQ(written["main_window"]["maximised"].value_or(false), true);
    // A missing key gives an empty node, which counts as false. The table itself has to stay,
    // because maximised still needs it.
    EXPECT_FALSE(written["main_window"]["x"]) << "the place taken back is gone, the unknown key stays";
    EXPECT_EQ(written["working_hours"]["cities"]["New York"]["lunch"].value_or(0), 12);
    EXPECT_EQ(written["plugins"]["weather"]["city"].value_or(""), std::string("Lima"));
    // Looked for in the text, because a parsed table would give 255 for both spellings and hide a
    // rewritten number.
    EXPECT_NE(text.find("mask = 0xFF"), std::string::npos) << "a number stays as it was written";
    const toml::array* pSnoozes = written["snoozes"].as_array();
    ASSERT_TRUE(pSnoozes);
    ASSERT_EQ(pSnoozes->size(), 2U);
    EXPECT_EQ((*pSnoozes)[0].as_table()->at_path("repeat").value_or(0), 3) << "a snooze kept keeps its own keys";
    EXPECT_EQ((*pSnoozes)[1].as_table()->at_path("alarm").value_or(""), std::string("New"));
    // With a start position of 0, rfind can match only at the very beginning, so the result is 0
    // or npos. The same form is used below to test how a message starts.
    EXPECT_EQ(text.rfind("# ", 0), 0U) << "the file begins with a line that says what it is";

    SettingsStore again(Path());
    EXPECT_EQ(again.Load(kNow).status, SettingsLoadResult::Status::Loaded);
    EXPECT_TRUE(again.AlwaysOnTop());
    EXPECT_EQ(again.Snoozes(), store.Snoozes());
}

// One file that can't be used. The function make puts it at the path, and pWhy is a part of the
// reason that must appear both in the file result and in the message shown to the user.
struct DamagedRow {
    const char* pName;
    std::function<void(const std::string& strPath)> make;
    const char* pWhy;  // in the message
};

// A file that can be examined but not used is renamed, reported in one line and replaced by the
// defaults. Unlike a file that can't be read, it does not stop the next save.
TEST_F(SettingsTest, ADamagedOrForeignFileIsKeptAsideAndTheDefaultsUsed)
{
    // Makes the function that writes one row's content. The inner function holds its own copy of
    // the string, since it is called long after the argument is gone.
    auto text = [](std::string content) {
        return [content](const std::string& strPath) { std::ofstream(strPath, std::ios::binary) << content; };
    };
    // Where one value is wrong, the expected text names its line, counted from 1. Where a key is
    // missing or two values disagree, it names only the table. Paris = { start = 18 } is such a
    // pair: its end is the default 17, which is before 18. The oversized file is a comment of
    // kMaxSettingsBytes letters plus "# " and a newline, three bytes over the limit.
    const DamagedRow rows[] = {
        {"not TOML", text("[display\nmode = \"small\"\n"), "line 1: "},
        {"a key given twice", text("[panel]\nshow_in_panel = true\nshow_in_panel = false\n"), "line 3: "},
        {"text that is not UTF-8", text("note = \"caf\xe9\"\n"), "line 1: "},
        {"a mode that is a number", text("[display]\nmode = 3\n"), "line 2: display.mode must be a text"},
        {"a mode the program doesn't know", text("[display]\nmode = \"tiny\"\n"),
         "line 2: display.mode must be \"regular\" or \"small\""},
        {"a flag as a word", text("[display]\nalways_on_top = \"yes\"\n"),
         "line 2: display.always_on_top must be true or false"},
        {"a table that is a number", text("panel = 1\n"), "line 1: panel must be a table"},
        {"a window without its height", text("[main_window]\nx = 1\ny = 2\nwidth = 300\n"), "main_window needs height"},
        {"a window of no width", text("[main_window]\nx = 1\ny = 2\nwidth = 0\nheight = 200\n"),
         "line 4: main_window.width must be a whole number from 1"},
        {"a place beyond the screen's numbers", text("[main_window]\nx = 9999999999\ny = 2\nwidth = 3\nheight = 2\n"),
         "line 2: main_window.x must be a whole number from -2147483648 to 2147483647"},
        {"hours that end before they start", text("[working_hours]\nstart = 17\nend = 9\n"),
         "working_hours must end after it starts"},
        {"a snooze longer than a day", text("[alarms]\nsnooze_minutes = 1441\n"),
         "line 2: alarms.snooze_minutes must be a whole number from 1 to 1440"},
        {"an hour past the day", text("[working_hours]\nend = 25\n"),
         "line 2: working_hours.end must be a whole number from 1 to 24"},
        {"a city's hours as a number", text("[working_hours.cities]\nParis = 9\n"),
         "line 2: working_hours.cities.\"Paris\" must be a table"},
        {"a city's name on two lines", text("[working_hours.cities]\n\"New\\nYork\" = { start = 8 }\n"),
         "line 2: working_hours.cities.\"New\\u000AYork\" is not a city's name"},
        {"a city's hours that end before they start", text("[working_hours.cities]\nParis = { start = 18 }\n"),
         "working_hours.cities.\"Paris\" must end after it starts"},
        {"snoozes that are numbers", text("snoozes = [1, 2]\n"), "line 1: snoozes must be a list of [[snoozes]]"},
        {"a snooze without its time", text("[[snoozes]]\nalarm = \"Tea\"\nrecord = 1\n"), "snoozes needs due"},
        {"a snooze of a negative record", text("[[snoozes]]\nalarm = \"Tea\"\nrecord = -1\ndue = 5\n"),
         "line 3: snoozes.record must be a whole number of at least 0"},
        {"an alarm sound of both a theme and a file",
         text("[[alarm_sounds]]\nalarm = \"Tea\"\nrecord = 1\ntheme = \"bell\"\nfile = \"/a.ogg\"\n"),
         "alarm_sounds needs either theme or file"},
        {"an alarm sound of no sound", text("[[alarm_sounds]]\nalarm = \"Tea\"\nrecord = 1\n"),
         "alarm_sounds needs either theme or file"},
        {"an alarm sound of an empty file name", text("[[alarm_sounds]]\nalarm = \"Tea\"\nrecord = 1\nfile = \"\"\n"),
         "alarm_sounds names no sound"},
        {"an alarm sound without its alarm", text("[[alarm_sounds]]\nrecord = 1\ntheme = \"bell\"\n"),
         "alarm_sounds needs alarm"},
        {"an alarm sound of a negative record",
         text("[[alarm_sounds]]\nalarm = \"Tea\"\nrecord = -2\ntheme = \"bell\"\n"),
         "line 3: alarm_sounds.record must be a whole number of at least 0"},
        {"the last exit as a word", text("[session]\nlast_exit = \"yesterday\"\n"),
         "line 2: session.last_exit must be a whole number"},
        {"longer than a settings file can be", text("# " + std::string(kMaxSettingsBytes, 'x') + "\n"),
         "longer than 1048576 bytes"},
        {"a folder in its place", [](const std::string& strPath) { fs::create_directory(strPath); },
         "not a regular file but a folder"},
        {"a named pipe in its place", [](const std::string& strPath) { ::mkfifo(strPath.c_str(), 0600); },
         "not a regular file but a named pipe"},
    };
    for (const DamagedRow& row : rows) {
        SCOPED_TRACE(row.pName);
        // Each row needs an empty folder: with the kept file of the row before still there, the
        // name kKeptName would be taken and the next file would end in "-2".
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        row.make(Path());
        struct stat before {};
        // Notes the entry's inode and type before Load moves it. It works for a folder and a pipe
        // as well, as nothing is opened.
        ASSERT_EQ(::lstat(Path().c_str(), &before), 0);
        // A named pipe is not read: that would wait for a writer.
        auto bytesOf = [&before](const std::string& strPath) {
            // The type noted before the move also holds after it, so one function serves the old
            // and the new name. For a folder or a pipe it gives an empty string, and the inode
            // alone shows that it is the same entry.
            return S_ISREG(before.st_mode) ? fixture::FileBytes(strPath) : std::string();
        };
        const std::string bytes = bytesOf(Path());

        SettingsStore store(Path());
        const SettingsLoadResult loaded = store.Load(kNow);
        EXPECT_EQ(loaded.status, SettingsLoadResult::Status::KeptAside);
        EXPECT_EQ(loaded.strKeptAs, File(kKeptName));
        EXPECT_FALSE(loaded.file.Ok());
        // The result names the path that was asked for, even though the file now lies under
        // another name; that one is in strKeptAs.
        EXPECT_EQ(loaded.file.File(), Path());
        EXPECT_NE(loaded.file.Reason().find(row.pWhy), std::string::npos) << loaded.file.Reason();
        EXPECT_EQ(loaded.strMessage.rfind("quorvel.conf could not be used (", 0), 0U) << loaded.strMessage;
        EXPECT_NE(loaded.strMessage.find(row.pWhy), std::string::npos) << loaded.strMessage;
        EXPECT_NE(loaded.strMessage.find(std::string("kept as ") + kKeptName), std::string::npos) << loaded.strMessage;
        EXPECT_NE(loaded.strMessage.find("default settings"), std::string::npos) << loaded.strMessage;
        EXPECT_EQ(loaded.strMessage.find('\n'), std::string::npos) << "one line";
        ExpectDefaults(store, row.pName);

        // The same file under its new name: moved, not copied.
        struct stat kept {};
        ASSERT_EQ(::lstat(File(kKeptName).c_str(), &kept), 0);
        // A rename within the folder keeps the inode; a copy would have a new one.
        EXPECT_EQ(kept.st_ino, before.st_ino);
        EXPECT_EQ(bytesOf(File(kKeptName)), bytes);
        // symlink_status looks at the name itself, so even a dangling link left at the path would
        // be noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(Path())));

        // The next save writes a new file beside it.
        store.SetAlwaysOnTop(true);
        // The old content now lies under its other name, so a save here loses nothing and must be
        // allowed.
        ASSERT_TRUE(store.Save());
        SettingsStore again(Path());
        EXPECT_EQ(again.Load(kNow).status, SettingsLoadResult::Status::Loaded);
        EXPECT_TRUE(again.AlwaysOnTop());
        // Checked again after the save, which must create a new file and not touch the one set
        // aside.
        EXPECT_EQ(bytesOf(File(kKeptName)), bytes);
    }
}

// Two files damaged within the same second would get the same name. With the plain name and "-2"
// both taken, the third goes to "-3", and the earlier two keep their content.
TEST_F(SettingsTest, AKeptFileIsNeverReplaced)
{
    const std::string strBase = File(kKeptName);
    std::ofstream(strBase) << "first";
    std::ofstream(strBase + "-2") << "second";
    WriteText("third = [");
    SettingsStore store(Path());
    const SettingsLoadResult loaded = store.Load(kNow);
    EXPECT_EQ(loaded.status, SettingsLoadResult::Status::KeptAside);
    EXPECT_EQ(loaded.strKeptAs, strBase + "-3");
    // The space after "-3" makes sure that the message gives the full name and not the start of a
    // longer one.
    EXPECT_NE(loaded.strMessage.find(std::string(kKeptName) + "-3 "), std::string::npos) << loaded.strMessage;
    EXPECT_EQ(fixture::FileBytes(strBase), "first");
    EXPECT_EQ(fixture::FileBytes(strBase + "-2"), "second");
    EXPECT_EQ(fixture::FileBytes(strBase + "-3"), "third = [");
}

// The clean-up of temporary files must tell the two kinds of leftovers apart: it removes the
// half-written one and returns its name, and it leaves the damaged file, which may be the user's
// only copy of those settings.
TEST_F(SettingsTest, AKeptFileIsNoStrayTemporaryFile)
{
    WriteText("x = [");
    SettingsStore store(Path());
    store.Load(kNow);
    std::ofstream(File(".quorvel-tmp-quorvel.conf-Ab12Cd")) << "half";
    EXPECT_EQ(RemoveStrayTempFiles(m_dir.string()), (std::vector<std::string>{".quorvel-tmp-quorvel.conf-Ab12Cd"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{kKeptName}));
}

// One way for a read to fail. nErrno is compared with the error number in the result, and its
// system text is looked for in the message.
struct ReadFailureRow {
    const char* pName;
    std::function<void(const std::string& strPath)> make;
    int nErrno;
};

// When the content can't be seen, nobody knows what a save would destroy. So the store works with
// the defaults, leaves the file under its name and refuses to save for as long as it stands in
// this state.
TEST_F(SettingsTest, AFileThatCantBeReadIsLeftAloneAndNeverWrittenOver)
{
    const ReadFailureRow rows[] = {
        // The kernel fails the read of another process's memory at address 0: an I/O error on a
        // file that is there.
        {"an input/output error", [](const std::string& strPath) { fs::create_symlink("/proc/self/mem", strPath); },
         EIO},
        {"a loop of links", [](const std::string& strPath) { fs::create_symlink("quorvel.conf", strPath); }, ELOOP},
        {"no permission to read",
         [](const std::string& strPath) {
             // The content is valid, so the missing permission is the only thing that can make
             // this load fail.
             std::ofstream(strPath) << "[display]\nmode = \"small\"\n";
             fs::permissions(strPath, fs::perms::none);
         },
         EACCES},
    };
    for (const ReadFailureRow& row : rows) {
        SCOPED_TRACE(row.pName);
        if (row.nErrno == EACCES && ::geteuid() == 0)
            continue;  // root reads it anyway
        // For a link, remove_all deletes the link and does not follow it to its target.
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        row.make(Path());
        struct stat before {};
        // Must be lstat: stat would follow the link, and on the link that points to itself it
        // would fail with ELOOP.
        ASSERT_EQ(::lstat(Path().c_str(), &before), 0);

        SettingsStore store(Path());
        const SettingsLoadResult loaded = store.Load(kNow);
        EXPECT_EQ(loaded.status, SettingsLoadResult::Status::Failed);
        EXPECT_EQ(loaded.file.ErrorNumber(), row.nErrno);
        EXPECT_EQ(loaded.strKeptAs, "");
        EXPECT_EQ(loaded.strMessage.rfind("quorvel.conf could not be read (", 0), 0U) << loaded.strMessage;
        EXPECT_NE(loaded.strMessage.find(std::strerror(row.nErrno)), std::string::npos) << loaded.strMessage;
        EXPECT_NE(loaded.strMessage.find("left as it is"), std::string::npos) << loaded.strMessage;
        ExpectDefaults(store, row.pName);

        // Gives Save something to write, so that its failure is a refusal and not just a save with
        // nothing to do.
        store.SetAlwaysOnTop(true);
        const FileResult saved = store.Save();
        EXPECT_FALSE(saved.Ok());
        EXPECT_EQ(saved.File(), Path());
        EXPECT_NE(saved.Message().find("could not be read"), std::string::npos) << saved.Message();
        struct stat after {};
        ASSERT_EQ(::lstat(Path().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        // The inode shows that the entry was not replaced, the modification time that it was not
        // written in place.
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(Names(), (std::vector<std::string>{"quorvel.conf"})) << "nothing renamed, nothing written beside it";
    }
}

// The file could be read and is damaged, but the step that would put it aside fails. It is then
// treated like an unreadable one: status Failed, defaults in use, no save over it.
TEST_F(SettingsTest, ADamagedFileThatCantBeMovedIsLeftAloneAndNeverWrittenOver)
{
    WriteText("[display]\nmode = 3\n");
    SettingsStore store(Path());
    SettingsLoadResult loaded;
    {
        // Makes the first rename fail with EACCES. The fault ends with the block, so Save below
        // runs with a working rename, and its refusal comes from what the store remembers of the
        // load.
        const IoFaults faults("rename", 1, EACCES);
        loaded = store.Load(kNow);
    }
    EXPECT_EQ(loaded.status, SettingsLoadResult::Status::Failed);
    EXPECT_EQ(loaded.file.Operation(), "rename");
    EXPECT_EQ(loaded.file.ErrorNumber(), EACCES);
    // The user needs both reasons, why the file is no good and why it is still there, so both are
    // looked for in the one message.
    EXPECT_NE(loaded.strMessage.find("display.mode must be a text"), std::string::npos) << loaded.strMessage;
    EXPECT_NE(loaded.strMessage.find("nor kept aside (rename failed: Permission denied)"), std::string::npos)
        << loaded.strMessage;
    ExpectDefaults(store, "not moved");
    store.SetDisplayMode(SavedDisplayMode::Small);
    const FileResult saved = store.Save();
    EXPECT_NE(saved.Message().find("not written over: it could not be used nor kept aside"), std::string::npos)
        << saved.Message();
    EXPECT_EQ(fixture::FileBytes(Path()), "[display]\nmode = 3\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"quorvel.conf"}));
}

// First an undisturbed save, then one failure in each step of the write, then a save that works
// again, all with the same store.
TEST_F(SettingsTest, ASaveIsWholeOrNothingAndTheOwnersAlone)
{
    SettingsStore store(Path());
    store.Load(kNow);
    store.SetShowInPanel(false);
    {
        // Without arguments nothing is made to fail and the operations are only counted. The flush
        // must be there so that the data reaches the disk before the new file takes the old one's
        // name.
        const IoFaults counted;
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(counted.Count("rename"), 1) << "a temporary file renamed over the old one";
        EXPECT_GE(counted.Count("flush"), 1);
    }
    struct stat st {};
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    // The mask 07777 keeps the permission bits together with the set-id and sticky bits, so none
    // of those may be set either.
    EXPECT_EQ(st.st_mode & 07777, 0600U) << "a new file is its owner's alone";
    const std::string before = fixture::FileBytes(Path());

    const struct {
        const char* pOperation;
        int nErrno;
    } faults[] = {{"write", ENOSPC}, {"flush", EIO}, {"rename", EIO}};
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.pOperation);
        // Turns the flag over so that there is something to save; it is turned back at the end of
        // the round. Each round thus starts from the saved state, with the flag false.
        store.SetCloseToPanel(!store.CloseToPanel());
        FileResult saved;
        {
            const IoFaults failing(fault.pOperation, 1, fault.nErrno);
            saved = store.Save();
            // Proves that the save really reached this operation. Without it, a save that failed
            // earlier for another reason could be taken for the failure meant here.
            EXPECT_TRUE(failing.Fired());
        }
        EXPECT_FALSE(saved.Ok());
        EXPECT_EQ(saved.ErrorNumber(), fault.nErrno);
        EXPECT_EQ(fixture::FileBytes(Path()), before) << "the old file stays as it was";
        EXPECT_EQ(Names(), (std::vector<std::string>{"quorvel.conf"})) << "no temporary file is left";
        // The store may take its values as saved only after the rename has worked; otherwise a
        // later save would skip them.
        EXPECT_TRUE(store.Changed()) << "what was not saved is still to be saved";
        store.SetCloseToPanel(!store.CloseToPanel());
    }
    store.SetCloseToPanel(true);
    ASSERT_TRUE(store.Save());
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    // Checked again because this save replaces an existing file, where the first one created it.
    EXPECT_EQ(st.st_mode & 07777, 0600U);
    SettingsStore again(Path());
    again.Load(kNow);
    EXPECT_TRUE(again.CloseToPanel());
    EXPECT_FALSE(again.ShowInPanel());
}

// A setter called with a value it must refuse; the function passes on the setter's own answer,
// which has to be false.
struct RefusedRow {
    const char* pName;
    std::function<bool(SettingsStore&)> set;
};

// The setters keep to the limits Load applies, so a store can't write a file that it would itself
// call damaged at the next start.
TEST_F(SettingsTest, ValuesOutOfRangeAreRefused)
{
    // Names are checked byte by byte as UTF-8 and for control characters. "Z\xc3", for example,
    // ends with the first byte of a two-byte letter whose second byte is missing.
    const RefusedRow rows[] = {
        {"default hours that end before they start",
         [](SettingsStore& s) {
             return s.SetDefaultWorkingHours({17, 9});
         }},
        {"default hours of no length",
         [](SettingsStore& s) {
             // The end must be later than the start; equal hours are refused too.
             return s.SetDefaultWorkingHours({9, 9});
         }},
        {"an hour before the day",
         [](SettingsStore& s) {
             return s.SetDefaultWorkingHours({-1, 9});
         }},
        {"an hour past the day",
         [](SettingsStore& s) {
             // 24 is the last end allowed, as midnight at the close of the day, so 25 is the first
             // value beyond it.
             return s.SetDefaultWorkingHours({9, 25});
         }},
        {"a city's hours that end before they start",
         [](SettingsStore& s) {
             return s.SetOwnWorkingHours("Paris", WorkingHours{20, 8});
         }},
        {"a snooze of no length", [](SettingsStore& s) { return s.SetSnoozeMinutes(0); }},
        {"a snooze longer than a day", [](SettingsStore& s) { return s.SetSnoozeMinutes(1441); }},
        {"a city's name with a tab",
         [](SettingsStore& s) { return s.SetOwnWorkingHours("New\tYork", WorkingHours{}); }},
        {"a city's name that is not UTF-8",
         [](SettingsStore& s) { return s.SetOwnWorkingHours("S\xe3o Paulo", WorkingHours{}); }},
        {"a city's name in an overlong form",
         [](SettingsStore& s) { return s.SetOwnWorkingHours("\xc0\xaf", WorkingHours{}); }},
        {"a city's name with half of a surrogate pair",
         [](SettingsStore& s) { return s.SetOwnWorkingHours("\xed\xa0\x80", WorkingHours{}); }},
        {"a city's name cut inside a letter",
         [](SettingsStore& s) { return s.SetOwnWorkingHours("Z\xc3", WorkingHours{}); }},
        {"a window of no width",
         [](SettingsStore& s) {
             return s.SetMainWindowGeometry(WindowGeometry{0, 0, 0, 10});
         }},
        {"a window of negative height",
         [](SettingsStore& s) {
             return s.SetMainWindowGeometry(WindowGeometry{0, 0, 10, -1});
         }},
        {"a snooze of a negative record",
         [](SettingsStore& s) {
             return s.SetSnoozes({{"Tea", -1, 0}});
         }},
        {"an alarm sound of a negative record",
         [](SettingsStore& s) {
             return s.SetAlarmSounds({{"Tea", -1, AlarmSound::Theme("bell")}});
         }},
        {"the default kept as an alarm's own sound",
         [](SettingsStore& s) {
             // An entry has to carry a theme or a file, as it does in the settings file. An alarm
             // with the default sound simply has no entry.
             return s.SetAlarmSounds({{"Tea", 1, AlarmSound()}});
         }},
        {"a sound file whose name has two lines",
         [](SettingsStore& s) {
             return s.SetAlarmSounds({{"Tea", 1, AlarmSound::File("/tmp/a\nb.ogg")}});
         }},
        {"a snooze whose alarm name has two lines",
         [](SettingsStore& s) {
             // The first snooze is valid and only the second is not. The list is refused as a
             // whole: ExpectDefaults below finds no snooze at all, so the good one was not taken
             // over either.
             return s.SetSnoozes({{"Tea", 1, 0}, {"Tea\r\nnow", 2, 0}});
         }},
    };
    for (const RefusedRow& row : rows) {
        SettingsStore store(Path());
        store.Load(kNow);
        EXPECT_FALSE(row.set(store)) << row.pName;
        // A refused value must leave no trace: the settings are still the defaults and Changed()
        // is false, so the refusal alone would not cause a save.
        ExpectDefaults(store, row.pName);
    }
}

}  // namespace
