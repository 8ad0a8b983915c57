// Every way the base clock or the base offset changes moves every clock window at once: the
// windows follow the clock list, whoever changed it.

#include <fstream>
#include <functional>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/clocknotices.h"
#include "app/clockview.h"
#include "app/noticebar.h"
#include "citydialogs/citylistdlg.h"
#include "citydialogs/updaterulesdlg.h"
#include "resources/commandids.h"
#include "resources/dlg_citylist.h"
#include "tests/support/appfixture.h"
#include "tests/support/testappservices.h"
#include "timemodel/zonerule.h"

using namespace appfixture;

namespace {

CityRecord Zoned(const char* pName, const char* pCountry, const char* pZone, CLocalTime firstDay)
{
    CityRecord rec = City(pName, pCountry, 0, 0, false, (std::string("Time zone: ") + pZone).c_str());
    const auto fit = DeriveZoneRule(pZone, firstDay);
    if (fit)
        ApplyZoneRule(rec, fit->rule);
    return rec;
}

// What a clock window shows and says, as painted.
QString Shown(CClockFrame* pFrame)
{
    CQvView* pView = pFrame->View();
    pView->grab();
    return pView->CurrentLines()[0] + u'|' + pView->accessibleName();
}

using Path = std::function<void(StartedApp&)>;

}  // namespace

Q_DECLARE_METATYPE(Path)

