// One step of the time control with 50 open clocks: the moment moved by 15 minutes and every
// clock window repainted, as a drag does many times a second. Main-thread time per step.
//   bench_timeslider [--benchmark_filter=...]      (runs on the offscreen platform)

#include <fstream>
#include <memory>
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
#include "timeslider/timeslider.h"

namespace {

// nClocks cities, every other one with summer time, and a saved clock for each.
void WriteFolder(const WorkFolder& folder, int nClocks)
{
    std::vector<CityRecord> cities;
    std::string clocks;
    for (int i = 0; i < nClocks; ++i) {
        const std::string name = "City " + std::to_string(i);
        CityRecord city = fixture::City(name.c_str(), "Country", i % 12, (i % 3) * 15, i % 2 == 0);
        cities.push_back(i % 2 == 0 ? fixture::WithSummerTime(city) : city);
        CClock clock = MakeNewClock(cities.back(), WestOffset{});
        clock.bBase = i == 0;
        clocks += ClockFileImage({clock});
    }
    fixture::WriteCities(cities, folder.CityFile());
    std::ofstream(folder.ClockFile(), std::ios::binary) << clocks;
    RuleRefreshState state;
    state.checkedDay = StartOfDay(CLocalTime::Now());
    WriteRuleRefreshState(state, folder.RuleStateFile());
}

void BM_SliderStep(benchmark::State& state)
{
    const int nClocks = static_cast<int>(state.range(0));
    fixture::TempFolder dir;
    WriteFolder(dir.Folder(), nClocks);
    auto pApp = std::make_unique<CQvApp>(dir.Folder());
    if (!pApp->InitInstance() || pApp->MainFrame()->ClockFrames().size() != nClocks) {
        state.SkipWithError("the clocks did not open");
        return;
    }
    CTimeSlider* pSlider = pApp->MainFrame()->TimeSlider();
    QApplication::processEvents();
    std::int64_t nShift = 0;
    for (auto _ : state) {
        // Back and forth over a day, never through now.
        nShift = nShift >= kSecondsPerDay ? kMomentStep : nShift + kMomentStep;
        pSlider->ShowShift(nShift);
        QApplication::processEvents();
    }
    state.counters["clocks"] = nClocks;
    pApp.reset();
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fixture::SetService(&CServices::messageBox, [](const MessageBoxRequest&) { return MsgResult::Ok; });
    benchmark::RegisterBenchmark("SliderStep", BM_SliderStep)->Arg(50)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
