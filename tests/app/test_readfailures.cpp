// The program on a small working folder whose reads of one file fail, at each record of each
// record file and at a few places in measures.dat, with the system's error and with a read that
// ends early: it starts, makes its first alarm plan (and opens the Conversions dialog for
// measures.dat), and ends as Exit answered with Yes. No file shrinks or changes, and a box or a
// notice names the file that failed.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QTest>

#include "alarms/alarmfile.h"
#include "app/mainframe.h"
#include "app/noticebar.h"
#include "app/sessionend.h"
#include "conversiondialogs/conversionsdlg.h"
#include "conversions/measures.h"
#include "resources/commandids.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/appfixture.h"
#include "tests/support/readfaults.h"
#include "timemodel/citydb.h"
#include "timemodel/clockrecord.h"

using namespace appfixture;

namespace {

// ReadFaults' errno for a read that comes back empty before the file's end.
constexpr int kShortRead = 0;

const char kMeasures[] = "/ lengths\n"
                         "Length\n"
                         "BEGIN_ENGLISH\n"
                         "inch,2.54\n"
                         "foot,0.0833333333333\n"
                         "END_ENGLISH\n"
                         "BEGIN_METRIC\n"
                         "centimeter,0.393700787402\n"
                         "meter,0.01\n"
                         "END_METRIC\n";

// The folder's record files: how many records each holds, and their size.
struct RecordFileShape {
    const char* pName;
    int nRecords;
    std::int64_t nRecordSize;
};
const RecordFileShape kRecordFiles[] = {
    {kCityFileName, 4, sizeof(CityRecord)},  // Paris, Tokyo, Lima, New Delhi
    {kClockFileName, 3, sizeof(ClockRecord)},
    {kAlarmFileName, 3, sizeof(AlarmRecord)},
};

// Paris (base), Tokyo and Lima saved at the last exit; three daily alarms later today, one of them
// on Tokyo's clock, so the first plan reads the city database too; the unit tables.
void PrepareFolder(const WorkFolder& folder)
{
    WriteWorldCities(folder);
    // Saved with the offsets they have on that day, so a save at the exit writes the same bytes.
    CClock paris = MakeNewClock("Paris", "France", WestOffset{-2, 0});
    paris.bBase = true;
    WriteClocks(
        folder,
        {paris, MakeNewClock("Tokyo", "Japan", WestOffset{-9, 0}), MakeNewClock("Lima", "Peru", WestOffset{5, 0})});
    alarmtest::AlarmFields remote;
    remote.event = remote.message = "Call Tokyo";
    remote.nHour = 4;
    remote.bPm = 1;
    remote.bRemote = 1;
    remote.city = "Tokyo";
    remote.country = "Japan";
    alarmtest::WriteRecords(folder.AlarmFile(),
                            std::vector<AlarmRecord>{alarmtest::DailyAlarm("Tea", 15, 0), alarmtest::MakeAlarm(remote),
                                                     alarmtest::DailyAlarm("Home", 17, 30)});
    std::ofstream(folder.MeasuresFile(), std::ios::binary | std::ios::trunc) << kMeasures;
    SetNow(1995, 7, 14, 10, 0, 30);
}

std::map<std::string, std::string> AllFiles(const WorkFolder& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& path : {folder.CityFile(), folder.ClockFile(), folder.AlarmFile(), folder.MeasuresFile()})
        files[folder.Shown(path)] = FileBytes(path);
    return files;
}

// Every text the user was shown: the boxes, and the notices of the main window.
QStringList ShownTexts(const BoxRecorder& boxes, const CMainFrame* pFrame)
{
    QStringList texts;
    for (const MessageBoxRequest& box : boxes.Boxes())
        texts << box.strText;
    if (pFrame && pFrame->NoticeBar())
        for (const QLabel* pLabel : pFrame->NoticeBar()->findChildren<QLabel*>())
            texts << pLabel->text();
    return texts;
}

}  // namespace

