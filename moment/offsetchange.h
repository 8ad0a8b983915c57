#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "moment/shownmoment.h"
#include "timemodel/citydb.h"
#include "timemodel/localtime.h"
#include "timemodel/timeform.h"

// How far ahead a coming change of a city's offset is told.
inline constexpr std::int64_t kOffsetChangeNotice = 7 * kSecondsPerDay;

// A change of a city's offset, as its own rules make it.
struct OffsetChange {
    CLocalTime universal;          // the first second of the new offset
    CLocalTime localBefore;        // the city's reading at that instant, by the old offset
    std::int64_t nLocalShift = 0;  // seconds the clocks move: > 0 forward, < 0 back
    bool operator==(const OffsetChange&) const = default;
};

// The first change of the city's offset after universalNow and at most nSpan seconds later.
std::optional<OffsetChange> NextOffsetChange(const CityRecord& rec, CLocalTime universalNow,
                                             std::int64_t nSpan = kOffsetChangeNotice);

// "Clocks go back 1 hour on Sun 29 Oct at 03:00 AM, Paris time" (the time in the form chosen).
std::string OffsetChangeText(const OffsetChange& change, std::string_view city, TimeForm form);
