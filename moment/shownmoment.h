#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "timemodel/citydb.h"
#include "timemodel/clock.h"
#include "timemodel/localtime.h"

// Universal Time is held in a CLocalTime as Greenwich's own clock reading.

// How far from now the clocks may be moved, either way, and the steps they move by.
inline constexpr std::int64_t kMaxMomentShift = 7 * kSecondsPerDay;
inline constexpr std::int64_t kMomentStep = std::int64_t{15} * 60;
inline constexpr std::int64_t kMomentPageStep = std::int64_t{60} * 60;

// Universal Time at the wall clock's reading, the wall clock showing the base offset.
CLocalTime UniversalOfWall(CLocalTime wall, WestOffset base);

// The city's offset at the universal moment, its rules judged at its standard time then.
WestOffset CityOffsetAt(const CityRecord& rec, CLocalTime universal);
// The city's clock reading at the universal moment.
CLocalTime CityTimeAt(const CityRecord& rec, CLocalTime universal);
// The universal moment at which the city's clocks read local. A reading skipped by a change
// (the hour clocks go forward) is taken with the offset before the change; a reading that comes
// twice (the hour clocks go back) is its first.
CLocalTime UniversalOfCityTime(const CityRecord& rec, CLocalTime local);

// The shift kept within kMaxMomentShift either way.
std::int64_t ClampMomentShift(std::int64_t nShift);
// The shift moved by nSteps steps of nStep seconds onto the steps' grid, clamped: from +7 min a
// 15-minute step ahead gives +15 min and one back gives 0.
std::int64_t StepMomentShift(std::int64_t nShift, int nSteps, std::int64_t nStep);
// "+3 h 30 min", "-45 min", "+2 d 1 h": the shift in whole minutes, rounded toward zero; "0 min"
// within a minute of now.
std::string MomentShiftText(std::int64_t nShift);

// The moment every clock shows: now, or a universal moment of its own, converted for each clock
// through its city's rules at that moment.
class ShownMoment {
public:
    bool IsNow() const { return !m_universal; }
    std::optional<CLocalTime> Universal() const { return m_universal; }
    void ShowNow() { m_universal.reset(); }
    void Show(CLocalTime universal) { m_universal = universal; }

    // The records the clocks' cities are looked up in (the first record of a name counts).
    void SetCities(std::vector<CityRecord> cities);
    // The record of the city, or null when none carries its name.
    const CityRecord* FindCity(std::string_view city) const;

    // The seconds from now (the wall clock at the base offset) to the shown moment; 0 at now.
    std::int64_t ShiftFrom(CLocalTime wall, WestOffset base) const;
    // What the clock reads at the shown moment: now, the wall clock through its offset; another
    // moment, through its city's rules then (its offset when no record carries its city).
    CLocalTime ClockTime(const CClock& clock, CLocalTime wall, WestOffset base) const;

private:
    std::optional<CLocalTime> m_universal;
    std::vector<CityRecord> m_cities;
    std::unordered_map<std::string, std::size_t> m_byName;
};
