// The shipped city database: its shape, and every record's offset against the system's zone data.

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "timemodel/citydb.h"
#include "timemodel/fieldtext.h"
#include "timemodel/localtime.h"
#include "timemodel/zonerule.h"

namespace fs = std::filesystem;

namespace {

const std::string kShippedFile = std::string(QV_DATA) + "/cityinfo.dat";
const char* const kZoneInfo = "/usr/share/zoneinfo";

// The first day of the 365 days the shipped file was made for (tools/citydata/generate.js --from,
// data/README.md): every whole hour of Universal Time in them is checked.
const CLocalTime kDataWindowStart = CLocalTime::FromFields(2026, 12, 16);
constexpr int kDataWindowDays = 365;

// Zones whose rules no record can hold, with the hours of the window at which their closest
// record shows another offset than the zone. A change in the zone data or the generator shows up
// here.
const std::map<std::string, int> kApproximateZones = {
    {"Australia/Lord_Howe", 4369},  // half an hour of daylight saving: +11 all year
};

// The program's refresh (Update Daylight Saving Rules) from other days: the zones no rule holds
// over the 365 days from that day, with their wrong hours.
struct RefreshDay {
    int y, m, d;
    std::map<std::string, int> approximate;
};
const RefreshDay kRefreshDays[] = {
    {2026, 1, 1, {{"Africa/Casablanca", 840}, {"Africa/El_Aaiun", 840}, {"Australia/Lord_Howe", 4369}}},
    {2026, 12, 16, {{"Australia/Lord_Howe", 4369}}},
    {2027, 6, 1, {{"Australia/Lord_Howe", 4367}}},
};

constexpr std::string_view kApproximateNote = "Daylight-saving rule approximate";
constexpr std::string_view kTelephone = "Telephone (country/city) : ";
constexpr std::string_view kZonePrefix = "Time zone: ";

bool ValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int nTrail = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (nTrail < 0 || (nTrail == 1 && c < 0xC2) || i + static_cast<std::size_t>(nTrail) >= s.size())
            return false;
        const auto n = static_cast<std::size_t>(nTrail);
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n + 1;
    }
    return true;
}

bool Terminated(const char* p, std::size_t n)
{
    return std::char_traits<char>::find(p, n, '\0') != nullptr;
}

std::vector<std::string> FactLines(const CityRecord& rec)
{
    std::vector<std::string> lines;
    const std::string facts = CityFacts(rec);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = facts.find("\r\n", start);
        lines.push_back(facts.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

std::string ZoneOf(const CityRecord& rec)
{
    for (const std::string& line : FactLines(rec))
        if (line.starts_with(kZonePrefix))
            return line.substr(kZonePrefix.size());
    return {};
}

bool HasNote(const CityRecord& rec, std::string_view note)
{
    return CityFacts(rec).find(note) != std::string::npos;
}

std::string RuleBytes(const CityRecord& rec)
{
    return std::string(reinterpret_cast<const char*>(&rec.nZoneHours), 15);
}

class ShippedCityFile : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const auto list = ReadCityRecords(kShippedFile);
        ASSERT_TRUE(list.read) << list.read.Message();
        s_records = new std::vector<CityRecord>(list.records);
    }
    static void TearDownTestSuite()
    {
        delete s_records;
        s_records = nullptr;
    }
    static const std::vector<CityRecord>& Records() { return *s_records; }

    static std::vector<CityRecord>* s_records;
};

std::vector<CityRecord>* ShippedCityFile::s_records = nullptr;

