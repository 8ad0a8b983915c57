/*
 * Does calendar arithmetic on a count of seconds, formats it as English text and works out city
 * offsets and local times. FromFields and ToFields convert between fields and the count, rounding
 * downwards so that dates before 1970 work like later ones. The offset functions add the
 * adjustment from the daylight-saving code to a city's signed standard offset, and CityLocalTime
 * subtracts the result. The replaceable time source behind Now is the state shared here.
 */
#include "timemodel/localtime.h"

#include <chrono>
#include <ctime>

#include "timemodel/dstrule.h"

namespace {

using namespace std::chrono;

// As a function-local static, the source is built at first use, so static initialisers elsewhere
// can set it or call Now.
std::function<CLocalTime()>& NowSource()
{
    static std::function<CLocalTime()> source;
    return source;
}

// Floor division: -1 / 86400 is day -1.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// With a positive b the result is in [0, b - 1]: FloorMod(-1, 12) is 11, where % would give -1.
constexpr std::int64_t FloorMod(std::int64_t a, std::int64_t b)
{
    return a - FloorDiv(a, b) * b;
}

const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// The sign isn't counted in the width: -5 at width 4 gives -0005.
void AppendNumber(std::string& out, long long nValue, int nWidth, char fill = '0')
{
    std::string digits = std::to_string(nValue < 0 ? -nValue : nValue);
    if (nValue < 0)
        out += '-';
    for (int i = static_cast<int>(digits.size()); i < nWidth; ++i)
        out += fill;
    out += digits;
}

}  // namespace

CLocalTime CLocalTime::FromFields(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    // Counting months from 0 lets whole years split off: month 0 has index -1, giving December of
    // the year before; month 14 has index 13, giving February of the next.
    const std::int64_t nMonthIndex = static_cast<std::int64_t>(nMonth) - 1;
    const auto y = static_cast<int>(nYear + FloorDiv(nMonthIndex, 12));
    const auto m = static_cast<unsigned>(FloorMod(nMonthIndex, 12) + 1);
    // Only the 1st goes through the calendar, as every month has one; the day is then added as a
    // count, so 30 February 2023 becomes 2 March.
    const sys_days first = year_month_day{year{y}, month{m}, day{1}};
    const std::int64_t nDays = first.time_since_epoch().count() + (static_cast<std::int64_t>(nDay) - 1);
    return CLocalTime(nDays * kSecondsPerDay + static_cast<std::int64_t>(nHour) * 3600 +
                      static_cast<std::int64_t>(nMinute) * 60 + nSecond);
}

CLocalTime::Fields CLocalTime::ToFields() const
{
    // For -1 second this gives day -1 and 86399 seconds, 23:59:59 on 31 December 1969; plain
    // division would give day 0 and a negative time.
    const std::int64_t nDays = FloorDiv(m_nSeconds, kSecondsPerDay);
    const std::int64_t nSecs = m_nSeconds - nDays * kSecondsPerDay;  // [0, 86399]
    const sys_days sd{days{nDays}};
    const year_month_day ymd{sd};
    Fields f;
    f.nYear = static_cast<int>(ymd.year());
    f.nMonth = static_cast<int>(static_cast<unsigned>(ymd.month()));
    f.nDay = static_cast<int>(static_cast<unsigned>(ymd.day()));
    f.nHour = static_cast<int>(nSecs / 3600);
    f.nMinute = static_cast<int>(nSecs / 60 % 60);
    f.nSecond = static_cast<int>(nSecs % 60);
    f.nWeekday = static_cast<int>(weekday{sd}.c_encoding());
    return f;
}

int CLocalTime::Weekday() const
{
    // 1970-01-01 was a Thursday (4).
    return static_cast<int>(FloorMod(FloorDiv(m_nSeconds, kSecondsPerDay) + 4, 7));
}

void CLocalTime::SetNowSource(std::function<CLocalTime()> source)
{
    NowSource() = std::move(source);
}

CLocalTime CLocalTime::Now()
{
    if (const auto& source = NowSource())
        return source();
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0. A leap second, 60, is held at 59, since
    // FromFields would carry it into the next minute.
    return FromFields(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                      tm.tm_sec > 59 ? 59 : tm.tm_sec);
}

