// How long the city picker takes to fill its lists and to draw its preview, with the shipped
// city database and with a generated one of 50 000 records.
//   bench_selectcity [--benchmark_filter=...]      (runs on the offscreen platform)

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "timemodel/clockrecord.h"
#include "citydialogs/selectcitydlg.h"
#include "platform/fonts.h"
#include "platform/simplecombo.h"
#include "tests/support/cityfixture.h"
#include "tests/support/firetimer.h"

namespace {

QString g_strShipped;    // directory holding a copy of data/cityinfo.dat
QString g_strGenerated;  // directory holding 50 000 generated records

// 50 000 records: 250 countries (some differing only in case), names of 6 to 25 letters.
void WriteGenerated(const QString& strDir)
{
    std::mt19937 rng(1995);
    std::uniform_int_distribution<int> letter(0, 25), len(6, 25), country(0, 249), zone(0, 12);
    std::vector<CityRecord> cities;
    cities.reserve(50000);
    for (int i = 0; i < 50000; ++i) {
        std::string name(1, static_cast<char>('A' + letter(rng)));
        const int n = len(rng);
        while (static_cast<int>(name.size()) < n)
            name += static_cast<char>('a' + letter(rng));
        const int c = country(rng);
        std::string strCountry = "Country " + std::to_string(c);
        if (c % 10 == 0 && i % 2 == 0)
            strCountry = "COUNTRY " + std::to_string(c);
        cities.push_back(fixture::City(name.c_str(), strCountry.c_str(), zone(rng), 0, i % 2 == 0));
    }
    // The city the preview looks up last stands at the end of the file.
    cities.push_back(fixture::City("Aaaaaa", "Country 0", 1, 0, true));
    fixture::WriteCities(cities, QDir(strDir).filePath("cityinfo.dat").toLocal8Bit().constData());
}

void BM_PickerOpens(benchmark::State& state, const QString* pDir)
{
    QDir::setCurrent(*pDir);
    ClockList clocks;
    int nCities = 0;
    for (auto _ : state) {
        CSelectCityDlg dlg(clocks, nullptr);
        nCities = dlg.CityList()->Count();
        benchmark::DoNotOptimize(nCities);
    }
    state.counters["cities"] = nCities;
}

void BM_CountryChange(benchmark::State& state, const QString* pDir)
{
    QDir::setCurrent(*pDir);
    ClockList clocks;
    CSelectCityDlg dlg(clocks, nullptr);
    const int nCountry = dlg.CountryList()->Count() / 2;
    for (auto _ : state) {
        dlg.FillCityList(dlg.CountryList()->Text(nCountry));
        dlg.FillCityList(QStringLiteral(" All countries"));
    }
}

// One tick of the preview: a scan of the file up to the highlighted city.
void BM_PreviewTick(benchmark::State& state, const QString* pDir)
{
    QDir::setCurrent(*pDir);
    ClockList clocks;
    CSelectCityDlg dlg(clocks, nullptr);
    for (auto _ : state)
        FireTimer(&dlg, 1000);
}

void BM_TypeAhead(benchmark::State& state, const QString* pDir)
{
    QDir::setCurrent(*pDir);
    ClockList clocks;
    CSelectCityDlg dlg(clocks, nullptr);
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
    InstallFontSubstitutions();

    QTemporaryDir shipped, generated;
    g_strShipped = shipped.path();
    g_strGenerated = generated.path();
    const bool bShipped =
        QFile::copy(QStringLiteral(QV_DATA "/cityinfo.dat"), QDir(g_strShipped).filePath("cityinfo.dat"));
    WriteGenerated(g_strGenerated);

    if (bShipped) {
        benchmark::RegisterBenchmark("PickerOpens/shipped", BM_PickerOpens, &g_strShipped)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("CountryChange/shipped", BM_CountryChange, &g_strShipped)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PreviewTick/shipped", BM_PreviewTick, &g_strShipped)
            ->Unit(benchmark::kMillisecond);
    } else {
        std::fprintf(stderr, "no %s/cityinfo.dat: only the generated database is measured\n", QV_DATA);
    }
    benchmark::RegisterBenchmark("PickerOpens/50000", BM_PickerOpens, &g_strGenerated)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CountryChange/50000", BM_CountryChange, &g_strGenerated)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PreviewTick/50000", BM_PreviewTick, &g_strGenerated)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TypeAhead/50000", BM_TypeAhead, &g_strGenerated)->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