TEST_F(ShippedCityFile, IsWholeRecordsOfUniqueTerminatedUtf8Names)
{
    const auto size = fs::file_size(kShippedFile);
    EXPECT_EQ(size % sizeof(CityRecord), 0u);
    EXPECT_EQ(Records().size(), size / sizeof(CityRecord));
    EXPECT_GT(Records().size(), 4000u);

    std::set<std::string> names;
    for (const CityRecord& rec : Records()) {
        const std::string city = CityName(rec);
        SCOPED_TRACE(city);
        ASSERT_TRUE(Terminated(rec.szCity, sizeof rec.szCity));
        ASSERT_TRUE(Terminated(rec.szCountry, sizeof rec.szCountry));
        ASSERT_TRUE(Terminated(rec.szFacts, sizeof rec.szFacts));
        EXPECT_FALSE(city.empty());
        EXPECT_FALSE(CityCountry(rec).empty());
        EXPECT_TRUE(ValidUtf8(city));
        EXPECT_TRUE(ValidUtf8(CityCountry(rec)));
        EXPECT_TRUE(ValidUtf8(CityFacts(rec)));
        EXPECT_TRUE(names.insert(city).second) << "a second record of this name";
    }
}

TEST_F(ShippedCityFile, OffsetAndRuleBytesAreInRange)
{
    for (const CityRecord& rec : Records()) {
        SCOPED_TRACE(CityName(rec));
        // 14: the Line Islands keep the time of UTC+14.
        EXPECT_GE(rec.nZoneHours, 0);
        EXPECT_LE(rec.nZoneHours, 14);
        EXPECT_TRUE(rec.nZoneMinutes == 0 || rec.nZoneMinutes == 30 || rec.nZoneMinutes == 45);
        EXPECT_TRUE(rec.nEarlierLater == 0 || rec.nEarlierLater == 1);
        switch (rec.nDstKind) {
        case DstNotObserved:
            // As the maintenance dialog writes "is not observed.".
            for (std::int8_t v : {rec.nBeginAmPm, rec.nBeginWeekOrDay, rec.nBeginWeekday, rec.nBeginMonth, rec.nEndAmPm,
                                  rec.nEndWeekOrDay, rec.nEndWeekday, rec.nEndMonth})
                EXPECT_EQ(v, -1);
            EXPECT_EQ(rec.nBeginHour, 1);
            EXPECT_EQ(rec.nEndHour, 1);
            EXPECT_EQ(rec.nDstHours, 0);
            break;
        case DstRelativeDates:
        case DstSpecificDates: {
            const bool bRelative = rec.nDstKind == DstRelativeDates;
            for (auto [ampm, hour, weekOrDay, weekday, month] :
                 {std::tuple{rec.nBeginAmPm, rec.nBeginHour, rec.nBeginWeekOrDay, rec.nBeginWeekday, rec.nBeginMonth},
                  std::tuple{rec.nEndAmPm, rec.nEndHour, rec.nEndWeekOrDay, rec.nEndWeekday, rec.nEndMonth}}) {
                EXPECT_TRUE(ampm == 0 || ampm == 1);
                EXPECT_GE(hour, 1);
                EXPECT_LE(hour, 12);
                EXPECT_GE(month, 0);
                EXPECT_LE(month, 11);
                EXPECT_GE(weekOrDay, 0);
                EXPECT_LE(weekOrDay, bRelative ? 5 : 30);
                if (bRelative) {
                    EXPECT_GE(weekday, 0);
                    EXPECT_LE(weekday, 6);
                } else {
                    EXPECT_EQ(weekday, -1);
                }
            }
            EXPECT_GE(rec.nDstHours, 1);
            EXPECT_LE(rec.nDstHours, 2);
            break;
        }
        default: ADD_FAILURE() << "daylight-saving kind " << int(rec.nDstKind);
        }
    }
}

TEST_F(ShippedCityFile, FactsBeginWithTheTelephoneAndNameAZone)
{
    for (const CityRecord& rec : Records()) {
        SCOPED_TRACE(CityName(rec));
        const std::string facts = CityFacts(rec);
        EXPECT_TRUE(facts.starts_with(kTelephone));
        // Lines are joined by CR LF, never by a lone CR or LF.
        for (std::size_t i = 0; i < facts.size(); ++i) {
            if (facts[i] == '\r') {
                EXPECT_TRUE(i + 1 < facts.size() && facts[i + 1] == '\n');
            }
            if (facts[i] == '\n') {
                EXPECT_TRUE(i > 0 && facts[i - 1] == '\r');
            }
        }
        const std::string zone = ZoneOf(rec);
        ASSERT_FALSE(zone.empty());
        EXPECT_TRUE(fs::is_regular_file(fs::path(kZoneInfo) / zone)) << zone;
    }
}

