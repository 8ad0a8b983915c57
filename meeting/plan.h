#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "timemodel/citydb.h"
#include "timemodel/localtime.h"

// The plan of a meeting on one date: a column for every hour of the base city's day, and for
// every city its local time and the kind of hour it is there. Universal Time is the base clock's
// wall time plus the base offset, as everywhere in the program; each moment is judged by the
// cities' own rules at that moment, not by today's offsets.

// How a city's time follows from Universal Time.
struct PlanZone {
    // Its rules; nothing for a city that left the database, which keeps fixedOffset.
    std::optional<CityRecord> record;
    WestOffset fixedOffset;
    // The base city's rule is judged against its wall clock, every other city's against its
    // standard time, as the clocks judge them.
    bool bBase = false;
};

struct PlanRow {
    std::string strTitle;  // "Tokyo, Japan" (the clock's title)
    std::string strCity;   // the city's name in the database, the key of its working hours
    PlanZone zone;
    WorkingHours hours;
};

// The hours before and after which a non-working hour counts as night: [22:00, 07:00).
inline constexpr int kNightStartHour = 22;
inline constexpr int kNightEndHour = 7;

enum class HourShade { Work, EarlyLate, Night };

struct PlanCell {
    CLocalTime local;   // the city's local time at the column's start
    int nDayShift = 0;  // the local date less the column's date in the base city, in days
    HourShade shade = HourShade::Night;
};

struct PlanColumn {
    std::int64_t nUtc = 0;  // the start, Universal Time in seconds since 1970
    CLocalTime baseLocal;   // the start on the base clock
};

struct MeetingPlan {
    CLocalTime day;                            // midnight of the chosen date on the base clock
    std::vector<PlanColumn> columns;           // 24, or 23 or 25 on the base city's change days
    std::vector<std::vector<PlanCell>> cells;  // [row][column]
    std::vector<int> allWorking;               // columns in which every row is in working hours
    std::vector<int> bestSlots;                // when allWorking is empty: up to three, best first
};

// A zone's local time at a moment of Universal Time.
CLocalTime LocalAt(const PlanZone& zone, std::int64_t nUtc);

// The shade of the hour from local on, for those working hours: Work when it lies wholly within
// them, Night when it starts in the night, else EarlyLate.
HourShade ShadeOf(CLocalTime local, WorkingHours hours);

// The plan of the day that holds `day` on the base clock. The base zone decides the columns; it
// is usually the first row's.
MeetingPlan PlanMeeting(const PlanZone& base, const std::vector<PlanRow>& rows, CLocalTime day);

// The columns in which every row works; empty when there is no row.
std::vector<int> AllWorkingColumns(const std::vector<std::vector<PlanCell>>& cells);
// Up to three columns, best first: most rows in working hours, then fewest at night, then the
// earliest.
std::vector<int> BestSlots(const std::vector<std::vector<PlanCell>>& cells);

// "09:00" for a whole hour, "09:45" otherwise; with the weekday ("09:00 Wed") when the date differs.
std::string CellTimeText(const PlanCell& cell);
// "work", "early or late", "night".
const char* ShadeName(HourShade shade);

// A slot of nMinutes from the column's start: one line per row, "Tokyo, Japan: Thu 24 Dec
// 09:00-10:00", the end with its weekday when it falls on another date. Lines end with "\n".
std::string SlotText(const std::vector<PlanRow>& rows, std::int64_t nUtc, int nMinutes);
