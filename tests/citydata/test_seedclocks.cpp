// The first run's open clocks: the machine's zone -> its city as the base clock, plus London,
// New York and Tokyo; never over a file the user has.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "startup/seedclocks.h"
#include "tests/support/iofaults.h"
#include "tests/support/workdir.h"
#include "timemodel/clocklist.h"
#include "timemodel/fieldtext.h"

namespace fs = std::filesystem;

namespace {

// Seeds a clock file from small city databases in a temporary folder and checks which cities
// become clocks, in which order and with which offsets. The usual path writes cityinfo.dat, calls
// SeedOpenClocks with a zone name, a fixed time and a link table, and then reads actvclks.dat back
// or checks that it is absent. Since seeding keeps a clock file it finds, a test that seeds again
// after a success deletes that file first. The last two tests check how the zone name is found and
// how a zone leads to a city.
CityRecord Rec(const char* city, const char* zone, int nZoneHours, bool bEast, bool bEuropeanRule = false)
{
    CityRecord rec = MakeEmptyCityRecord();
    SetFieldText(rec.szCity, city);
    SetFieldText(rec.szCountry, "Somewhere");
    // The string is split after the degree sign because a hex escape takes in all the hex digits
    // that follow; in one piece it would swallow the 00 of the minutes. The zone name stands only
    // in this text, as no other field of the record receives it.
    SetFieldText(rec.szFacts,
                 std::string("Telephone (country/city) : 1\r\nTime zone: ") + zone +
                     "\r\nPosition: 0\xC2\xB0"
                     "00'N, 0\xC2\xB0"
                     "00'E");
    rec.nZoneHours = static_cast<std::int8_t>(nZoneHours);
    // nZoneHours holds only the size of the offset and this flag gives the side: Tokyo is 9 with
    // 1, New York is 5 with 0.
    rec.nEarlierLater = bEast ? 1 : 0;
    if (bEuropeanRule) {
        // last Sun. in Mar. at 2 am until last Sun. in Oct. at 2 am
        rec.nDstKind = DstRelativeDates;
        // Week 5 means the last one, weekday 0 is Sunday, and months count from 0, so 2 is March
        // and 9 is October.
        rec.nBeginAmPm = 0, rec.nBeginHour = 2, rec.nBeginWeekOrDay = 5, rec.nBeginWeekday = 0, rec.nBeginMonth = 2;
        rec.nEndAmPm = 0, rec.nEndHour = 2, rec.nEndWeekOrDay = 5, rec.nEndWeekday = 0, rec.nEndMonth = 9;
        rec.nDstHours = 1;
    }
    return rec;
}

// A small database in the order of the shipped one: Universal Time, the zones' own cities, then
// the other cities.
std::vector<CityRecord> Cities()
{
    // Order matters where cities share a zone: Paris stands before Lyon and New York before
    // Brooklyn, and the first one is expected as the base clock. Only Paris and Lyon carry the
    // daylight saving rule, so the others keep their plain offset even in July.
    return {
        Rec("UTC", "Etc/UTC", 0, false),
        Rec("Paris", "Europe/Paris", 1, true, true),
        Rec("London", "Europe/London", 0, false),
        Rec("New York", "America/New_York", 5, false),
        Rec("Tokyo", "Asia/Tokyo", 9, true),
        Rec("Stockholm", "Europe/Stockholm", 1, true),
        Rec("Lyon", "Europe/Paris", 1, true, true),
        Rec("Brooklyn", "America/New_York", 5, false),
    };
}

// Maps a name to its target, which may be a link itself: Europe/Belfast leads to GB, and GB to
// Europe/London.
const std::map<std::string, std::string> kLinks = {
    {"US/Eastern", "America/New_York"},
    {"GB", "Europe/London"},
    {"Europe/Belfast", "GB"},  // a chain of two links
    {"UTC", "Etc/UTC"},
    {"Europe/Berlin", "Europe/Stockholm"},  // a zone known here only under another name
};

class SeedClocksTest : public TempWorkDirTest {
protected:
    void WriteCities(const std::vector<CityRecord>& cities) const
    {
        // Opening truncates, so a second call replaces the earlier database. The file is just the
        // bytes of the records back to back, with no header or count.
        std::ofstream out(m_dir / "cityinfo.dat", std::ios::binary);
        for (const CityRecord& rec : cities)
            out.write(reinterpret_cast<const char*>(&rec), sizeof rec);
    }