TEST_F(ShippedCityFile, HoldsUniversalTimeAndACityForEveryZoneOfTheZoneTable)
{
    const auto utc = FindCityRecord("UTC", kShippedFile);
    ASSERT_TRUE(utc.Found());
    EXPECT_EQ(CityCountry(utc.record), "Universal Time");
    EXPECT_EQ(StandardOffsetSeconds(utc.record), 0);
    EXPECT_EQ(utc.record.nDstKind, DstNotObserved);

    std::set<std::string> zones;
    for (const CityRecord& rec : Records())
        zones.insert(ZoneOf(rec));
    std::ifstream tab(std::string(kZoneInfo) + "/zone.tab");
    ASSERT_TRUE(tab) << "no zone.tab";
    std::string line;
    int nZones = 0;
    while (std::getline(tab, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string country, position, zone;
        fields >> country >> position >> zone;
        ++nZones;
        EXPECT_TRUE(zones.count(zone)) << "no city in " << zone;
    }
    EXPECT_GT(nZones, 300);
    for (const char* name : {"London", "New York", "Tokyo", "Paris"})
        EXPECT_TRUE(FindCityRecord(name, kShippedFile).Found()) << name;
}

// Every record against glibc's reading of the same zone, at every whole hour of Universal Time in
// the window, judged as a non-base clock judges it (against standard time).
// Records that share a zone and a rule are checked once.
TEST_F(ShippedCityFile, AgreesWithTheZoneDataAtEveryHour)
{
    std::map<std::pair<std::string, std::string>, std::vector<const CityRecord*>> groups;
    for (const CityRecord& rec : Records())
        groups[{ZoneOf(rec), RuleBytes(rec)}].push_back(&rec);

    const char* pOldTz = std::getenv("TZ");
    const std::string strOldTz = pOldTz ? pOldTz : "";
    std::map<std::string, int> disagreeing;
    std::string strPreviousZone;
    for (const auto& [key, members] : groups) {
        const std::string& zone = key.first;
        const CityRecord& rec = *members.front();
        // One zone, one offset and rule: a city whose record differs from its neighbours'.
        EXPECT_NE(zone, strPreviousZone) << CityName(rec) << " has another rule than the rest of " << zone;
        strPreviousZone = zone;

        ASSERT_EQ(::setenv("TZ", zone.c_str(), 1), 0);
        ::tzset();
        int nHours = 0;
        for (int k = 0; k < kDataWindowDays * 24; ++k) {
            const CLocalTime utc = kDataWindowStart + k * 3600LL;
            const CLocalTime standard = utc - StandardOffsetSeconds(rec);
            const std::time_t u = static_cast<std::time_t>(utc.Seconds());
            std::tm tm{};
            ASSERT_NE(localtime_r(&u, &tm), nullptr);
            const WestOffset got = ComputeClockOffsetAt(rec, standard);
            const WestOffset expected{static_cast<std::int8_t>(-tm.tm_gmtoff / 3600),
                                      static_cast<std::int8_t>(-tm.tm_gmtoff / 60 % 60)};
            if (got != expected)
                ++nHours;
        }
        if (nHours != 0 || kApproximateZones.count(zone))
            disagreeing[zone] += nHours;
        const bool bNoted = HasNote(rec, kApproximateNote);
        EXPECT_EQ(bNoted, kApproximateZones.count(zone) == 1)
            << CityName(rec) << ", " << zone
            << (bNoted ? ": its facts call the rule approximate" : ": its facts don't say the rule is approximate");
    }
    if (pOldTz)
        ::setenv("TZ", strOldTz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

    EXPECT_EQ(disagreeing, kApproximateZones);
}

// The refresh of the rules from the zone data (the update command and the generator use one
// fitting) gives every zone its exact offset at every hour of the 365 days from any day, except
// the zones listed with their wrong hours. Counted by glibc's reading of the zone files.
TEST(ZoneDataRefresh, EveryZoneIsExactExceptTheListed)
{
    const auto list = ReadCityRecords(kShippedFile);
    ASSERT_TRUE(list.read);
    std::set<std::string> zones;
    for (const CityRecord& rec : list.records)
        zones.insert(ZoneOf(rec));
    const char* pOldTz = std::getenv("TZ");
    const std::string strOldTz = pOldTz ? pOldTz : "";
    for (const RefreshDay& day : kRefreshDays) {
        const CLocalTime first = CLocalTime::FromFields(day.y, day.m, day.d);
        SCOPED_TRACE(first.Format("%Y-%m-%d"));
        std::map<std::string, int> wrong;
        for (const std::string& zone : zones) {
            const auto fit = DeriveZoneRule(zone, first);
            ASSERT_TRUE(fit.has_value()) << zone;
            ASSERT_EQ(::setenv("TZ", zone.c_str(), 1), 0);
            ::tzset();
            int nHours = 0;
            for (int k = 0; k < kRulePeriodDays * 24; ++k) {
                const CLocalTime utc = first + k * 3600LL;
                const std::time_t u = static_cast<std::time_t>(utc.Seconds());
                std::tm tm{};
                ASSERT_NE(localtime_r(&u, &tm), nullptr);
                const WestOffset got = ComputeClockOffsetAt(fit->rule, utc - StandardOffsetSeconds(fit->rule));
                if (-got.Seconds() != tm.tm_gmtoff)
                    ++nHours;
            }
            EXPECT_EQ(nHours, fit->nWrongHours) << zone;
            if (nHours != 0)
                wrong[zone] = nHours;
        }
        EXPECT_EQ(wrong, day.approximate);
    }
    if (pOldTz)
        ::setenv("TZ", strOldTz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// The program's own rule evaluation on the shipped rules, at the edges that the hourly walk
// passes at full hours only.
TEST_F(ShippedCityFile, RuleEdgesOfWellKnownCities)
{
    struct Row {
        const char* city;
        int y, mo, d, h, min;  // standard time
        int nHours, nMinutes;  // west-positive offset then
    } const rows[] = {
        {"Paris", 2026, 3, 29, 1, 59, -1, 0},     {"Paris", 2026, 3, 29, 2, 0, -2, 0},
        {"Paris", 2026, 10, 25, 1, 59, -2, 0},  // 2:59 summer time
        {"Paris", 2026, 10, 25, 2, 0, -1, 0},     {"New York", 2026, 3, 8, 2, 0, 4, 0},
        {"New York", 2026, 11, 1, 0, 59, 4, 0},  // 1:59 daylight time
        {"New York", 2026, 11, 1, 1, 0, 5, 0},    {"Sydney", 2026, 4, 5, 1, 59, -11, 0},
        {"Sydney", 2026, 4, 5, 2, 0, -10, 0},     {"Sydney", 2026, 10, 4, 2, 0, -11, 0},
        {"Kolkata", 2026, 7, 1, 12, 0, -5, -30},  {"Kathmandu", 2026, 7, 1, 12, 0, -5, -45},
        {"St. John's", 2026, 7, 1, 12, 0, 2, 30}, {"UTC", 2026, 7, 1, 12, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.city);
        const auto found = FindCityRecord(row.city, kShippedFile);
        ASSERT_TRUE(found.Found());
        const WestOffset got =
            ComputeClockOffsetAt(found.record, CLocalTime::FromFields(row.y, row.mo, row.d, row.h, row.min));
        EXPECT_EQ(got, (WestOffset{static_cast<std::int8_t>(row.nHours), static_cast<std::int8_t>(row.nMinutes)}))
            << row.y << "-" << row.mo << "-" << row.d << " " << row.h << ":" << row.min << " gave " << int(got.nHours)
            << ":" << int(got.nMinutes);
    }
}

}  // namespace
