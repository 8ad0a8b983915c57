#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "timemodel/citydb.h"
#include "timemodel/localtime.h"

// A time of day as the user types it to move the clocks: "16:00", "4pm", "4:30 pm", "noon",
// "tomorrow 9am", "yesterday 23:15"; blanks and case don't matter.
struct TypedTime {
    int nDays = 0;    // -1 yesterday, 0 today, 1 tomorrow
    int nHour = 0;    // [0, 23]
    int nMinute = 0;  // [0, 59]
    bool operator==(const TypedTime&) const = default;
};

// The time, or the short reason it is refused.
struct TypedTimeResult {
    std::optional<TypedTime> time;
    std::string strReason;  // empty with a time
};
TypedTimeResult ParseTypedTime(std::string_view text);

// The universal moment at which the city's clocks read the typed time, its day counted from the
// city's date at universalNow (within two days of now, so always inside the shown range).
CLocalTime MomentOfTypedTime(const TypedTime& typed, const CityRecord& city, CLocalTime universalNow);
