// Opening the Meeting Planner with 50 rows, and changing its date: the main thread's work for
// each, the table laid out as it is shown.
#include <string>
#include <vector>

#include <QApplication>
#include <QDateEdit>
#include <QTableView>

#include <benchmark/benchmark.h>

#include "planner/meetingplannerdlg.h"
#include "resources/appresources.h"
#include "settings/settings.h"
#include "tests/support/cityfixture.h"
#include "tests/support/ruletestutil.h"
#include "timemodel/clocklist.h"

namespace {

constexpr int kRows = 50;
constexpr ruletest::Rule kUs{1, 1, 0, 2, 2, 0, 0, 0, 10, 2, 0, 1};

struct Setup {
    // Declared first, so it is destroyed last and outlives the settings store that uses a file in
    // it.
    fixture::WorkDir dir;
    ClockList clocks;
    std::unique_ptr<SettingsStore> pSettings;
    Setup()
    {
        std::vector<CityRecord> cities;
        for (int i = 0; i < kRows; ++i) {
            const std::string name = "City " + std::to_string(i);
            // Row 6 passes 6, 30, true and kUs; row 7 passes 7, 45, false and kNoDst. The pattern
            // repeats every 12 rows, after which only the name differs.
            CityRecord rec =
                ruletest::City(name.c_str(), i % 12, (i % 4) * 15, i % 2 == 0, i % 3 == 0 ? kUs : ruletest::kNoDst);
            cities.push_back(rec);
            const int nClock = clocks.Append(MakeNewClock(rec, ComputeClockOffsetAt(rec, CLocalTime::Now())));
            if (i == 0)
                clocks.SetBaseClock(nClock);
        }
        fixture::WriteCities(cities, dir.File("cityinfo.dat"));
        pSettings = std::make_unique<SettingsStore>(dir.File("quorvel.conf"));
    }
};

Setup& Shared()
{
    // Built on the first call, which comes from a running benchmark, and then shared by both.
    static Setup setup;
    return setup;
}

void BM_OpenPlanner(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state) {
        // Built and destroyed inside the loop, so closing the dialog is timed along with opening
        // it.
        CMeetingPlannerDlg dlg(s.clocks, s.dir.Folder(), *s.pSettings, nullptr);
        dlg.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dlg.Plan().cells.size());
    }
}
BENCHMARK(BM_OpenPlanner)->Unit(benchmark::kMillisecond);

void BM_ChangeDate(benchmark::State& state)
{
    Setup& s = Shared();
    // Opened before the loop, so only the date changes are timed.
    CMeetingPlannerDlg dlg(s.clocks, s.dir.Folder(), *s.pSettings, nullptr);
    dlg.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Moves on one day per iteration, because setting an unchanged date would signal nothing
        // to recompute.
        dlg.DateEdit()->setDate(dlg.DateEdit()->date().addDays(1));
        dlg.Table()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ChangeDate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform when constructed. A non-empty value from
    // the environment is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    InitQvResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
