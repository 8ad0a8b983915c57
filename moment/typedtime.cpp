/*
 * Reads a typed time of day and turns it into a universal moment. ParseTypedTime folds the text,
 * then takes an optional day word, a named time or digits, and an optional am or pm off its front,
 * stopping with a reason at the first part that doesn't fit. MomentOfTypedTime places the result
 * on the city's calendar.
 */
#include "moment/typedtime.h"

#include <cctype>

#include "moment/shownmoment.h"

namespace {

constexpr const char* kReasonEmpty = "Type a time, such as 16:00, 4pm or tomorrow 9am";
constexpr const char* kReasonNotATime = "Not a time: type 16:00, 4pm or tomorrow 9am";
constexpr const char* kReasonHour = "The hour must be 0 to 23";
constexpr const char* kReasonHour12 = "With am or pm the hour must be 1 to 12";
constexpr const char* kReasonMinute = "The minutes must be 00 to 59";

// A blank is written only when another character follows, so leading and trailing blanks vanish
// and runs shrink to one. The unsigned char is needed because isspace and tolower are undefined
// for negative values.
std::string Folded(std::string_view text)
{
    std::string out;
    bool bBlank = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isspace(c)) {
            bBlank = !out.empty();
            continue;
        }
        if (bBlank)
            out += ' ';
        bBlank = false;
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

// Takes whole words only, with the blank after them, and leaves rest untouched on failure:
// "tomorrow9am" does not match "tomorrow".
bool TakeWord(std::string_view& rest, std::string_view word)
{
    if (rest.substr(0, word.size()) != word)
        return false;
    const std::string_view after = rest.substr(word.size());
    if (!after.empty() && after.front() != ' ')
        return false;
    rest = after.empty() ? after : after.substr(1);
    return true;
}

// Up to two digits; -1 when none.
int TakeNumber(std::string_view& rest, std::size_t& nDigits)
{
    // Reads as far as a third digit so that the caller can refuse it: "1600" stops at 160 with
    // nDigits 3.
    nDigits = 0;
    int n = 0;
    while (nDigits < rest.size() && nDigits < 3 && std::isdigit(static_cast<unsigned char>(rest[nDigits]))) {
        n = n * 10 + (rest[nDigits] - '0');
        ++nDigits;
    }
    rest.remove_prefix(nDigits);
    return nDigits == 0 ? -1 : n;
}

TypedTimeResult Refused(const char* pReason)
{
    return {std::nullopt, pReason};
}

}  // namespace

TypedTimeResult ParseTypedTime(std::string_view text)
{
    const std::string folded = Folded(text);
    // A view into folded, which must live as long as rest is used.
    std::string_view rest = folded;
    if (rest.empty())
        return Refused(kReasonEmpty);
    TypedTime typed;
    if (TakeWord(rest, "tomorrow"))
        typed.nDays = 1;
    else if (TakeWord(rest, "yesterday"))
        typed.nDays = -1;
    else
        TakeWord(rest, "today");
    if (TakeWord(rest, "noon") || TakeWord(rest, "midday")) {
        typed.nHour = 12;
        return rest.empty() ? TypedTimeResult{typed, {}} : Refused(kReasonNotATime);
    }
    // The hour stays 0, so midnight is the start of the named day: "tomorrow midnight" is 00:00
    // tomorrow.
    if (TakeWord(rest, "midnight"))
        return rest.empty() ? TypedTimeResult{typed, {}} : Refused(kReasonNotATime);

    std::size_t nDigits = 0;
    const int nHour = TakeNumber(rest, nDigits);
    // A day word alone, such as "tomorrow", leaves nothing to read and gets the reason for an
    // empty text.
    if (nHour < 0 || nDigits > 2)
        return Refused(rest.empty() && nHour < 0 ? kReasonEmpty : kReasonNotATime);
    int nMinute = 0;
    if (!rest.empty() && (rest.front() == ':' || rest.front() == '.')) {
        rest.remove_prefix(1);
        nMinute = TakeNumber(rest, nDigits);
        if (nMinute < 0 || nDigits != 2)
            return Refused(kReasonNotATime);
    }
    if (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    int nPm = -1;
    if (rest == "am" || rest == "a.m." || rest == "a")
        nPm = 0;
    else if (rest == "pm" || rest == "p.m." || rest == "p")
        nPm = 1;
    else if (!rest.empty())
        return Refused(kReasonNotATime);
    // Ranges are checked only once the whole text has the form of a time, so "25:70x" is refused
    // as not a time and "25:70" for its minutes.
    if (nMinute > 59)
        return Refused(kReasonMinute);
    if (nPm >= 0) {
        if (nHour < 1 || nHour > 12)
            return Refused(kReasonHour12);
        typed.nHour = Hour24(nHour, nPm);
    } else {
        if (nHour > 23)
            return Refused(kReasonHour);
        typed.nHour = nHour;
    }
    typed.nMinute = nMinute;
    return {typed, {}};
}

CLocalTime MomentOfTypedTime(const TypedTime& typed, const CityRecord& city, CLocalTime universalNow)
{
    // The day is the city's own: at 23:30 Universal Time a city nine hours east already reads
    // 08:30 on the next date, and "today" means that date.
    const CLocalTime today = StartOfDay(CityTimeAt(city, universalNow));
    const CLocalTime local = today + typed.nDays * kSecondsPerDay + OffsetSeconds(typed.nHour, typed.nMinute);
    return UniversalOfCityTime(city, local);
}
