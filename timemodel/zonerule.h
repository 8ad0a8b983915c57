#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timemodel/citydb.h"
#include "timemodel/localtime.h"

// A city's standard offset and daylight-saving rule fitted to an IANA zone over a period, judged
// the way the program judges a city that has a non-base clock: the rule is evaluated against the
// city's standard time, and the resulting offset is compared with the zone's at every whole hour
// of Universal Time in the period.

inline constexpr int kRulePeriodDays = 365;

// The zone's offsets, east-positive seconds (UTC + offset = local time), at every whole hour of
// the period: element k is the offset at periodStart + k hours, periodStart read as Universal Time.
struct EastZoneHours {
    CLocalTime periodStart;
    std::vector<std::int32_t> offsets;
};

// Nothing when the zone is not in the system's zone data.
std::optional<EastZoneHours> ReadZoneHours(std::string_view zone, CLocalTime periodStart, int nDays = kRulePeriodDays);
// Where the hours of a zone come from: ReadZoneHours, or a test's own zone data.
using ZoneHoursSource =
    std::function<std::optional<EastZoneHours>(std::string_view zone, CLocalTime periodStart, int nDays)>;

struct ZoneRuleFit {
    CityRecord rule{};    // only the offset and rule fields are meaningful
    int nWrongHours = 0;  // hours of the period at which the rule shows another offset
};

// The hours of the period at which a record shows another offset than the zone.
int CountWrongHours(const CityRule& rule, const EastZoneHours& zone);
int CountWrongHours(const CityRecord& rec, const EastZoneHours& zone);
// The first such hour, counted from the period's start; nothing when every hour is right.
std::optional<int> FirstWrongHour(const CityRecord& rec, const EastZoneHours& zone);

// The best rule for the period: the one with the fewest wrong hours; among equals the one that is
// also right longest over the following period, then no rule before a relative one before a
// specific one.
ZoneRuleFit FitZoneRule(const EastZoneHours& zone, const EastZoneHours* pFollowing = nullptr);

// ReadZoneHours and FitZoneRule for the period of kRulePeriodDays days from the given day.
std::optional<ZoneRuleFit> DeriveZoneRule(std::string_view zone, CLocalTime firstDay);
// The same with the period's hours already read, the following years' from source.
ZoneRuleFit DeriveZoneRule(const EastZoneHours& hours, std::string_view zone, const ZoneHoursSource& source);

// Copies the offset and rule fields of `from` into `to`, leaving names and facts alone.
void ApplyZoneRule(CityRecord& to, const CityRecord& from);
// Whether two records show the same offset at every moment: the same standard offset and either
// both without daylight saving or the same rule bytes.
bool SameZoneRule(const CityRule& a, const CityRule& b);
bool SameZoneRule(const CityRecord& a, const CityRecord& b);

// "begins 2nd Sun. of Mar. at 2 am, ends 1st Sun. of Nov. at 2 am", "begins Mar. 8 at 2 am, ends
// Nov. 1 at 12 am", "is not observed".
std::string DescribeDstRule(const DaylightRule& rule);
std::string DescribeDstRule(const CityRecord& rec);
// "UTC-5", "UTC+5:30", "UTC".
std::string DescribeStandardOffset(const CityOffset& offset);
std::string DescribeStandardOffset(const CityRecord& rec);
// An east-positive offset in seconds as "UTC+1", "UTC-3:30".
std::string DescribeUtcOffset(std::int64_t nEastSeconds);

// The zone named by a "Time zone: Area/Location" line of the facts, or nothing.
std::optional<std::string> ZoneOfFacts(std::string_view facts);
