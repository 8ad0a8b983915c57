/*
 * Fits a standard offset and at most one daylight-saving rule to an IANA zone's hourly offsets,
 * and puts offsets and rules into words. The zone is first sampled into one offset per hour of
 * Universal Time; the fitter builds candidate rules from the offsets and changes it sees there and
 * keeps the one with the fewest mismatched hours. Scoring goes through ComputeClockOffsetAt, so a
 * rule is judged by what a clock would show. Sampled offsets are east-positive while
 * StandardOffsetSeconds is west-positive, so the sign flips wherever the two meet.
 */
#include "timemodel/zonerule.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <date/tz.h>
#include <exception>
#include <set>
#include <tuple>

namespace {

constexpr std::int64_t kHour = 3600;

int MonthLength(int y, int m)
{
    // For December this asks for month 13, so it relies on FromFields carrying over into January
    // of the next year.
    return static_cast<int>((CLocalTime::FromFields(y, m + 1, 1) - CLocalTime::FromFields(y, m, 1)) / kSecondsPerDay);
}

// Every way the record can name the whole hour of standard time t, as a relative rule (the
// ordinal week, and "last" in a month's last seven days) and as a specific date.
void EdgesAt(CLocalTime t, std::vector<DaylightPoint>& relative, std::vector<DaylightPoint>& specific)
{
    const CLocalTime::Fields f = t.ToFields();
    const int ampm = f.nHour >= 12 ? 1 : 0;
    // Midnight and noon are both 12 on a twelve-hour clock and only ampm tells them apart: hour 0
    // becomes 12 am, hour 14 becomes 2 pm.
    const int hour = f.nHour % 12 == 0 ? 12 : f.nHour % 12;
    const int month = f.nMonth - 1;
    // Zero-based week: day 8 gives (8 - 1) / 7 = 1, the second of its weekday, and day 29 gives 4,
    // the fifth.
    const int ordinal = (f.nDay - 1) / 7;
    // An edge already in the list is dropped, since FitZoneRule pairs each begin with each end and
    // a duplicate would multiply the rules to score.
    auto add = [](std::vector<DaylightPoint>& list, DaylightPoint e) {
        if (std::find(list.begin(), list.end(), e) == list.end())
            list.push_back(e);
    };
    if (ordinal <= 4)
        add(relative, {hour, ampm, ordinal, f.nWeekday, month});
    // One day can carry two names: in a 31-day month day 25 is the 4th of its weekday, and as 25 +
    // 7 > 31 also the last.
    if (f.nDay + 7 > MonthLength(f.nYear, f.nMonth))
        add(relative, {hour, ampm, 5, f.nWeekday, month});
    // The day is kept zero-based, and EdgeText adds the one back. Weekday -1 marks a point that
    // names no weekday.
    add(specific, {hour, ampm, f.nDay - 1, -1, month});
}

// The whole hour of the city's standard time at or before hour k of the period.
CLocalTime StandardHour(const EastZoneHours& zone, std::size_t k, std::int64_t nStdEast)
{
    const std::int64_t t = zone.periodStart.Seconds() + static_cast<std::int64_t>(k) * kHour + nStdEast;
    // The double remainder rounds down before the epoch too: t = -1800 has the remainder 1800 and
    // becomes -3600, not 0. Rounding is needed because a daylight point holds no minutes; at
    // UTC+5:30 a whole Universal hour falls on the half hour.
    return CLocalTime(t - ((t % kHour) + kHour) % kHour);
}

// A rule of a standard offset alone, its magnitudes cut to a byte as a record keeps them.
CityRule StandardRule(std::int64_t nStdEast)
{
    CityRule rule;
    const std::int64_t magnitude = nStdEast < 0 ? -nStdEast : nStdEast;
    // The sign goes into bEast and the fields hold the magnitude: -12600 gives west, 3 hours, 30
    // minutes. Seconds short of a minute are dropped.
    rule.offset.bEast = nStdEast > 0;
    rule.offset.nHours = LowByte(static_cast<int>(magnitude / kHour));
    rule.offset.nMinutes = LowByte(static_cast<int>(magnitude % kHour / 60));
    return rule;
}

// Indexed by the zero-based week; entry 5 matches the "last" that EdgesAt writes.
const char* const kOrdinals[] = {"1st", "2nd", "3rd", "4th", "5th", "last"};
const char* const kWeekdays[] = {"Sun.", "Mon.", "Tues.", "Wed.", "Thur.", "Fri.", "Sat."};
const char* const kMonths[] = {"Jan.", "Feb.", "Mar.",  "Apr.", "May",  "June",
                               "July", "Aug.", "Sept.", "Oct.", "Nov.", "Dec."};

std::string MonthText(int m)
{
    return m >= 0 && m < 12 ? kMonths[m] : "?";
}

std::string EdgeText(int kind, const DaylightPoint& point)
{
    std::string s;
    const int wod = point.nWeekOrDay;
    if (kind == DstSpecificDates) {
        s = MonthText(point.nMonth) + " " + std::to_string(wod + 1);
    } else {
        // A week above 5 reads as "last" and a negative one as "?", so a record with odd bytes
        // cannot index outside the tables.
        const std::string ord = wod >= 0 ? kOrdinals[std::min(wod, 5)] : "?";
        const std::string day = point.nWeekday >= 0 && point.nWeekday <= 6 ? kWeekdays[point.nWeekday] : "?";
        s = ord + " " + day + " of " + MonthText(point.nMonth);
    }
    return s + " at " + std::to_string(point.nHour) + (point.nAmPm == 1 ? " pm" : " am");
}

}  // namespace

