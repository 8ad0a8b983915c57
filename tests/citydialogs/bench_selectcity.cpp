// How long the city picker takes to fill its lists, to draw its preview and to answer a
// keystroke, with the shipped city database and with generated ones of 50 000 records.
//   bench_selectcity [--benchmark_filter=...]      (runs on the offscreen platform)

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include "citydialogs/selectcitydlg.h"
#include "platform/fonts.h"
#include "platform/services.h"
#include "platform/simplecombo.h"
#include "resources/appresources.h"
#include "tests/support/cityfixture.h"
#include "tests/support/firetimer.h"
#include "tests/support/testfolder.h"
#include "timemodel/clocklist.h"

namespace {

// 50 000 records: 250 countries (some differing only in case), names of 6 to 25 letters. With
// bMarks, every fourth name has a letter with a mark (or ß, ł) and every tenth record other
// names in its facts.
void WriteGenerated(const WorkFolder& folder, bool bMarks = false)
{
    const char* const kMarked[] = {"é", "ö", "ł", "ß", "ã", "ü", "Å", "ø"};
    std::mt19937 rng(1995);
    std::uniform_int_distribution<int> letter(0, 25), len(6, 25), country(0, 249), zone(0, 12);
    std::vector<CityRecord> cities;
    cities.reserve(50000);
    for (int i = 0; i < 50000; ++i) {
        std::string name(1, static_cast<char>('A' + letter(rng)));
        const int n = len(rng);
        while (static_cast<int>(name.size()) < n)
            name += static_cast<char>('a' + letter(rng));
        if (bMarks && i % 4 == 0)
            name.replace(name.size() / 2, 2, kMarked[i % 8]);
        std::string facts;
        if (bMarks && i % 10 == 0) {
            facts = "Telephone (country/city) : 1\r\nAlso known as: ";
            for (int k = 0; k < 2; ++k) {
                facts += k ? ", " : "";
                facts += static_cast<char>('A' + letter(rng));
                for (int m = 0; m < 8; ++m)
                    facts += static_cast<char>('a' + letter(rng));
            }
        }
        const int c = country(rng);
        std::string strCountry = "Country " + std::to_string(c);
        if (c % 10 == 0 && i % 2 == 0)
            strCountry = "COUNTRY " + std::to_string(c);
        cities.push_back(fixture::City(name.c_str(), strCountry.c_str(), zone(rng), 0, i % 2 == 0, facts.c_str()));
    }
    // The city the preview looks up last stands at the end of the file.
    cities.push_back(fixture::City("Aaaaaa", "Country 0", 1, 0, true));
    fixture::WriteCities(cities, folder.CityFile());
}

void BM_PickerOpens(benchmark::State& state, const WorkFolder* pFolder)
{
    ClockList clocks;
    int nCities = 0;
    for (auto _ : state) {
        CSelectCityDlg dlg(clocks, *pFolder, nullptr);
        nCities = dlg.CityList()->Count();
        benchmark::DoNotOptimize(nCities);
    }
    state.counters["cities"] = nCities;
}

void BM_CountryChange(benchmark::State& state, const WorkFolder* pFolder)
{
    ClockList clocks;
    CSelectCityDlg dlg(clocks, *pFolder, nullptr);
    const int nCountry = dlg.CountryList()->Count() / 2;
    for (auto _ : state) {
        dlg.FillCityList(dlg.CountryList()->Text(nCountry));
        dlg.FillCityList(QStringLiteral(" All countries"));
    }
}

// One tick of the preview: a scan of the file up to the highlighted city.
void BM_PreviewTick(benchmark::State& state, const WorkFolder* pFolder)
{
    ClockList clocks;
    CSelectCityDlg dlg(clocks, *pFolder, nullptr);
    for (auto _ : state)
        FireTimer(&dlg, 1000);
}

// One keystroke in the city edit that no entry, folded entry or other name begins with: every
// way of finding is tried over the whole list. The first keystroke after opening also folds
// the entries; the ones after it find them folded.
void BM_Keystroke(benchmark::State& state, const WorkFolder* pFolder, bool bFirst)
{
    ClockList clocks;
    std::unique_ptr<CSelectCityDlg> pDlg;
    for (auto _ : state) {
        if (bFirst || !pDlg) {
            state.PauseTiming();
            pDlg = std::make_unique<CSelectCityDlg>(clocks, *pFolder, nullptr);
            pDlg->CityList()->Edit()->setText(QStringLiteral("Qqqq"));
            state.ResumeTiming();
        }
        QTest::keyClick(pDlg->CityList()->Edit(), Qt::Key_Q);
        if (pDlg->CityList()->CurSel() >= 0)
            state.SkipWithError("a typed text that nothing begins with found an entry");
        if (!bFirst) {
            state.PauseTiming();
            pDlg->CityList()->Edit()->setText(QStringLiteral("Qqqq"));
            state.ResumeTiming();
        }
    }
}

void BM_TypeAhead(benchmark::State& state, const WorkFolder* pFolder)
{
    ClockList clocks;
    CSelectCityDlg dlg(clocks, *pFolder, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dlg.CityList()->FindString(QStringLiteral("Zz")));
        benchmark::DoNotOptimize(dlg.CityList()->FindString(QStringLiteral("Qqqqq")));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitQvResources();
    InitPlatform();

    // Folders holding a copy of data/cityinfo.dat, 50 000 generated records, and the same with
    // letters with marks and other names.
    const fixture::TempFolder shipped, generated, marked;
    WriteGenerated(marked.Folder(), true);
    const bool bShipped =
        QFile::copy(QStringLiteral(QV_DATA "/cityinfo.dat"), QString::fromStdString(shipped.Folder().CityFile()));
    WriteGenerated(generated.Folder());

    if (bShipped) {
        benchmark::RegisterBenchmark("PickerOpens/shipped", BM_PickerOpens, &shipped.Folder())
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("CountryChange/shipped", BM_CountryChange, &shipped.Folder())
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PreviewTick/shipped", BM_PreviewTick, &shipped.Folder())
            ->Unit(benchmark::kMillisecond);
    } else {
        std::fprintf(stderr, "no %s/cityinfo.dat: only the generated database is measured\n", QV_DATA);
    }
    benchmark::RegisterBenchmark("PickerOpens/50000", BM_PickerOpens, &generated.Folder())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CountryChange/50000", BM_CountryChange, &generated.Folder())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PreviewTick/50000", BM_PreviewTick, &generated.Folder())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TypeAhead/50000", BM_TypeAhead, &generated.Folder())->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PickerOpens/50000-marks", BM_PickerOpens, &marked.Folder())
        ->Unit(benchmark::kMillisecond);
    for (const WorkFolder* pFolder : {&generated.Folder(), &marked.Folder()}) {
        const std::string suffix = pFolder == &marked.Folder() ? "50000-marks" : "50000";
        benchmark::RegisterBenchmark(("FirstKeystroke/" + suffix).c_str(), BM_Keystroke, pFolder, true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark(("Keystroke/" + suffix).c_str(), BM_Keystroke, pFolder, false)
            ->Unit(benchmark::kMillisecond);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
