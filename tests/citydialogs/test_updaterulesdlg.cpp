// Update Daylight Saving Rules on a small city file: the program's own records are offered
// ticked and written, the user's edits are offered unticked and kept, and a failed write leaves
// the file as it was.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCursor>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include "citydialogs/updaterulesdlg.h"
#include "tests/support/cityfixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/iofaults.h"
#include "tests/support/readfaults.h"
#include "tests/support/testappservices.h"
#include "tests/support/testfolder.h"
#include "timemodel/clocklist.h"
#include "timemodel/zonerule.h"

using namespace fixture;

namespace {

CLocalTime Day(int y, int m, int d, int h = 0)
{
    return CLocalTime::FromFields(y, m, d, h);
}

CityRecord Fitted(const char* pName, const char* pCountry, const char* pZone, CLocalTime firstDay)
{
    CityRecord rec = City(pName, pCountry, 0, 0, false, (std::string("Time zone: ") + pZone).c_str());
    const auto fit = DeriveZoneRule(pZone, firstDay);
    if (fit)
        ApplyZoneRule(rec, fit->rule);
    return rec;
}

// Havana as the shipped file has it (made for the 365 days from 2026-12-16); Vancouver as a user
// typed it (Pacific time with the US rule, which the zone data has dropped); a city without a
// zone line and a wrong rule; Paris, up to date.
std::vector<CityRecord> Cities()
{
    CityRecord vancouver = WithSummerTime(City("Vancouver", "Canada", 8, 0, false, "Time zone: America/Vancouver"));
    CityRecord nowhere = WithSummerTime(City("Nowhere", "Elsewhere", 3, 0, false, "No zone here"));
    return {Fitted("Paris", "France", "Europe/Paris", Day(2027, 12, 22)),
            Fitted("Havana", "Cuba", "America/Havana", Day(2026, 12, 16)), vancouver, nowhere};
}

CityRecord RecordAt(const WorkDir& dir, int nIndex)
{
    return ReadCityRecords(dir.Folder().CityFile()).records.at(static_cast<std::size_t>(nIndex));
}

// Paris is the base; Havana has a clock of its own.
void OpenClocks(ClockList& clocks, CLocalTime now)
{
    const std::vector<CityRecord> cities = Cities();
    clocks.SetBaseClock(clocks.Append(MakeNewClock(cities[0], ComputeClockOffset(cities[0], clocks.Context(now)))));
    clocks.Append(MakeNewClock(cities[1], ComputeClockOffset(cities[1], clocks.Context(now))));
}


}  // namespace