class TestReadFailures : public QObject {
    Q_OBJECT

private slots:
    void failedReadChangesNoFileAndIsTold_data();
    void failedReadChangesNoFileAndIsTold();
    void clockFileReadInPartIsToldAndKept_data();
    void clockFileReadInPartIsToldAndKept();
    void clocksOfMissingCitiesAreToldAndKept();
    void fileOverItsCapIsToldAndKept_data();
    void fileOverItsCapIsToldAndKept();
};

void TestReadFailures::failedReadChangesNoFileAndIsTold_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("nFromByte");
    QTest::addColumn<int>("nErrno");
    QTest::addColumn<int>("nClocksOpened");

    for (const auto& [nErrno, pHow] : {std::pair{EIO, "EIO"}, std::pair{kShortRead, "short read"}}) {
        for (const RecordFileShape& shape : kRecordFiles) {
            const QString name = QString::fromLatin1(shape.pName);
            // The clocks before a failed read of actvclks.dat are opened; without the whole city
            // database none is.
            const auto row = [&](const QString& where, std::int64_t nAt) {
                const int nOpened = name == kClockFileName ? int(nAt / shape.nRecordSize)
                    : name == kCityFileName                ? 0
                                                           : 3;
                QTest::addRow("%s, %s, %s", shape.pName, qPrintable(where), pHow)
                    << name << qint64{nAt} << nErrno << nOpened;
            };
            for (int i = 0; i < shape.nRecords; ++i)
                row(QStringLiteral("record %1").arg(i), i * shape.nRecordSize);
            row(QStringLiteral("inside record 1"), shape.nRecordSize * 3 / 2);
        }
        const std::string measures = kMeasures;
        for (const auto& [nAt, pWhere] : {std::pair{std::size_t{0}, "the first byte"},
                                          std::pair{measures.find("BEGIN_ENGLISH"), "the English section"},
                                          std::pair{measures.find("meter,") + 2, "inside the last unit"},
                                          std::pair{measures.size() - 1, "the last line feed"}})
            QTest::addRow("measures.dat, %s, %s", pWhere, pHow)
                << QString::fromLatin1(kMeasuresFileName) << qint64(nAt) << nErrno << 3;
    }
}

void TestReadFailures::failedReadChangesNoFileAndIsTold()
{
    QFETCH(QString, file);
    QFETCH(qint64, nFromByte);
    QFETCH(int, nErrno);
    QFETCH(int, nClocksOpened);
    StartedApp app;
    PrepareFolder(app.Folder());
    const std::map<std::string, std::string> before = AllFiles(app.Folder());
    BoxRecorder boxes(MsgResult::Yes);
    {
        const ReadFaults faults(file.toStdString(), nFromByte, nErrno);
        QVERIFY(app.Start());
        if (file == kMeasuresFileName) {
            bool bOpened = false;
            WhenModal<CConversionsDlg>([&bOpened](CConversionsDlg* pDlg) {
                bOpened = true;
                pDlg->reject();
            });
            app.Frame()->Action(QvCmd::Conversions)->trigger();
            QVERIFY(bOpened);
        }
        QVERIFY2(faults.Failed() > 0, "no read reached the failing byte");
        QCOMPARE(app.Frame()->ClockFrames().size(), nClocksOpened);

        const QStringList shown = ShownTexts(boxes, app.Frame());
        QVERIFY2(!shown.filter(file).isEmpty(), qPrintable(shown.join(u'\n')));
        const QString reason = nErrno != 0 ? QString::fromUtf8(std::strerror(nErrno))
                                           : QStringLiteral("the read ended at byte %1").arg(nFromByte);
        QVERIFY2(!shown.filter(reason).isEmpty(), qPrintable(shown.join(u'\n')));

        const int nBoxes = boxes.Count();
        app.Frame()->Action(QvCmd::Exit)->trigger();
        QCOMPARE(app.pApp->ExitInstance(), 0);
        // The question, and nothing about a save.
        QCOMPARE(boxes.Count(), nBoxes + 1);
    }
    const std::map<std::string, std::string> after = AllFiles(app.Folder());
    for (const auto& [name, bytes] : before)
        QVERIFY2(after.at(name) == bytes, name.c_str());
}

