// How long a clock window takes to paint: the whole window of the regular display at the size of
// one of six tiled windows, and in the small display the whole window and the band of its two
// lower lines that it repaints each second. Rendered into an image on the offscreen platform.
//   bench_clockview [--benchmark_filter=...]

#include <memory>

#include <QApplication>
#include <QImage>
#include <QRegion>

#include <benchmark/benchmark.h>

#include "app/clockview.h"
#include "app/clockwindows.h"
#include "platform/fonts.h"
#include "platform/services.h"
#include "resources/appresources.h"
#include "tests/support/cityfixture.h"
#include "tests/support/testfolder.h"
#include "timemodel/clocklist.h"

namespace {

struct NoWindows final : IClockWindows {
    QWidget* MainWindow() override { return nullptr; }
    const WorkFolder& Folder() const override { return folder.Folder(); }
    fixture::TempFolder folder;
};

void BM_Paint(benchmark::State& state, DisplayMode mode, QSize size, bool bBandOnly)
{
    ClockList clocks;
    clocks.Append(MakeNewClock(fixture::City("Tokyo", "Japan", 9, 0, true), WestOffset{-9, 0}));
    NoWindows windows;
    ClockViewContext ctx;
    ctx.pClocks = &clocks;
    ctx.pWindows = &windows;
    ctx.pMode = &mode;
    CQvView view(ctx, 0);
    view.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const QRegion region = bBandOnly ? QRegion(kSmallSecondsBand) : QRegion(QRect(QPoint(), size));
    for (auto _ : state) {
        view.render(&image, QPoint(), region, QWidget::RenderFlags());
        benchmark::ClobberMemory();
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
    // One of six windows tiled in the regular main window; a window of the strip of six.
    benchmark::RegisterBenchmark("Paint/regular 196x178", BM_Paint, DisplayMode::Regular, QSize(196, 178), false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Paint/small 100x53", BM_Paint, DisplayMode::Small, QSize(100, 53), false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Paint/small seconds band", BM_Paint, DisplayMode::Small, QSize(100, 53), true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
