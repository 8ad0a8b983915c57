/*
 * Finds the next moment at which a city's offset changes and puts it into words. NextOffsetChange
 * walks forward in steps of kScanStep until the offset differs, then halves the last step down to
 * the exact second; OffsetChangeText describes the result.
 */
#include "moment/offsetchange.h"

#include <cstdlib>

namespace {

// Rules change a city's offset at most twice a year, never twice within this step.
constexpr std::int64_t kScanStep = 3600;

// Expects a span that is not negative and drops odd seconds: 5400 gives "1 hour 30 minutes", and
// less than a minute gives an empty text.
std::string SpanText(std::int64_t nSeconds)
{
    const std::int64_t nHours = nSeconds / 3600;
    const std::int64_t nMinutes = nSeconds / 60 % 60;
    std::string text;
    if (nHours != 0)
        text = std::to_string(nHours) + (nHours == 1 ? " hour" : " hours");
    if (nMinutes != 0) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(nMinutes) + (nMinutes == 1 ? " minute" : " minutes");
    }
    return text;
}

}  // namespace

std::optional<OffsetChange> NextOffsetChange(const CityRecord& rec, CLocalTime universalNow, std::int64_t nSpan)
{
    const WestOffset now = CityOffsetAt(rec, universalNow);
    const CLocalTime last = universalNow + nSpan;
    CLocalTime before = universalNow;
    for (CLocalTime t = universalNow + kScanStep;; t += kScanStep) {
        // The last step is shortened so that the end of the span is itself tested.
        if (t > last)
            t = last;
        if (CityOffsetAt(rec, t) != now) {
            // The first second of the new offset lies in (before, t].
            CLocalTime low = before;
            CLocalTime high = t;
            // Low keeps the old offset and high a different one, so when they are one second apart
            // high is the first second of the new offset.
            while (high - low > 1) {
                const CLocalTime mid = low + (high - low) / 2;
                if (CityOffsetAt(rec, mid) == now)
                    low = mid;
                else
                    high = mid;
            }
            const WestOffset after = CityOffsetAt(rec, high);
            // Offsets count westward, so old less new is the clocks' movement: from -7200 to -3600
            // gives -3600, an hour back.
            return OffsetChange{high, high - now.Seconds(), now.Seconds() - after.Seconds()};
        }
        if (t == last)
            return std::nullopt;
        before = t;
    }
}

std::string OffsetChangeText(const OffsetChange& change, std::string_view city, TimeForm form)
{
    std::string text = change.nLocalShift > 0 ? "Clocks go forward " : "Clocks go back ";
    text += SpanText(std::llabs(change.nLocalShift));
    text += " on ";
    text += change.localBefore.Format("%a %d %b");
    text += " at ";
    text += FormatTime(change.localBefore, "%I:%M %p", form);
    text += ", ";
    text += city;
    text += " time";
    return text;
}
