#pragma once

#include <cstdint>
#include <string_view>

#include "timemodel/citydb.h"
#include "timemodel/localtime.h"

// The daylight-saving rules of a city record: when a rule is in effect, and the adjustment it
// makes to the city's offset.

// The instant at which the city's rule is judged: the wall clock, moved to the city's standard
// time when the city's first clock is not the base clock. city is the name its clocks are looked
// up by.
CLocalTime RuleReferenceTime(const CityOffset& offset, std::string_view city, const TimeContext& ctx);
CLocalTime RuleReferenceTime(const CityRecord& rec, const TimeContext& ctx);

// Whether the rule is in effect at reference time t. A relative rule with a weekday outside
// [0, 6] or an ordinal below 0 names no day: it is never in effect.
bool IsDstInEffectAt(const DaylightRule& rule, CLocalTime t);
bool IsDstInEffectAt(const CityRecord& rec, CLocalTime t);

// 0, or -nDstHours while daylight saving is in effect.
std::int16_t GetDstAdjustment(const CityRule& rule, std::string_view city, const TimeContext& ctx);
std::int16_t GetDstAdjustment(const CityRecord& rec, const TimeContext& ctx);
std::int16_t GetDstAdjustmentAt(const DaylightRule& rule, CLocalTime t);
std::int16_t GetDstAdjustmentAt(const CityRecord& rec, CLocalTime t);
