// A planning pass over a large alarm file: reads alarms.dat and cityinfo.dat once each, looks up
// the remote alarms' cities and plans the next event. Run:
//   build/tests/alarms/bench_alarmplan
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "alarms/alarmplan.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/testfolder.h"

using namespace alarmtest;

namespace {

// nAlarms alarms, half of them remote, over a database of nCities cities, with ten clocks.
void MakeFiles(const WorkFolder& folder, int nAlarms, int nCities, ClockList& clocks)
{
    std::mt19937 rng(4711);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<CityRecord> cities;
    for (int i = 0; i < nCities; ++i) {
        CityRecord city = MakeCity("City " + std::to_string(i), pick(25) - 12, pick(2) * 30);
        if (pick(3) == 0) {
            // A northern rule: first Sunday of April to last Sunday of October, 2 am.
            city.nDstKind = DstRelativeDates;
            city.nBeginHour = 2;
            city.nBeginWeekOrDay = 0;
            city.nBeginMonth = 3;
            city.nEndHour = 2;
            city.nEndWeekOrDay = 5;
            city.nEndMonth = 9;
            city.nDstHours = 1;
        }
        cities.push_back(city);
    }
    WriteRecords(folder.CityFile(), cities);

    std::vector<AlarmRecord> alarms;
    for (int i = 0; i < nAlarms; ++i) {
        AlarmFields def;
        def.nFrequency = pick(4);
        def.nMonth = pick(12);
        def.nDay = pick(31) + 1;
        def.nHour = pick(12) + 1;
        def.bPm = pick(2);
        def.nMinute = pick(60);
        def.nAdvance = pick(60);
        def.bRemote = i % 2;
        const std::string city = "City " + std::to_string(pick(nCities + nCities / 10));  // some gone
        def.city = city;
        def.message = "A reminder of a few words";
        alarms.push_back(MakeAlarm(def));
    }
    WriteRecords(folder.AlarmFile(), alarms);

    for (int i = 0; i < 10; ++i) {
        CClock clock = MakeNewClock(cities[static_cast<std::size_t>(i * 7)], WestOffset{});
        clock.bBase = i == 0;
        clocks.Append(clock);
    }
}

void PlanningPass(benchmark::State& state, int nMinute)
{
    fixture::TempFolder dir;
    ClockList clocks;
    const auto nAlarms = static_cast<int>(state.range(0));
    const auto nCities = static_cast<int>(state.range(1));
    MakeFiles(dir.Folder(), nAlarms, nCities, clocks);
    AlarmScheduler scheduler(clocks, dir.Folder().AlarmFile(), dir.Folder().CityFile());
    const CLocalTime now = CLocalTime::FromFields(1995, 6, 1, 10, nMinute, 5);
    for (auto _ : state) {
        scheduler.ScheduleAlarms(now);
        benchmark::DoNotOptimize(scheduler.Plan().timeNextEvent);
    }
    state.counters["per alarm"] = benchmark::Counter(
        static_cast<double>(nAlarms), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The required case: 10 000 alarms, half of them remote, 5 000 cities.
void BM_PlanningPass(benchmark::State& state)
{
    PlanningPass(state, 17);
}
// At a full or half hour the pass also recomputes the ten clocks' offsets.
void BM_PlanningPassAtHalfHour(benchmark::State& state)
{
    PlanningPass(state, 30);
}

// Growth: in the number of alarms with 5 000 cities, and in the number of cities with 10 000
// alarms.
void BM_PlanningPassByAlarms(benchmark::State& state)
{
    PlanningPass(state, 17);
    state.SetComplexityN(state.range(0));
}
void BM_PlanningPassByCities(benchmark::State& state)
{
    PlanningPass(state, 17);
    state.SetComplexityN(state.range(1));
}

}  // namespace

BENCHMARK(BM_PlanningPass)->Args({10000, 5000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanningPassAtHalfHour)->Args({10000, 5000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanningPassByAlarms)
    ->ArgsProduct({{2500, 5000, 10000, 20000, 40000}, {5000}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PlanningPassByCities)
    ->ArgsProduct({{10000}, {1250, 2500, 5000, 10000, 20000}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
