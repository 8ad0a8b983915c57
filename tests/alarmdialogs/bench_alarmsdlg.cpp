// The Alarms dialog on a large alarms.dat: opening it (the file read and the event list filled
// in sorted order) with 1 000 and 100 000 alarms.
//   bench_alarmsdlg [--benchmark_filter=...]      (runs on the offscreen platform)

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>

#include "alarmdialogs/alarmsdlg.h"
#include "alarms/alarmfile.h"
#include "platform/messagebox.h"
#include "timemodel/clockrecord.h"
#include "timemodel/fieldtext.h"

namespace {

void WriteAlarms(int nAlarms)
{
    AlarmFile file;
    if (!file.Open(kAlarmFileName, RecordFile::Mode::ReadWriteCreate))
        return;
    // Names in no order, many of them equal but for case.
    std::uint32_t n = 1995;
    for (int i = 0; i < nAlarms; ++i) {
        n = n * 1103515245u + 12345u;
        AlarmRecord rec{};
        std::string name = (n >> 8) % 3 == 0 ? "ALARM " : "alarm ";
        name += std::to_string((n >> 12) % 50000);
        SetFieldText(rec.szEvent, name);
        SetFieldText(rec.szMessage, "Message " + std::to_string(i));
        rec.nDay = 1;
        rec.nHour = 8;
        rec.nFrequency = AlarmDaily;
        file.Append(rec);
    }
}

void BM_AlarmsDialogOpens(benchmark::State& state)
{
    const int nAlarms = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    WriteAlarms(nAlarms);
    ClockList clocks;
    for (auto _ : state) {
        CAlarmsDlg dlg(clocks, nullptr);
        dlg.show();
        auto* pList = dlg.findChild<QListWidget*>();
        if (!pList || pList->count() != nAlarms) {
            state.SkipWithError("the list is not full");
            break;
        }
        dlg.hide();
    }
    state.counters["alarms"] = nAlarms;
    QDir::setCurrent(QDir::tempPath());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetMessageBoxResponder([](const MessageBoxRequest&) { return MsgResult::Ok; });
    benchmark::RegisterBenchmark("AlarmsDialogOpens", BM_AlarmsDialogOpens)
        ->Arg(1000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
