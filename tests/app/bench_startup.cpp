// Start-up with many saved clocks: the load, a window per clock, tiling, the first alarm plan and
// the first paint, on a day whose rules comparison is done. The teardown is not timed. Reports the
// process's peak memory beside the time (run one size alone, --benchmark_filter=StartUp/1000, for
// the peak of that size).
//   bench_startup [--benchmark_filter=...]      (runs on the offscreen platform)

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>

#include <benchmark/benchmark.h>

#include "app/app.h"
#include "app/mainframe.h"
#include "platform/messagebox.h"
#include "tests/support/cityfixture.h"
#include "tests/support/testfolder.h"
#include "tests/support/testservices.h"
#include "timemodel/rulerefresh.h"

namespace {

// The peak resident memory of the process in MB, from /proc.
double PeakResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double dKb = 0;
            status >> dKb;
            return dKb / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// nClocks cities and a saved clock for each, the first the base clock.
void WriteFolder(const WorkFolder& folder, int nClocks)
{
    std::vector<CityRecord> cities;
    std::string clocks;
    for (int i = 0; i < nClocks; ++i) {
        const std::string name = "City " + std::to_string(i);
        cities.push_back(fixture::City(name.c_str(), "Country", i % 12, 0, i % 2 == 0));
        CClock clock = MakeNewClock(cities.back(), WestOffset{});
        clock.bBase = i == 0;
        clocks += ClockFileImage({clock});
    }
    fixture::WriteCities(cities, folder.CityFile());
    std::ofstream(folder.ClockFile(), std::ios::binary) << clocks;
    // Today's rules comparison counts as done: it is once a day, and would start a copy of this
    // benchmark rather than of the program.
    RuleRefreshState state;
    state.checkedDay = StartOfDay(CLocalTime::Now());
    WriteRuleRefreshState(state, folder.RuleStateFile());
}

void BM_StartUp(benchmark::State& state)
{
    const int nClocks = static_cast<int>(state.range(0));
    fixture::TempFolder dir;
    WriteFolder(dir.Folder(), nClocks);
    for (auto _ : state) {
        auto pApp = std::make_unique<CQvApp>(dir.Folder());
        if (!pApp->InitInstance() || pApp->MainFrame()->ClockFrames().size() != nClocks) {
            state.SkipWithError("the clocks did not open");
            break;
        }
        QApplication::processEvents();
        state.PauseTiming();
        pApp.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["clocks"] = nClocks;
    state.counters["MB_peak"] = PeakResidentMb();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fixture::SetService(&CServices::messageBox, [](const MessageBoxRequest&) { return MsgResult::Ok; });
    benchmark::RegisterBenchmark("StartUp", BM_StartUp)
        ->Arg(100)
        ->Arg(1000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