std::string CLocalTime::Format(std::string_view pattern) const
{
    const Fields f = ToFields();
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        const char conv = pattern[++i];
        const int h12 = f.nHour % 12 == 0 ? 12 : f.nHour % 12;
        switch (conv) {
        case 'a': out.append(kWeekdays[f.nWeekday], 3); break;
        case 'A': out += kWeekdays[f.nWeekday]; break;
        case 'b': out.append(kMonths[f.nMonth - 1], 3); break;
        case 'B': out += kMonths[f.nMonth - 1]; break;
        case 'd': AppendNumber(out, f.nDay, 2); break;
        case 'e': AppendNumber(out, f.nDay, 2, ' '); break;
        case 'H': AppendNumber(out, f.nHour, 2); break;
        case 'I': AppendNumber(out, h12, 2); break;
        case 'j': {
            // Days since 1 January, plus 1: 1 February is 31 days on, so %j gives 032.
            const std::int64_t nDayOfYear = FloorDiv(m_nSeconds, kSecondsPerDay) -
                FloorDiv(FromFields(f.nYear, 1, 1).Seconds(), kSecondsPerDay) + 1;
            AppendNumber(out, nDayOfYear, 3);
            break;
        }
        case 'm': AppendNumber(out, f.nMonth, 2); break;
        case 'M': AppendNumber(out, f.nMinute, 2); break;
        case 'p': out += f.nHour < 12 ? "AM" : "PM"; break;
        case 'S': AppendNumber(out, f.nSecond, 2); break;
        case 'y': AppendNumber(out, FloorMod(f.nYear, 100), 2); break;
        case 'Y': AppendNumber(out, f.nYear, 4); break;
        case '%': out += '%'; break;
        default: out += '%'; out += conv;
        }
    }
    return out;
}

int CitySign(const CityRecord& rec)
{
    return CitySign(CityRuleOf(rec).offset);
}

std::int64_t StandardOffsetSeconds(const CityRecord& rec)
{
    return StandardOffsetSeconds(CityRuleOf(rec).offset);
}

namespace {
// The adjustment changes only the hours: a city 5:30 east with adjustment -1 gives -1 - 5 = -6
// hours and -30 minutes. The cast through uint8_t keeps the low 8 bits, so an hour sum outside
// [-128, 127] wraps.
WestOffset OffsetWithAdjustment(const CityOffset& offset, int nAdjustment)
{
    const int s = CitySign(offset);
    WestOffset off;
    off.nHours = static_cast<std::int8_t>(static_cast<std::uint8_t>(nAdjustment + s * offset.nHours));
    off.nMinutes = static_cast<std::int8_t>(static_cast<std::uint8_t>(s * offset.nMinutes));
    return off;
}
}  // namespace

WestOffset ComputeClockOffset(const CityRule& rule, std::string_view city, const TimeContext& ctx)
{
    return OffsetWithAdjustment(rule.offset, GetDstAdjustment(rule, city, ctx));
}

WestOffset ComputeClockOffset(const CityRecord& rec, const TimeContext& ctx)
{
    return ComputeClockOffset(CityRuleOf(rec), CityNameView(rec), ctx);
}

// Uses neither the clock list nor the base offset, so the caller must give t already as the rule's
// reference time.
WestOffset ComputeClockOffsetAt(const CityRule& rule, CLocalTime t)
{
    return OffsetWithAdjustment(rule.offset, GetDstAdjustmentAt(rule.rule, t));
}

WestOffset ComputeClockOffsetAt(const CityRecord& rec, CLocalTime t)
{
    return ComputeClockOffsetAt(CityRuleOf(rec), t);
}

CLocalTime CityLocalTime(CLocalTime wall, std::int16_t nBaseHours, std::int16_t nBaseMinutes, WestOffset city)
{
    // Adding the base offset gives Universal Time, and subtracting the city's gives its local
    // time: 12:00 at base 5 is 17:00, and a city at -1 reads 18:00.
    return wall + OffsetSeconds(nBaseHours, nBaseMinutes) - city.Seconds();
}

CLocalTime StartOfDay(CLocalTime t)
{
    const CLocalTime::Fields f = t.ToFields();
    return CLocalTime::FromFields(f.nYear, f.nMonth, f.nDay);
}
