/*
 * Converts between Universal Time and city readings, and holds the moment the clocks show. Offsets
 * count seconds west, so they are added to reach Universal Time and subtracted to leave it.
 * ShownMoment uses these conversions once a moment is set; without one, the clocks follow the wall
 * clock and their stored offsets.
 */
#include "moment/shownmoment.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Rounds down for negative shifts too: -420 / 900 gives -1, where plain division gives 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

CLocalTime UniversalOfWall(CLocalTime wall, WestOffset base)
{
    return wall + base.Seconds();
}

WestOffset CityOffsetAt(const CityRecord& rec, CLocalTime universal)
{
    return ComputeClockOffsetAt(rec, universal - StandardOffsetSeconds(rec));
}

CLocalTime CityTimeAt(const CityRecord& rec, CLocalTime universal)
{
    return universal - CityOffsetAt(rec, universal).Seconds();
}

CLocalTime UniversalOfCityTime(const CityRecord& rec, CLocalTime local)
{
    // The city's offset is its standard one or that less its daylight-saving hours: the earlier
    // of the two instants that reads local wins.
    const CLocalTime standard = local + StandardOffsetSeconds(rec);
    // Daylight time runs ahead, so the same reading comes at an earlier instant. Both candidates
    // are converted back below, and only one that really reads local is accepted.
    const CLocalTime summer = standard - OffsetSeconds(CityRuleOf(rec).rule.nHours, 0);
    const CLocalTime first = std::min(standard, summer);
    const CLocalTime second = std::max(standard, summer);
    if (CityTimeAt(rec, first) == local)
        return first;
    if (CityTimeAt(rec, second) == local)
        return second;
    // Skipped: read with the offset a few hours before, that is before the change.
    return local + CityOffsetAt(rec, first - kSecondsPerDay / 4).Seconds();
}

std::int64_t ClampMomentShift(std::int64_t nShift)
{
    return std::clamp(nShift, -kMaxMomentShift, kMaxMomentShift);
}

std::int64_t StepMomentShift(std::int64_t nShift, int nSteps, std::int64_t nStep)
{
    std::int64_t nGrid = FloorDiv(nShift, nStep);
    if (nSteps < 0 && nGrid * nStep != nShift)
        ++nGrid;  // off the grid: the first step back lands on the grid line below
    return ClampMomentShift((nGrid + nSteps) * nStep);
}

std::string MomentShiftText(std::int64_t nShift)
{
    const std::int64_t nMinutes = std::llabs(nShift) / 60;
    if (nMinutes == 0)
        return "0 min";
    const std::int64_t nDays = nMinutes / (kSecondsPerDay / 60);
    const std::int64_t nHours = nMinutes / 60 % 24;
    const std::int64_t nRest = nMinutes % 60;
    std::string text = nShift < 0 ? "-" : "+";
    auto part = [&](std::int64_t n, const char* pUnit) {
        if (n == 0)
            return;
        // The text already holds the sign, so a blank is due only after an earlier part.
        if (text.size() > 1)
            text += ' ';
        text += std::to_string(n);
        text += ' ';
        text += pUnit;
    };
    part(nDays, "d");
    part(nHours, "h");
    part(nRest, "min");
    return text;
}

// The map holds indices into m_cities, so both are rebuilt together. Pointers from an earlier
// FindCity no longer hold after this call.
void ShownMoment::SetCities(std::vector<CityRecord> cities)
{
    m_cities = std::move(cities);
    m_byName.clear();
    for (std::size_t i = 0; i < m_cities.size(); ++i)
        m_byName.try_emplace(CityName(m_cities[i]), i);
}

const CityRecord* ShownMoment::FindCity(std::string_view city) const
{
    const auto it = m_byName.find(std::string(city));
    return it == m_byName.end() ? nullptr : &m_cities[it->second];
}

std::int64_t ShownMoment::ShiftFrom(CLocalTime wall, WestOffset base) const
{
    return m_universal ? *m_universal - UniversalOfWall(wall, base) : 0;
}

CLocalTime ShownMoment::ClockTime(const CClock& clock, CLocalTime wall, WestOffset base) const
{
    if (!m_universal)
        return CityLocalTime(wall, base.nHours, base.nMinutes, clock.offset);
    if (const CityRecord* pCity = FindCity(clock.strCity))
        return CityTimeAt(*pCity, *m_universal);
    return *m_universal - clock.offset.Seconds();
}