    std::vector<CClock> ReadClocks() const
    {
        std::ifstream in(m_dir / "actvclks.dat", std::ios::binary);
        return ClocksOfFileImage(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
};

// July lies inside the European rule, so Paris counts as two hours east, and a fixed date keeps
// the expected offsets the same whenever the tests run.
const CLocalTime kSummerNoon = CLocalTime::FromFields(2026, 7, 1, 12, 0);

// The expected names are compared both with the list the seeding returns and with the clocks read
// from the file, so their order counts too.
struct SeedRow {
    const char* situation;
    const char* zone;
    std::vector<std::string> expected;  // base first
};

TEST_F(SeedClocksTest, BaseClockIsTheCityOfTheMachinesZone)
{
    // Etc/GMT-9 means nine hours east, since the Etc names turn the sign around, so Tokyo is its
    // match. For Europe/Amsterdam both Paris and Stockholm keep the same offsets, and the earlier
    // one in the file is expected. An unknown or empty name ends at UTC.
    const SeedRow rows[] = {
        {"a zone with its own city", "Europe/Paris", {"Paris", "London", "New York", "Tokyo"}},
        {"London itself is not repeated", "Europe/London", {"London", "New York", "Tokyo"}},
        {"Tokyo itself is not repeated", "Asia/Tokyo", {"Tokyo", "London", "New York"}},
        {"the zone's first city in the file", "America/New_York", {"New York", "London", "Tokyo"}},
        {"an old name linked to a zone", "US/Eastern", {"New York", "London", "Tokyo"}},
        {"a chain of links", "Europe/Belfast", {"London", "New York", "Tokyo"}},
        {"a zone the file knows under another name", "Europe/Berlin", {"Stockholm", "London", "New York", "Tokyo"}},
        {"Universal Time", "Etc/UTC", {"UTC", "London", "New York", "Tokyo"}},
        {"Universal Time by an alias", "UTC", {"UTC", "London", "New York", "Tokyo"}},
        {"Greenwich Mean Time keeps Universal Time", "Etc/GMT", {"UTC", "London", "New York", "Tokyo"}},
        // Zones that name no city of the file: a city whose zone keeps the same offsets now.
        {"a zone named after its rule", "EST5EDT", {"New York", "London", "Tokyo"}},
        {"a fixed offset of the zone data", "Etc/GMT-9", {"Tokyo", "London", "New York"}},
        {"a zone missing from the database", "Europe/Amsterdam", {"Paris", "London", "New York", "Tokyo"}},
        {"an unknown zone", "Mars/Olympus_Mons", {"UTC", "London", "New York", "Tokyo"}},
        {"no zone at all", "", {"UTC", "London", "New York", "Tokyo"}},
    };
    for (const SeedRow& row : rows) {
        SCOPED_TRACE(row.situation);
        // A file from the row before would make the seeding return Kept instead of Written.
        fs::remove(m_dir / "actvclks.dat");
        WriteCities(Cities());
        const SeedResult result = SeedOpenClocks(m_dir.string(), row.zone, kSummerNoon, kLinks);
        ASSERT_EQ(result.status, SeedResult::Status::Written) << result.failure.Message();
        EXPECT_EQ(result.cities, row.expected);
        const std::vector<CClock> clocks = ReadClocks();
        ASSERT_EQ(clocks.size(), row.expected.size());
        for (std::size_t i = 0; i < clocks.size(); ++i) {
            EXPECT_EQ(clocks[i].strCity, row.expected[i]);
            EXPECT_EQ(clocks[i].bBase, i == 0);
            EXPECT_TRUE(clocks[i].bOpen);
        }
    }
}

TEST_F(SeedClocksTest, WrittenClocksLoadWithTheirOffsets)
{
    WriteCities(Cities());
    ASSERT_EQ(SeedOpenClocks(m_dir.string(), "Europe/Paris", kSummerNoon, kLinks).status, SeedResult::Status::Written);
    const std::vector<CClock> stored = ReadClocks();
    ASSERT_EQ(stored.size(), 4u);
    // Paris in summer time; the others without a rule in this fixture.
    EXPECT_EQ(stored[0].offset, (WestOffset{-2, 0}));
    // Offsets count hours to the west, so New York is 5 and Tokyo -9; Paris is 1 east plus 1 for
    // summer time, hence the -2 above.
    EXPECT_EQ(stored[2].offset, (WestOffset{5, 0}));
    EXPECT_EQ(stored[3].offset, (WestOffset{-9, 0}));

    ClockList list;
    // Loading through ClockList shows that the seeded file passes the real loader with no clock
    // dropped.
    const auto load = list.LoadOpenClocks(
        kSummerNoon, [](int) {}, (m_dir / "actvclks.dat").string(), (m_dir / "cityinfo.dat").string());
    EXPECT_TRUE(load.bClockFileOpened);
    EXPECT_EQ(load.nDropped, 0);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.FindBaseClock(), 0);
    EXPECT_EQ(list.BaseHours(), -2);
}

// A seeding that fails (a full disk, a database without the zone's city) leaves no actvclks.dat;
// the run that follows has no clocks, and its exit must not make an empty file, or no later start
// would seed the first clocks again.
TEST_F(SeedClocksTest, AFailedSeedingIsTriedAgainAtTheNextStart)
{
    const struct {
        const char* pSituation;
        std::vector<CityRecord> firstCities;
        int nLinkErrno;  // the first write's link fails with it; 0: no fault
    } cases[] = {
        {"a full disk", Cities(), ENOSPC},
        {"no city for the zone", {Rec("Tokyo", "Asia/Tokyo", 9, true)}, 0},
    };
    const std::string clockPath = (m_dir / "actvclks.dat").string();
    const std::string cityPath = (m_dir / "cityinfo.dat").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pSituation);
        fs::remove(clockPath);
        WriteCities(c.firstCities);
        {
            // The fault lives only in this block, so the seeding further down runs with a working
            // link call.
            const IoFaults fault("link", 1, c.nLinkErrno);
            EXPECT_EQ(SeedOpenClocks(m_dir.string(), "Europe/Paris", kSummerNoon, kLinks).status,
                      SeedResult::Status::Failed);
        }
        ASSERT_FALSE(fs::exists(clockPath));
        {
            // Plays the run after the failed seeding: it loads nothing, has nothing to save, and
            // reports Kept without creating the file.
            ClockList run;
            run.LoadOpenClocks(
                kSummerNoon, [](int) {}, clockPath, cityPath);
            EXPECT_EQ(run.Count(), 0);
            EXPECT_EQ(run.SaveOpenClocks(clockPath).status, ClockList::SaveResult::Status::Kept);
        }
        EXPECT_FALSE(fs::exists(clockPath)) << "the exit made a clock file";
        WriteCities(Cities());
        const SeedResult again = SeedOpenClocks(m_dir.string(), "Europe/Paris", kSummerNoon, kLinks);
        EXPECT_EQ(again.status, SeedResult::Status::Written);
        EXPECT_EQ(ReadClocks().size(), 4u);
    }
    // A run without a clock file that opens a clock saves it: there is nothing left to seed.
    fs::remove(clockPath);
    ClockList run;
    run.LoadOpenClocks(
        kSummerNoon, [](int) {}, clockPath, cityPath);
    run.Append(MakeNewClock("Tokyo", "Somewhere", WestOffset{-9, 0}));
    EXPECT_EQ(run.SaveOpenClocks(clockPath).status, ClockList::SaveResult::Status::Saved);
    EXPECT_EQ(ReadClocks().size(), 1u);
}