void TestReadFailures::clockFileReadInPartIsToldAndKept_data()
{
    QTest::addColumn<QStringList>("cities");  // the saved clocks, the first the base
    QTest::addColumn<int>("nCut");            // the record whose read fails
    QTest::addColumn<QString>("opened");      // what the box says of the clocks opened
    QTest::addColumn<QString>("dropped");     // and of those whose city is gone
    QTest::addColumn<QStringList>("titles");
    const QStringList three{"Paris", "Tokyo", "Lima"};
    QTest::newRow("at the first record") << three << 0 << "No clocks are opened."
                                         << "" << QStringList{};
    QTest::newRow("at the second record") << three << 1 << "One clock, read before the failure, is opened."
                                          << "" << QStringList{"Paris, France"};
    QTest::newRow("at the last record") << three << 2 << "2 clocks, read before the failure, are opened."
                                        << "" << QStringList{"Paris, France", "Tokyo, Japan"};
    QTest::newRow("after a clock whose city is gone")
        << QStringList{"Paris", "Atlantis", "Tokyo", "Lima"} << 3 << "2 clocks, read before the failure, are opened."
        << "\n\nThis saved clock was not opened because its city is no longer in the city database "
           "cityinfo.dat:\nAtlantis, Ocean"
        << QStringList{"Paris, France", "Tokyo, Japan"};
}

// One box at the start names the file and the reason, says which clocks were opened and that the
// file is kept; the program runs on with those clocks, and neither the save at the end of a
// session nor the exit writes over the file.
void TestReadFailures::clockFileReadInPartIsToldAndKept()
{
    QFETCH(QStringList, cities);
    QFETCH(int, nCut);
    QFETCH(QString, opened);
    QFETCH(QString, dropped);
    QFETCH(QStringList, titles);
    const std::map<QString, const char*> countries{
        {"Paris", "France"}, {"Tokyo", "Japan"}, {"Lima", "Peru"}, {"Atlantis", "Ocean"}};
    StartedApp app;
    PrepareFolder(app.Folder());
    std::vector<CClock> clocks;
    for (const QString& city : cities)
        clocks.push_back(StoredClock(qPrintable(city), countries.at(city), clocks.empty()));
    WriteClocks(app.Folder(), clocks);
    const std::string before = FileBytes(app.Folder().ClockFile());
    BoxRecorder boxes(MsgResult::Yes);
    const ReadFaults faults(kClockFileName, nCut * std::int64_t{sizeof(ClockRecord)}, EIO);
    QVERIFY(app.Start());
    QCOMPARE(boxes.Count(), 1);
    QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
    QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
    QCOMPARE(boxes.Last().strText,
             QStringLiteral("The saved clocks in actvclks.dat can't all be read:\nactvclks.dat: read failed: %1\n\n%2 "
                            "actvclks.dat will not be changed when Quorvel ends.")
                     .arg(QString::fromUtf8(std::strerror(EIO)), opened) +
                 dropped);
    QStringList shown;
    for (const CClockFrame* pClock : app.Frame()->ClockFrames())
        shown << pClock->windowTitle();
    QCOMPARE(shown, titles);

    // The run goes on: a new clock, a closed one; none of it reaches the file.
    app.Clocks().Append(MakeNewClock("New Delhi", "India", WestOffset{-5, -30}));
    if (!titles.isEmpty())
        app.Frame()->CloseClockWindow(0);
    app.pApp->SessionEnd()->OnCommitDataRequest();
    QCOMPARE(FileBytes(app.Folder().ClockFile()), before);
    app.Frame()->Action(QvCmd::Exit)->trigger();
    QCOMPARE(app.pApp->ExitInstance(), 0);
    QCOMPARE(boxes.Count(), 2);
    QCOMPARE(FileBytes(app.Folder().ClockFile()), before);
}

