#pragma once

#include <cstdint>

#include "timemodel/citydb.h"
#include "timemodel/localtime.h"

// The daylight-saving rules of a city record: when a rule is in effect, and the adjustment it
// makes to the city's offset.

// The instant at which the city's rule is judged: the wall clock, moved to the city's standard
// time when the city's first clock is not the base clock.
CLocalTime RuleReferenceTime(const CityRecord& rec, const TimeContext& ctx);

// Whether the rule is in effect at reference time t. A relative rule with a weekday outside
// [0, 6] or an ordinal below 0 names no day: it is never in effect.
bool IsDstInEffectAt(const CityRecord& rec, CLocalTime t);

// 0, or -nDstHours while daylight saving is in effect.
std::int16_t GetDstAdjustment(const CityRecord& rec, const TimeContext& ctx);
std::int16_t GetDstAdjustmentAt(const CityRecord& rec, CLocalTime t);