TEST_F(SeedClocksTest, NeverReplacesTheUsersFile)
{
    WriteCities(Cities());
    const std::string mine = "the user's own clocks";
    std::ofstream(m_dir / "actvclks.dat", std::ios::binary) << mine;
    const SeedResult result = SeedOpenClocks(m_dir.string(), "Europe/Paris", kSummerNoon, kLinks);
    EXPECT_EQ(result.status, SeedResult::Status::Kept);
    std::ifstream in(m_dir / "actvclks.dat", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), mine);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

TEST_F(SeedClocksTest, WritesNothingWithoutACityDatabase)
{
    SeedResult result = SeedOpenClocks(m_dir.string(), "Europe/Paris", kSummerNoon, kLinks);
    EXPECT_EQ(result.status, SeedResult::Status::Failed);
    EXPECT_NE(result.failure.Message().find("cityinfo.dat"), std::string::npos) << result.failure.Message();
    EXPECT_FALSE(fs::exists(m_dir / "actvclks.dat"));

    // A database without the zone's city and without "UTC" gives no base clock either.
    WriteCities({Rec("Tokyo", "Asia/Tokyo", 9, true)});
    // Tokyo is one of the usual companions, but companions alone are not written when no base
    // clock is found.
    result = SeedOpenClocks(m_dir.string(), "Europe/Paris", kSummerNoon, kLinks);
    EXPECT_EQ(result.status, SeedResult::Status::Failed);
    EXPECT_FALSE(fs::exists(m_dir / "actvclks.dat"));
}

