// The Alarms dialog on a large alarms.dat: opening it (the file read and the event list filled
// in sorted order) with 1 000 and 100 000 alarms, and on 100 000 alarms choosing an entry of the
// list, saving a renamed alarm, adding one and deleting one (each with its list update).
//   bench_alarmsdlg [--benchmark_filter=...]      (runs on the offscreen platform)

#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include "alarmdialogs/alarmsdlg.h"
#include "alarms/alarmfile.h"
#include "platform/dialogtemplate.h"
#include "platform/messagebox.h"
#include "resources/dlg_alarms.h"
#include "settings/settings.h"
#include "tests/support/testfolder.h"
#include "tests/support/testservices.h"
#include "timemodel/clocklist.h"
#include "timemodel/fieldtext.h"

namespace {

void WriteAlarms(const WorkFolder& folder, int nAlarms)
{
    AlarmFile file;
    if (!file.Open(folder.AlarmFile(), RecordFile::Mode::ReadWriteCreate))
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
    fixture::TempFolder dir;
    WriteAlarms(dir.Folder(), nAlarms);
    ClockList clocks;
    SettingsStore settings(dir.Folder().SettingsFile());
    for (auto _ : state) {
        CAlarmsDlg dlg(clocks, dir.Folder(), settings, nullptr);
        dlg.show();
        auto* pList = dlg.findChild<QListWidget*>();
        if (!pList || pList->count() != nAlarms) {
            state.SkipWithError("the list is not full");
            break;
        }
        dlg.hide();
    }
    state.counters["alarms"] = nAlarms;
}

void Click(CAlarmsDlg& dlg, int nId)
{
    Control<QAbstractButton>(&dlg, nId)->click();
}

// One edit of the open dialog per iteration: tick, Modify / Add / Delete, (a name,) Save.
void BM_AlarmsDialogEdits(benchmark::State& state, int nButton)
{
    const int nAlarms = static_cast<int>(state.range(0));
    fixture::TempFolder dir;
    WriteAlarms(dir.Folder(), nAlarms);
    ClockList clocks;
    SettingsStore settings(dir.Folder().SettingsFile());
    {
        CAlarmsDlg dlg(clocks, dir.Folder(), settings, nullptr);
        dlg.show();
        auto* pList = dlg.findChild<QListWidget*>();
        int n = 0;
        for (auto _ : state) {
            Click(dlg, IdAlarms::ActivateModify);
            Click(dlg, nButton);
            if (nButton != IdAlarms::Delete) {
                Control<QLineEdit>(&dlg, IdAlarms::Event)->setText(QStringLiteral("Renamed %1").arg(++n));
                Control<QLineEdit>(&dlg, IdAlarms::City)->setText(QStringLiteral("Oslo"));
                Control<QLineEdit>(&dlg, IdAlarms::Country)->setText(QStringLiteral("Norway"));
                Click(dlg, IdAlarms::Save);
            }
        }
        const int nExpected = nButton == IdAlarms::Add ? nAlarms + n
            : nButton == IdAlarms::Delete              ? nAlarms - static_cast<int>(state.iterations())
                                                       : nAlarms;
        if (!pList || pList->count() != nExpected)
            state.SkipWithError("the list does not follow the file");
    }
}

// One click on an entry of the list per iteration: the record is found and shown.
void BM_AlarmsDialogSelects(benchmark::State& state)
{
    const int nAlarms = static_cast<int>(state.range(0));
    fixture::TempFolder dir;
    WriteAlarms(dir.Folder(), nAlarms);
    ClockList clocks;
    SettingsStore settings(dir.Folder().SettingsFile());
    {
        CAlarmsDlg dlg(clocks, dir.Folder(), settings, nullptr);
        dlg.show();
        auto* pList = dlg.findChild<QListWidget*>();
        auto* pEvent = Control<QLineEdit>(&dlg, IdAlarms::Event);
        int nRow = 0;
        for (auto _ : state) {
            nRow = (nRow + 7919) % nAlarms;
            pList->setCurrentRow(nRow);
            if (pEvent->text() != pList->item(nRow)->text()) {
                state.SkipWithError("the chosen alarm is not shown");
                break;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Yes to every question: copy the fields on Add, delete on Delete.
    fixture::SetService(&CServices::messageBox, [](const MessageBoxRequest& request) {
        return request.buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
    });
    benchmark::RegisterBenchmark("AlarmsDialogOpens", BM_AlarmsDialogOpens)
        ->Arg(1000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("AlarmsDialogSelects", BM_AlarmsDialogSelects)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    for (const auto& [pName, nButton] :
         {std::pair{"AlarmsDialogSavesRenamed", int(IdAlarms::Modify)},
          std::pair{"AlarmsDialogAdds", int(IdAlarms::Add)}, std::pair{"AlarmsDialogDeletes", int(IdAlarms::Delete)}}) {
        benchmark::RegisterBenchmark(pName, BM_AlarmsDialogEdits, nButton)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