// A city database that lacks some saved cities: the box names those clocks and says they are
// kept, and the exit writes their records back byte for byte after the clocks that opened.
void TestReadFailures::clocksOfMissingCitiesAreToldAndKept()
{
    StartedApp app;
    PrepareFolder(app.Folder());
    WriteClocks(app.Folder(),
                {StoredClock("Paris", "France", true), StoredClock("Atlantis", "Ocean"), StoredClock("Tokyo", "Japan"),
                 StoredClock("Lemuria", "Sea")});
    const std::string before = FileBytes(app.Folder().ClockFile());
    constexpr std::size_t kRecord = sizeof(ClockRecord);
    const std::string kept = before.substr(kRecord, kRecord) + before.substr(3 * kRecord, kRecord);
    BoxRecorder boxes(MsgResult::Yes);
    QVERIFY(app.Start());
    QCOMPARE(boxes.Count(), 1);
    QCOMPARE(boxes.Last().strText,
             QStringLiteral("These saved clocks were not opened because their cities are no longer in the city "
                            "database cityinfo.dat:\nAtlantis, Ocean\nLemuria, Sea\n\nThey are kept in actvclks.dat "
                            "and open again once their cities are back in the city database."));
    QCOMPARE(app.Frame()->ClockFrames().size(), 2);
    app.Frame()->Action(QvCmd::Exit)->trigger();
    QCOMPARE(app.pApp->ExitInstance(), 0);
    const std::string after = FileBytes(app.Folder().ClockFile());
    QCOMPARE(after.size(), 4 * kRecord);
    QVERIFY(after.substr(2 * kRecord) == kept);
}

void TestReadFailures::fileOverItsCapIsToldAndKept_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("nSize");
    QTest::addColumn<QString>("start");  // how the box begins
    QTest::newRow("actvclks.dat") << QString::fromLatin1(kClockFileName) << qint64(kMaxClockFileBytes + 1)
                                  << "The saved clocks in actvclks.dat can't be read:";
    QTest::newRow("cityinfo.dat") << QString::fromLatin1(kCityFileName) << qint64(kMaxCityFileBytes + 1)
                                  << "The city database cityinfo.dat can't be read:";
}

// A record file past its cap (sparse: the size without the bytes) is refused unread: the box names
// the file and the cap, no clock opens, and the exit leaves the clock file as it was.
void TestReadFailures::fileOverItsCapIsToldAndKept()
{
    QFETCH(QString, file);
    QFETCH(qint64, nSize);
    QFETCH(QString, start);
    StartedApp app;
    PrepareFolder(app.Folder());
    const std::string path = file == kClockFileName ? app.Folder().ClockFile() : app.Folder().CityFile();
    QCOMPARE(::truncate(path.c_str(), static_cast<off_t>(nSize)), 0);
    const std::string clocksBefore = FileBytes(app.Folder().ClockFile());
    BoxRecorder boxes(MsgResult::Yes);
    QVERIFY(app.Start());
    QVERIFY(boxes.Count() >= 1);
    const QString text = boxes.Boxes().front().strText;
    QVERIFY2(text.startsWith(start), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("%1: read failed: larger than %2 bytes").arg(file).arg(nSize - 1)),
             qPrintable(text));
    QCOMPARE(app.Frame()->ClockFrames().size(), 0);
    app.Frame()->Action(QvCmd::Exit)->trigger();
    QCOMPARE(app.pApp->ExitInstance(), 0);
    QVERIFY(FileBytes(app.Folder().ClockFile()) == clocksBefore);
}

QTEST_MAIN(TestReadFailures)
#include "test_readfailures.moc"