TEST_F(SeedClocksTest, CompanionsMissingFromTheDatabaseAreLeftOut)
{
    WriteCities({Rec("UTC", "Etc/UTC", 0, false), Rec("Paris", "Europe/Paris", 1, true, true),
                 Rec("Tokyo", "Asia/Tokyo", 9, true)});
    // London and New York are absent here; that shortens the list and still counts as Written,
    // unlike a missing base city.
    const SeedResult result = SeedOpenClocks(m_dir.string(), "Europe/Paris", kSummerNoon, kLinks);
    ASSERT_EQ(result.status, SeedResult::Status::Written);
    EXPECT_EQ(result.cities, (std::vector<std::string>{"Paris", "Tokyo"}));
}

TEST_F(SeedClocksTest, MachineZoneName)
{
    // The zone name is the part of the link's target after zoneinfo, without a leading posix
    // folder. Tokyo can come only from the TZ value, New York from this link and Berlin from the
    // text file, so each result tells which source was used.
    fs::create_symlink("/usr/share/zoneinfo/America/New_York", m_dir / "localtime");
    fs::create_symlink("../usr/share/zoneinfo/posix/Europe/Paris", m_dir / "localtime-posix");
    // A plain file in place of the link gives no name, so the lookup moves on to the timezone
    // file, whose line end is cut off.
    std::ofstream(m_dir / "localtime-file") << "TZif";
    std::ofstream(m_dir / "timezone") << "Europe/Berlin\n";
    const std::string link = (m_dir / "localtime").string();
    const std::string posixLink = (m_dir / "localtime-posix").string();
    const std::string plain = (m_dir / "localtime-file").string();
    const std::string timezone = (m_dir / "timezone").string();
    const std::string none = (m_dir / "missing").string();

    EXPECT_EQ(MachineZoneName(":Asia/Tokyo", link, timezone), "Asia/Tokyo");
    EXPECT_EQ(MachineZoneName("Asia/Tokyo", link, timezone), "Asia/Tokyo");
    EXPECT_EQ(MachineZoneName("/usr/share/zoneinfo/Asia/Tokyo", link, timezone), "Asia/Tokyo");
    EXPECT_EQ(MachineZoneName("", link, timezone), "UTC") << "an empty TZ is Universal Time";
    // A null TZ means it is not set, and then the link decides; an empty one is a setting of its
    // own and gives UTC.
    EXPECT_EQ(MachineZoneName(nullptr, link, timezone), "America/New_York");
    EXPECT_EQ(MachineZoneName(":", link, timezone), "America/New_York") << "a lone colon is the system's zone";
    EXPECT_EQ(MachineZoneName(":", none, none), "");
    EXPECT_EQ(MachineZoneName(nullptr, posixLink, timezone), "Europe/Paris");
    EXPECT_EQ(MachineZoneName(nullptr, plain, timezone), "Europe/Berlin");
    // With no source left the name is empty, which SeedOpenClocks turns into a UTC base clock, as
    // the row for no zone shows.
    EXPECT_EQ(MachineZoneName(nullptr, none, none), "");
}

// With the shipped database every zone of the zone table seeds a base clock of that very zone.
TEST(SeedClocksShipped, EveryZoneOfTheZoneTableFindsItsCity)
{
    const auto list = ReadCityRecords(std::string(QV_DATA) + "/cityinfo.dat");
    ASSERT_TRUE(list.read) << list.read.Message();
    const auto links = ReadZoneLinks("/usr/share/zoneinfo/tzdata.zi");
    EXPECT_FALSE(links.empty());
    std::ifstream tab("/usr/share/zoneinfo/zone.tab");
    ASSERT_TRUE(tab);
    std::string line;
    while (std::getline(tab, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string country, position, zone;
        fields >> country >> position >> zone;
        const auto city = FindZoneCity(list.records, zone, links);
        ASSERT_TRUE(city.has_value()) << zone;
        // Asks for the zone itself, so a city that merely keeps the same offsets would not do.
        EXPECT_EQ(CityZoneName(*city), zone);
    }
    // Only the first pair spells out its type; the list takes it from there and the other entries
    // convert to it.
    for (const auto& [zone, city] : {std::pair{"Europe/Paris", "Paris"},
                                     {"America/New_York", "New York"},
                                     {"US/Eastern", "New York"},
                                     {"Asia/Calcutta", "Kolkata"},
                                     {"Etc/UTC", "UTC"},
                                     {"Europe/Kiev", "Kyiv"}}) {
        const auto found = FindZoneCity(list.records, zone, links);
        ASSERT_TRUE(found.has_value()) << zone;
        EXPECT_EQ(CityName(*found), city) << zone;
    }
}

}  // namespace