std::optional<EastZoneHours> ReadZoneHours(std::string_view zone, CLocalTime periodStart, int nDays)
{
    using namespace std::chrono;
    const date::time_zone* tz = nullptr;
    try {
        // locate_zone reports an unknown name by throwing; the caller gets an empty result
        // instead.
        tz = date::locate_zone(std::string(zone));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    EastZoneHours out;
    out.periodStart = periodStart;
    // Hours of Universal Time, so each day has 24 even where the zone's clocks change: 365 days
    // give 8760 entries. nDays must not be negative, as the cast would turn it into a huge count.
    const std::size_t n = static_cast<std::size_t>(nDays) * 24;
    out.offsets.resize(n);
    const date::sys_seconds start{seconds{periodStart.Seconds()}};
    date::sys_info info = tz->get_info(start);
    for (std::size_t k = 0; k < n; ++k) {
        // One sys_info holds from begin up to but not including end, so the zone is asked again
        // only when an hour leaves that span.
        const date::sys_seconds t = start + hours{k};
        if (t >= info.end || t < info.begin)
            info = tz->get_info(t);
        // This is the total offset, daylight saving included.
        out.offsets[k] = static_cast<std::int32_t>(info.offset.count());
    }
    return out;
}

int CountWrongHours(const CityRecord& rec, const EastZoneHours& zone)
{
    return CountWrongHours(CityRuleOf(rec), zone);
}

namespace {

// Whether the rule shows the zone's offset at hour k of the period.
bool RightAtHour(const CityRule& rule, const EastZoneHours& zone, std::size_t k)
{
    // Subtracting the west-positive offset turns Universal Time into standard time, which the rule
    // is evaluated against: at UTC-5 it is 18000, so 12:00 Universal Time is tested as 07:00.
    const std::int64_t std = StandardOffsetSeconds(rule.offset);
    const std::int64_t utc = zone.periodStart.Seconds() + static_cast<std::int64_t>(k) * kHour;
    // The program's offsets are west-positive; the zone's east-positive.
    return -ComputeClockOffsetAt(rule, CLocalTime(utc - std)).Seconds() == zone.offsets[k];
}

}  // namespace

int CountWrongHours(const CityRule& rule, const EastZoneHours& zone)
{
    // There is no early exit, because FitZoneRule ranks by the full count and reports it. A period
    // without hours counts 0.
    int wrong = 0;
    for (std::size_t k = 0; k < zone.offsets.size(); ++k)
        if (!RightAtHour(rule, zone, k))
            ++wrong;
    return wrong;
}

std::optional<int> FirstWrongHour(const CityRecord& rec, const EastZoneHours& zone)
{
    // Decoded once here, not again for each hour.
    const CityRule rule = CityRuleOf(rec);
    for (std::size_t k = 0; k < zone.offsets.size(); ++k)
        if (!RightAtHour(rule, zone, k))
            return static_cast<int>(k);
    return std::nullopt;
}

ZoneRuleFit FitZoneRule(const EastZoneHours& zone, const EastZoneHours* pFollowing)
{
    std::vector<CityRule> candidates;
    // The set sorts the offsets and removes repeats, which fixes the order of the candidates.
    // Nothing in the samples says which offset is the standard one, so each is tried in turn.
    const std::set<std::int32_t> distinct(zone.offsets.begin(), zone.offsets.end());
    for (const std::int32_t stdEast : distinct) {
        candidates.push_back(StandardRule(stdEast));
        std::set<int> dsts;
        for (const std::int32_t other : distinct)
            if (other > stdEast) {
                // Rounded to whole hours: a difference of 1800 seconds rounds up to 1, 7200 gives
                // 2, and 10800 gives 3 and is left out.
                const int d = static_cast<int>(std::lround(static_cast<double>(other - stdEast) / kHour));
                if (d >= 1 && d <= 2)
                    dsts.insert(d);
            }
        // Without a higher offset of a usable size, the plain rule pushed above is this offset's
        // only candidate.
        if (dsts.empty())
            continue;
        // Where the zone leaves and returns to this standard offset; the period's first hour is
        // a candidate for both, for periods that begin or end inside daylight time.
        std::vector<DaylightPoint> beginRel, beginSpec, endRel, endSpec;
        EdgesAt(StandardHour(zone, 0, stdEast), beginRel, beginSpec);
        EdgesAt(StandardHour(zone, 0, stdEast), endRel, endSpec);
        // Both edges are found in standard time. With standard at UTC-5, a change first seen at
        // 07:00 Universal Time begins at 2 am, and a return first seen at 06:00 ends at 1 am. A
        // change between two other offsets is no edge.
        for (std::size_t k = 1; k < zone.offsets.size(); ++k) {
            const bool on = zone.offsets[k] != stdEast;
            const bool wasOn = zone.offsets[k - 1] != stdEast;
            if (on && !wasOn)
                EdgesAt(StandardHour(zone, k, stdEast), beginRel, beginSpec);
            else if (!on && wasOn)
                EdgesAt(StandardHour(zone, k, stdEast), endRel, endSpec);
        }
        for (const int dst : dsts) {
            // A rule has one kind for both its edges, so relative points pair only with relative
            // ones and dates with dates.
            for (const auto& [pBegins, pEnds, kind] :
                 {std::tuple{&beginRel, &endRel, DstRelativeDates}, std::tuple{&beginSpec, &endSpec, DstSpecificDates}})
                for (const DaylightPoint& b : *pBegins)
                    for (const DaylightPoint& e : *pEnds) {
                        // Equal edges span no time; the period's first hour, which is in both
                        // lists, produces such pairs.
                        if (b == e)
                            continue;
                        CityRule rule = StandardRule(stdEast);
                        rule.rule = DaylightRule{kind, b, e, dst};
                        candidates.push_back(rule);
                    }
        }
    }

    std::vector<int> wrong(candidates.size());
    int best = -1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        wrong[i] = CountWrongHours(candidates[i], zone);
        if (best < 0 || wrong[i] < best)
            best = wrong[i];
    }
    // Among the best, the one right longest in the following period, then the simplest kind;
    // candidates are in a fixed order, so the choice is the same on every run.
    std::size_t chosen = 0;
    // Compared left to right: wrong hours in the following period first, then the numeric value of
    // the kind, so the preference among kinds rests on the order of those values. On a full tie
    // the strict comparison keeps the earlier candidate.
    std::tuple<int, int> chosenKey{0, 0};
    bool bHave = false;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // The following period is counted only for rules tied at the best score, which matters as
        // DeriveZoneRule passes one eight times as long.
        if (wrong[i] != best)
            continue;
        const int following = pFollowing ? CountWrongHours(candidates[i], *pFollowing) : 0;
        const std::tuple<int, int> key{following, candidates[i].rule.kind};
        if (!bHave || key < chosenKey) {
            chosen = i;
            chosenKey = key;
            bHave = true;
        }
    }
    ZoneRuleFit fit;
    // Reached only when the zone has no hours at all; the result is then a zero offset with no
    // wrong hours.
    if (candidates.empty()) {
        fit.rule = EncodeCityRule(StandardRule(0));
        return fit;
    }
    fit.rule = EncodeCityRule(candidates[chosen]);
    fit.nWrongHours = best;
    return fit;
}