class TestBaseRepaint : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        SetService(&CAppServices::computerZone, {});
        SetService(&CAppServices::now, {});
    }

    // 22 December 2027 at noon: Havana (the base) still has the rule the shipped file was made
    // with for last year, daylight time from the 21st; Paris and Tokyo are up to date. The clocks:
    // Havana (base), Paris, Tokyo, New York.
    void everyClockMovesAtOnce_data()
    {
        QTest::addColumn<Path>("path");
        QTest::addColumn<int>("nNewBase");  // -1: the base stays, its offset moves

        QTest::newRow("Choose as Base Clock") << Path([](StartedApp& app) {
            BoxRecorder boxes;
            boxes.AnswerNext({MsgResult::Yes, MsgResult::Ok});
            CClockFrame* pClock = app.Frame()->FrameOfClock(1);
            pClock->mdiArea()->setActiveSubWindow(pClock);
            app.Frame()->Action(QvCmd::ChooseBaseClock)->trigger();
            QCOMPARE(boxes.Count(), 2);
        }) << 1;

        QTest::newRow("the notice's Make Tokyo the Base Clock") << Path([](StartedApp& app) {
            SetService(&CAppServices::computerZone, [] { return EastComputerZone{9 * 3600LL, "Asia/Tokyo"}; });
            CNoticeBar* pBar = app.Frame()->NoticeBar();
            // The zone check runs whenever the offsets are recomputed; here it is asked directly.
            emit app.Frame()->offsetsRecomputed();
            QVERIFY(pBar->HasNotice(CClockNotices::kZoneNotice));
            // Another notice keeps the bar, so no relayout repaints the clocks for the change.
            pBar->SetNotice(QStringLiteral("other"), QStringLiteral("Another notice"), QString(), {});
            BoxRecorder boxes;
            boxes.AnswerNext({MsgResult::Yes, MsgResult::Ok});
            QTest::mouseClick(pBar->ActionButton(CClockNotices::kZoneNotice), Qt::LeftButton);
            QCOMPARE(boxes.Count(), 2);
        }) << 2;

        QTest::newRow("City List Maintenance saves the base city") << Path([](StartedApp& app) {
            BoxRecorder boxes;
            WhenModal<CCityListDlg>([](CCityListDlg* pDlg) {
                // Havana is the second record.
                QTest::mouseClick(Control<QPushButton>(pDlg, IdCityList::NextCity), Qt::LeftButton);
                QCOMPARE(Control<QLineEdit>(pDlg, IdCityList::City)->text(), QStringLiteral("Havana"));
                QTest::mouseClick(Control<QCheckBox>(pDlg, IdCityList::ActivateModify), Qt::LeftButton);
                auto* pHours = Control<QLineEdit>(pDlg, IdCityList::ZoneHours);
                pHours->selectAll();
                QTest::keyClicks(pHours, "7");
                QTest::mouseClick(Control<QPushButton>(pDlg, IdCityList::Save), Qt::LeftButton);
                pDlg->reject();
            });
            app.Frame()->Action(QvCmd::CityListMaintenance)->trigger();
            QCOMPARE(boxes.Count(), 0);
        }) << -1;

        QTest::newRow("Update Daylight Saving Rules") << Path([](StartedApp& app) {
            BoxRecorder boxes;
            WhenModal<CUpdateRulesDlg>([](CUpdateRulesDlg* pDlg) { pDlg->accept(); });
            app.Frame()->Action(QvCmd::UpdateDstRules)->trigger();
            QCOMPARE(boxes.Last().strText, QStringLiteral("The rules of 1 city were updated."));
        }) << -1;
    }

    void everyClockMovesAtOnce()
    {
        QFETCH(Path, path);
        QFETCH(int, nNewBase);
        const CLocalTime now = CLocalTime::FromFields(2027, 12, 22, 12, 0, 0);
        StartedApp app;
        WriteCities({Zoned("Paris", "France", "Europe/Paris", now),
                     Zoned("Havana", "Cuba", "America/Havana", CLocalTime::FromFields(2026, 12, 16)),
                     Zoned("Tokyo", "Japan", "Asia/Tokyo", now),
                     Zoned("New York", "United States", "America/New_York", now)},
                    app.Folder().CityFile());
        WriteClocks(app.Folder(),
                    {StoredClock("Havana", "Cuba", true), StoredClock("Paris", "France"), StoredClock("Tokyo", "Japan"),
                     StoredClock("New York", "United States")});
        // Today's rules check has run: no notice comes from it.
        std::ofstream(app.Folder().RuleStateFile()) << "checked 2027-12-22\n";
        SetNow(2027, 12, 22, 12, 0, 0);
        QVERIFY(app.Start());
        const QList<CClockFrame*> frames = app.Frame()->ClockFrames();
        QCOMPARE(frames.size(), 4);
        const int nOldBase = app.Clocks().FindBaseClock();
        QCOMPARE(nOldBase, 0);
        const WestOffset oldBaseOffset = app.Clocks().BaseOffset();
        QList<QString> shownBefore;
        QList<int> repaintsBefore;
        for (CClockFrame* pFrame : frames) {
            shownBefore << Shown(pFrame);
            repaintsBefore << pFrame->View()->RepaintRequests();
        }

        path(app);

        QCOMPARE(app.Clocks().FindBaseClock(), nNewBase < 0 ? nOldBase : nNewBase);
        QVERIFY(app.Clocks().BaseOffset() != oldBaseOffset);
        for (int i = 0; i < frames.size(); ++i) {
            CClockFrame* pFrame = frames[i];
            const QByteArray title = pFrame->windowTitle().toUtf8();
            QVERIFY2(pFrame->View()->RepaintRequests() > repaintsBefore[i], title.constData());
            QCOMPARE(pFrame->View()->LastRepaintRect(), pFrame->View()->rect());
            QCOMPARE(pFrame->HasBaseMark(), i == app.Clocks().FindBaseClock());
            // The clocks whose offsets didn't move show another time and say so.
            if (i != app.Clocks().FindBaseClock() || nNewBase >= 0)
                QVERIFY2(Shown(pFrame) != shownBefore[i], title.constData());
        }
    }

    // At start-up the base offset comes with the loading: the first paint of every clock shows
    // its time from the base city's.
    void startUpShowsEveryClockFromTheBase()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(),
                    {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"), StoredClock("Lima", "Peru")});
        SetNow(1995, 7, 14, 10, 0, 30);
        QVERIFY(app.Start());
        const QList<CClockFrame*> frames = app.Frame()->ClockFrames();
        QCOMPARE(frames.size(), 3);
        QCOMPARE(Shown(frames[0]), QStringLiteral("10:00 AM|Base clock, Paris, France: 10:00 AM, Friday, 07/14/1995"));
        QCOMPARE(Shown(frames[1]), QStringLiteral("05:00 PM|Tokyo, Japan: 05:00 PM, Friday, 07/14/1995"));
        QCOMPARE(Shown(frames[2]), QStringLiteral("03:00 AM|Lima, Peru: 03:00 AM, Friday, 07/14/1995"));
        QVERIFY(frames[0]->HasBaseMark());
    }
};

QTEST_MAIN(TestBaseRepaint)
#include "test_baserepaint.moc"