class TestUpdateRulesDlg : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetService(&CAppServices::now, {}); }

    void programMadeRuleIsUpdatedAndUserRuleKept()
    {
        WorkDir dir;
        WriteCities(Cities(), dir.Folder().CityFile());
        const std::string before = FileBytes(dir.Folder().CityFile());
        // 22 December 2027: Havana's record of last year still has daylight time from the 21st.
        const CLocalTime now = Day(2027, 12, 22, 12);
        ClockList clocks;
        OpenClocks(clocks, now);
        QCOMPARE(clocks.At(1).offset.nHours, std::int8_t(4));

        BoxRecorder boxes;
        QStringList cities, ticks, oldRules, newRules, wrongHours;
        WhenModal<CUpdateRulesDlg>([&](CUpdateRulesDlg* pDlg) {
            QTreeWidget* pList = pDlg->findChild<QTreeWidget*>();
            for (int i = 0; i < pList->topLevelItemCount(); ++i) {
                cities << pList->topLevelItem(i)->text(0);
                ticks << (pList->topLevelItem(i)->checkState(0) == Qt::Checked ? "ticked" : "unticked");
                const QStringList lines = pList->topLevelItem(i)->text(1).split(u'\n');
                oldRules << lines.value(0).remove(QStringLiteral("Now: "));
                newRules << lines.value(1).remove(QStringLiteral("New: "));
                wrongHours << lines.value(2);
                QCOMPARE(lines.size(), 3);
            }
            pDlg->accept();
        });
        int nRepaints = 0;
        const int nWritten = RunUpdateRules(nullptr, clocks, dir.Folder(), now, [&] { ++nRepaints; });

        QCOMPARE(cities, QStringList({"Havana, Cuba", "Vancouver, Canada"}));
        QCOMPARE(ticks, QStringList({"ticked", "unticked"}));
        QCOMPARE(oldRules[0],
                 QStringLiteral("UTC-5; daylight saving begins 3rd Tues. of Dec. at 7 pm, "
                                "ends 1st Sun. of Nov. at 12 am"));
        QCOMPARE(newRules[0],
                 QStringLiteral("UTC-5; daylight saving begins 2nd Sun. of Mar. at 12 am, "
                                "ends 1st Sun. of Nov. at 12 am"));
        QCOMPARE(oldRules[1],
                 QStringLiteral("UTC-8; daylight saving begins 1st Sun. of Apr. at 2 am, "
                                "ends last Sun. of Oct. at 2 am"));
        QCOMPARE(newRules[1], QStringLiteral("UTC-7; daylight saving is not observed"));
        // Each city is listed because the zone data's rule is right at more hours than its own.
        const QRegularExpression counts(QStringLiteral("^Wrong local time in the coming year: (\\d+) hours? now, "
                                                       "(\\d+) hours? with the new rule$"));
        for (const QString& line : wrongHours) {
            const QRegularExpressionMatch match = counts.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            QVERIFY2(match.captured(1).toInt() > match.captured(2).toInt(), qPrintable(line));
        }
        // Vancouver's old rule is an hour behind through the winter months.
        QCOMPARE(wrongHours[1],
                 QStringLiteral("Wrong local time in the coming year: 3720 hours now, 0 hours with the new rule"));

        QCOMPARE(nWritten, 1);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("The rules of 1 city were updated."));
        // Havana has the zone data's rule, its name and facts as they were; the rest is untouched.
        const auto fit = DeriveZoneRule("America/Havana", Day(2027, 12, 22));
        QVERIFY(fit.has_value());
        const CityRecord havana = RecordAt(dir, 1);
        QVERIFY(SameZoneRule(havana, fit->rule));
        QCOMPARE(CityName(havana), std::string("Havana"));
        QCOMPARE(CityFacts(havana), std::string("Time zone: America/Havana"));
        std::string expected = before;
        std::memcpy(expected.data() + sizeof(CityRecord), &havana, sizeof havana);
        QVERIFY(FileBytes(dir.Folder().CityFile()) == expected);
        // The open clock follows at once.
        QCOMPARE(clocks.At(1).offset.nHours, std::int8_t(5));
        QCOMPARE(nRepaints, 1);

        // The next refresh finds nothing of the program's own to change: Havana is up to date and
        // Vancouver is still the user's.
        WhenModal<CUpdateRulesDlg>([&](CUpdateRulesDlg* pDlg) {
            QCOMPARE(pDlg->findChild<QTreeWidget*>()->topLevelItemCount(), 1);
            QCOMPARE(pDlg->findChild<QTreeWidget*>()->topLevelItem(0)->checkState(0), Qt::Unchecked);
            pDlg->reject();
        });
        QCOMPARE(RunUpdateRules(nullptr, clocks, dir.Folder(), now), 0);
        QVERIFY(FileBytes(dir.Folder().CityFile()) == expected);
    }

    void failedWriteChangesNothing()
    {
        WorkDir dir;
        WriteCities(Cities(), dir.Folder().CityFile());
        const std::string before = FileBytes(dir.Folder().CityFile());
        const CLocalTime now = Day(2027, 12, 22, 12);
        ClockList clocks;
        OpenClocks(clocks, now);

        BoxRecorder boxes;
        WhenModal<CUpdateRulesDlg>([&](CUpdateRulesDlg* pDlg) {
            // The user takes the zone data's rule for Vancouver too.
            pDlg->findChild<QTreeWidget*>()->topLevelItem(1)->setCheckState(0, Qt::Checked);
            pDlg->accept();
        });
        int nWritten = -1;
        {
            // The new file is cut short after two records.
            FileSizeLimit limit(2 * sizeof(CityRecord));
            nWritten = RunUpdateRules(nullptr, clocks, dir.Folder(), now);
        }
        QCOMPARE(nWritten, 0);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QVERIFY2(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat: write failed: ")),
                 qPrintable(boxes.Last().strText));
        QVERIFY2(boxes.Last().strText.endsWith(QStringLiteral("no city was changed.")),
                 qPrintable(boxes.Last().strText));
        QVERIFY(FileBytes(dir.Folder().CityFile()) == before);
        QCOMPARE(clocks.At(1).offset.nHours, std::int8_t(4));
    }

    void aStepAfterTheRulesWereWrittenFailsAndIsToldWithThem_data()
    {
        QTest::addColumn<QString>("operation");  // failed by the fault hook; none: dstrules.txt read-only
        QTest::addColumn<int>("nFailAt");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("bNoted");  // the made-for day is in dstrules.txt afterwards
        QTest::newRow("cityinfo.dat not opened again after its rename")
            << "open" << 1 << "The city database could not be opened again afterwards:" << true;
        QTest::newRow("dstrules.txt not renamed into place")
            << "rename" << 2 << "The day these rules were made for could not be noted:" << false;
        QTest::newRow("dstrules.txt made read-only by its owner")
            << "" << 0 << "the file is read-only, so it is left as it is" << false;
    }
    void aStepAfterTheRulesWereWrittenFailsAndIsToldWithThem()
    {
        QFETCH(QString, operation);
        QFETCH(int, nFailAt);
        QFETCH(QString, told);
        QFETCH(bool, bNoted);
        WorkDir dir;
        WriteCities(Cities(), dir.Folder().CityFile());
        const std::string strState = dir.Folder().RuleStateFile();
        if (operation.isEmpty()) {
            std::ofstream(strState) << "checked 2027-12-22\n";
            QCOMPARE(::chmod(strState.c_str(), 0400), 0);
        }
        const CLocalTime now = Day(2027, 12, 22, 12);
        ClockList clocks;
        OpenClocks(clocks, now);

        BoxRecorder boxes;
        WhenModal<CUpdateRulesDlg>([&](CUpdateRulesDlg* pDlg) { pDlg->accept(); });
        int nWritten = -1;
        {
            const IoFaults fault(operation.toStdString(), nFailAt, EIO);
            nWritten = RunUpdateRules(nullptr, clocks, dir.Folder(), now);
            QVERIFY(operation.isEmpty() || fault.Fired());
        }
        // Havana's rule was written, and the box says so, then what failed after it.
        QCOMPARE(nWritten, 1);
        const auto fit = DeriveZoneRule("America/Havana", Day(2027, 12, 22));
        QVERIFY(fit.has_value());
        QVERIFY(SameZoneRule(RecordAt(dir, 1), fit->rule));
        QCOMPARE(clocks.At(1).offset.nHours, std::int8_t(5));
        QCOMPARE(boxes.Count(), 1);
        QVERIFY2(boxes.Last().strText.startsWith(QStringLiteral("The rules of 1 city were updated.\n\n")),
                 qPrintable(boxes.Last().strText));
        QVERIFY2(boxes.Last().strText.contains(told), qPrintable(boxes.Last().strText));
        const std::vector<CLocalTime> madeFor = ReadRuleRefreshState(strState).madeFor;
        QCOMPARE(std::find(madeFor.begin(), madeFor.end(), Day(2027, 12, 22)) != madeFor.end(), bNoted);
        if (!bNoted)
            QVERIFY2(boxes.Last().strText.endsWith(QStringLiteral("count as edited by hand.")),
                     qPrintable(boxes.Last().strText));
    }

    void aFileCutShortByAFailedReadIsToldAndNotRewritten_data()
    {
        QTest::addColumn<int>("failingRecord");
        QTest::addColumn<int>("error");  // 0: a short read
        for (int k = 0; k < 4; ++k) {
            QTest::addRow("input/output error at record %d", k) << k << EIO;
            QTest::addRow("short read at record %d", k) << k << 0;
        }
    }
    void aFileCutShortByAFailedReadIsToldAndNotRewritten()
    {
        QFETCH(int, failingRecord);
        QFETCH(int, error);
        WorkDir dir;
        WriteCities(Cities(), dir.Folder().CityFile());
        const std::string before = FileBytes(dir.Folder().CityFile());
        const CLocalTime now = Day(2027, 12, 22, 12);
        ClockList clocks;
        OpenClocks(clocks, now);
        // No choice is offered: the dialog would wait for an answer until the test's time is up.
        BoxRecorder boxes;
        int nWritten = -1;
        {
            const ReadFaults faults(kCityFileName, failingRecord * static_cast<std::int64_t>(sizeof(CityRecord)),
                                    error);
            nWritten = RunUpdateRules(nullptr, clocks, dir.Folder(), now);
        }
        QCOMPARE(nWritten, 0);
        QCOMPARE(boxes.Count(), 1);
        QVERIFY2(boxes.Last().strText.startsWith(QStringLiteral("The city database can't be read:")),
                 qPrintable(boxes.Last().strText));
        QVERIFY2(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat: read failed")),
                 qPrintable(boxes.Last().strText));
        QVERIFY(FileBytes(dir.Folder().CityFile()) == before);
        QCOMPARE(clocks.At(1).offset.nHours, std::int8_t(4));
    }

    void nothingToChangeSaysSo()
    {
        WorkDir dir;
        WriteCities({Fitted("Paris", "France", "Europe/Paris", Day(2027, 12, 22)),
                     WithSummerTime(City("Nowhere", "Elsewhere", 3, 0, false, "No zone here"))},
                    dir.Folder().CityFile());
        ClockList clocks;
        BoxRecorder boxes;
        QCOMPARE(RunUpdateRules(nullptr, clocks, dir.Folder(), Day(2027, 12, 22, 12)), 0);
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(boxes.Last().strText.startsWith(QStringLiteral("Every city's offset")));
    }

    // The comparison runs off the window's thread: while it runs, the window's timers fire and
    // its windows paint. The probe holds the comparison until a timer of this thread has fired;
    // were the comparison on this thread, the timer could not fire and the probe would give up.
    void theWindowGoesOnWhileTheCitiesAreCompared()
    {
        WorkDir dir;
        WriteCities({Fitted("Paris", "France", "Europe/Paris", Day(2027, 12, 22))}, dir.Folder().CityFile());
        ClockList clocks;
        BoxRecorder boxes;
        std::atomic<bool> bTicked = false;
        std::atomic<bool> bOtherThread = false;
        std::atomic<bool> bBusyCursor = false;
        const Qt::HANDLE uiThread = QThread::currentThreadId();
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            bBusyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            bTicked = true;
        });
        tick.start();
        SetRulePlanProbe([&](const std::atomic<bool>&) {
            bOtherThread = QThread::currentThreadId() != uiThread;
            for (int i = 0; i < 500 && !bTicked; ++i)
                QThread::msleep(10);
        });
        QCOMPARE(RunUpdateRules(nullptr, clocks, dir.Folder(), Day(2027, 12, 22, 12)), 0);
        SetRulePlanProbe({});
        QVERIFY(bOtherThread);
        QVERIFY(bTicked);
        QVERIFY(bBusyCursor);
        QVERIFY(!QApplication::overrideCursor());
        // The comparison's answer arrived as before.
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(boxes.Last().strText.startsWith(QStringLiteral("Every city's offset")));
    }
    // Cancel in the box of the comparison stops it before the next city: no list of changes, no
    // box, the city file as it was. The probe holds the comparison until Cancel has been clicked.
    void cancelStopsTheComparisonAndChangesNothing()
    {
        WorkDir dir;
        WriteCities(Cities(), dir.Folder().CityFile());
        const std::string before = FileBytes(dir.Folder().CityFile());
        ClockList clocks;
        BoxRecorder boxes;
        bool bListShown = false;
        WhenModal<CUpdateRulesDlg>([&](CUpdateRulesDlg* pDlg) {
            bListShown = true;
            pDlg->reject();
        });
        std::atomic<bool> bClicked = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* pWidget : QApplication::topLevelWidgets()) {
                auto* pProgress = qobject_cast<QProgressDialog*>(pWidget);
                if (!pProgress || !pProgress->isVisible() || bClicked)
                    continue;
                for (QPushButton* pButton : pProgress->findChildren<QPushButton*>()) {
                    if (pButton->text() == QStringLiteral("Cancel")) {
                        QTest::mouseClick(pButton, Qt::LeftButton);
                        bClicked = true;
                    }
                }
            }
        });
        poll.start();
        SetRulePlanProbe([&](const std::atomic<bool>&) {
            for (int i = 0; i < 1000 && !bClicked; ++i)
                QThread::msleep(10);
        });
        QCOMPARE(RunUpdateRules(nullptr, clocks, dir.Folder(), Day(2027, 12, 22, 12)), 0);
        SetRulePlanProbe({});
        QVERIFY(bClicked);
        QVERIFY(!bListShown);
        QCOMPARE(boxes.Count(), 0);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(FileBytes(dir.Folder().CityFile()) == before);

        // Without Cancel the same file has changes to offer.
        QCOMPARE(RunUpdateRules(nullptr, clocks, dir.Folder(), Day(2027, 12, 22, 12)), 0);
        QVERIFY(bListShown);
    }

    // The program's end while the cities are compared (an ending signal ends every loop) cancels
    // the comparison, so the end doesn't wait for it: nothing planned, no box, the file as it was.
    // The probe ends the loops from the comparing thread, then holds the comparison until it is
    // cancelled; were it not, the probe would give up and say so.
    // Last of the cases: the loops stay told to end until the next application loop.
    void theProgramsEndCancelsTheComparison()
    {
        WorkDir dir;
        WriteCities(Cities(), dir.Folder().CityFile());
        const std::string before = FileBytes(dir.Folder().CityFile());
        ClockList clocks;
        BoxRecorder boxes;
        std::atomic<bool> bCancelSeen = false;
        SetRulePlanProbe([&](const std::atomic<bool>& cancel) {
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            for (int i = 0; i < 1000 && !cancel; ++i)
                QThread::msleep(10);
            bCancelSeen = cancel.load();
        });
        QCOMPARE(RunUpdateRules(nullptr, clocks, dir.Folder(), Day(2027, 12, 22, 12)), 0);
        SetRulePlanProbe({});
        QVERIFY(bCancelSeen);
        QCOMPARE(boxes.Count(), 0);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(FileBytes(dir.Folder().CityFile()) == before);
    }
};

QTEST_MAIN(TestUpdateRulesDlg)
#include "test_updaterulesdlg.moc"