std::optional<ZoneRuleFit> DeriveZoneRule(std::string_view zone, CLocalTime firstDay)
{
    const auto hours = ReadZoneHours(zone, firstDay);
    if (!hours)
        return std::nullopt;
    return DeriveZoneRule(
        *hours, zone, [](std::string_view z, CLocalTime start, int nDays) { return ReadZoneHours(z, start, nDays); });
}

ZoneRuleFit DeriveZoneRule(const EastZoneHours& hours, std::string_view zone, const ZoneHoursSource& source)
{
    // Ties are settled by the years after the period: a rule that stays right longer is the
    // better guess for a record that may be kept for years.
    const auto following = source(zone, hours.periodStart + kRulePeriodDays * kSecondsPerDay, kRulePeriodDays * 8);
    // Without following hours each tied rule scores 0 there, and the kind decides alone.
    return FitZoneRule(hours, following ? &*following : nullptr);
}

void ApplyZoneRule(CityRecord& to, const CityRecord& from)
{
    CopyCityRule(to, from);
}

bool SameZoneRule(const CityRule& a, const CityRule& b)
{
    // Compared in seconds, so offsets whose fields differ but come to the same amount are equal.
    if (StandardOffsetSeconds(a.offset) != StandardOffsetSeconds(b.offset))
        return false;
    // When either side has no daylight saving only the kinds count; whatever edges or hours its
    // fields still hold are ignored.
    if (a.rule.kind == DstNotObserved || b.rule.kind == DstNotObserved)
        return a.rule.kind == b.rule.kind;
    return a.rule == b.rule;
}

bool SameZoneRule(const CityRecord& a, const CityRecord& b)
{
    return SameZoneRule(CityRuleOf(a), CityRuleOf(b));
}

std::string DescribeDstRule(const DaylightRule& rule)
{
    if (rule.kind == DstNotObserved)
        return "is not observed";
    std::string s = "begins " + EdgeText(rule.kind, rule.begin) + ", ends " + EdgeText(rule.kind, rule.end);
    if (rule.nHours != 1)
        s += ", " + std::to_string(rule.nHours) + " hours";
    return s;
}

std::string DescribeDstRule(const CityRecord& rec)
{
    return DescribeDstRule(CityRuleOf(rec).rule);
}

std::string DescribeUtcOffset(std::int64_t nEastSeconds)
{
    if (nEastSeconds == 0)
        return "UTC";
    // Working on the magnitude keeps the remainder positive: -12600 gives 210 minutes, so
    // "UTC-3:30".
    const std::int64_t m = (nEastSeconds < 0 ? -nEastSeconds : nEastSeconds) / 60;
    std::string s = std::string("UTC") + (nEastSeconds < 0 ? "-" : "+") + std::to_string(m / 60);
    if (m % 60 != 0)
        s += (m % 60 < 10 ? ":0" : ":") + std::to_string(m % 60);
    return s;
}

std::string DescribeStandardOffset(const CityOffset& offset)
{
    // The sign is turned from west-positive to east-positive: 18000 becomes "UTC-5".
    return DescribeUtcOffset(-StandardOffsetSeconds(offset));
}

std::string DescribeStandardOffset(const CityRecord& rec)
{
    return DescribeStandardOffset(CityRuleOf(rec).offset);
}

std::optional<std::string> ZoneOfFacts(std::string_view facts)
{
    constexpr std::string_view kPrefix = "Time zone: ";
    std::size_t start = 0;
    // After the last line start becomes facts.size() + 1, which ends the loop; start equal to the
    // size is still a valid, empty line.
    while (start <= facts.size()) {
        std::size_t end = facts.find('\n', start);
        if (end == std::string_view::npos)
            end = facts.size();
        std::string_view line = facts.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The first line with the prefix decides: if its value does not look like a zone name,
        // later lines are not tried.
        if (line.starts_with(kPrefix)) {
            std::string_view zone = line.substr(kPrefix.size());
            while (!zone.empty() && zone.back() == ' ')
                zone.remove_suffix(1);
            // Area/Location: a zone name, not free text.
            if (zone.find('/') != std::string_view::npos && zone.find(' ') == std::string_view::npos)
                return std::string(zone);
            return std::nullopt;
        }
        start = end + 1;
    }
    return std::nullopt;
}
