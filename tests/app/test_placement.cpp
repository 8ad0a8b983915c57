// Where the main window goes with two monitors: the small display and the regular display on the
// monitor the main window is on, and the place, display mode and Always on Top of the last run
// back at the next start, on a monitor that exists. Runs on the offscreen platform with two
// screens side by side: "left" 1280 x 800 at 0, 0 and "right" 1024 x 768 at 1280, 0.

#include <fstream>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "app/arrange.h"
#include "settings/settings.h"
#include "tests/support/appfixture.h"
#include "tests/support/testappservices.h"

using namespace appfixture;

namespace {

const QRect kLeft(0, 0, 1280, 800);
const QRect kRight(1280, 0, 1024, 768);

void Prepare(StartedApp& app, const std::string& strSettings = {})
{
    WriteWorldCities(app.Folder());
    WriteClocks(app.Folder(), {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan")});
    SetNow(2027, 1, 15, 12, 0, 0);
    std::ofstream(app.Folder().RuleStateFile()) << "checked 2027-01-15\n";
    if (!strSettings.empty())
        std::ofstream(app.Folder().SettingsFile()) << strSettings;
}

void Exit(StartedApp& app)
{
    BoxRecorder boxes(MsgResult::Yes);
    app.Frame()->Action(QvCmd::Exit)->trigger();
    QCOMPARE(app.pApp->ExitInstance(), 0);
}

}  // namespace

class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        QCOMPARE(screens[0]->geometry(), kLeft);
        QCOMPARE(screens[1]->geometry(), kRight);
    }

    void theScreenOfAWindow_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<int>("nScreen");
        QTest::newRow("inside the left") << QRect(26, 16, 600, 440) << 0;
        QTest::newRow("inside the right") << QRect(1400, 100, 600, 440) << 1;
        QTest::newRow("across the edge, centre on the right") << QRect(1000, 100, 600, 97) << 1;
        QTest::newRow("across the edge, centre on the left") << QRect(900, 100, 600, 97) << 0;
        QTest::newRow("centre below the right, overlapping it") << QRect(1300, 700, 400, 200) << 1;
        QTest::newRow("on no screen") << QRect(5000, 5000, 600, 440) << 0;
    }
    void theScreenOfAWindow()
    {
        QFETCH(QRect, window);
        QFETCH(int, nScreen);
        QCOMPARE(ScreenOfWindow(window, {kLeft, kRight}), nScreen);
    }

    void aKeptPlaceLandsOnAScreenThatExists_data()
    {
        QTest::addColumn<QRect>("kept");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("placed");
        const QList<QRect> both{kLeft, kRight};
        const QList<QRect> leftOnly{kLeft};
        QTest::newRow("on the right, both there") << QRect(1310, 100, 606, 97) << both << QRect(1310, 100, 606, 97);
        QTest::newRow("on the right, which is gone")
            << QRect(1310, 100, 606, 97) << leftOnly << QRect(674, 100, 606, 97);
        QTest::newRow("far off every screen") << QRect(-4000, 9000, 600, 440) << both << QRect(0, 360, 600, 440);
        QTest::newRow("larger than its screen") << QRect(1300, 10, 2000, 1000) << both << QRect(1280, 0, 1024, 768);
        QTest::newRow("partly over the left edge") << QRect(-50, -20, 600, 440) << both << QRect(0, 0, 600, 440);
    }
    void aKeptPlaceLandsOnAScreenThatExists()
    {
        QFETCH(QRect, kept);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, placed);
        QCOMPARE(PlaceOnScreens(kept, screens), placed);
    }

    // The strip, and the regular window it turns back into, go to the monitor the main window is
    // on, at the same places from its top left corner.
    void theDisplaysFollowTheMainWindowsMonitor()
    {
        StartedApp app;
        Prepare(app);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QCOMPARE(pFrame->frameGeometry().topLeft(), QPoint(26, 16));
        pFrame->move(1400, 120);
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QCOMPARE(pFrame->frameGeometry().topLeft(), kRight.topLeft() + QPoint(30, 100));
        QCOMPARE(pFrame->screen()->name(), QStringLiteral("right"));
        // A strip of a fixed size, of the type that tiling window managers float.
        QCOMPARE(pFrame->windowType(), Qt::Dialog);
        QCOMPARE(pFrame->minimumSize(), pFrame->maximumSize());
        QVERIFY(pFrame->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(pFrame->isVisible());

        pFrame->Action(QvCmd::RegularDisplay)->trigger();
        QCOMPARE(pFrame->frameGeometry().topLeft(), kRight.topLeft() + QPoint(26, 16));
        QCOMPARE(pFrame->frameGeometry().size(), QSize(600, 440));
        QCOMPARE(pFrame->windowType(), Qt::Window);
        QVERIFY(pFrame->minimumSize() != pFrame->maximumSize());
        QVERIFY(pFrame->isVisible());

        // Back on the left, the strip is too.
        pFrame->move(100, 200);
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QCOMPARE(pFrame->frameGeometry().topLeft(), QPoint(30, 100));
        Exit(app);
    }

    // The place, the display mode and Always on Top of the last run come back at the next start.
    void theLastRunsPlaceModeAndAlwaysOnTopComeBack()
    {
        std::string strSettings;
        {
            StartedApp app;
            Prepare(app);
            QVERIFY(app.Start());
            CMainFrame* pFrame = app.Frame();
            pFrame->move(1500, 200);
            pFrame->resize(500, 400);
            pFrame->Action(QvCmd::SmallDisplay)->trigger();
            pFrame->Action(QvCmd::AlwaysOnTop)->trigger();
            QVERIFY(pFrame->Action(QvCmd::AlwaysOnTop)->isChecked());
            pFrame->move(1600, 300);
            const QSize strip = pFrame->size();
            Exit(app);
            SettingsStore saved(app.Folder().SettingsFile());
            QCOMPARE(saved.Load(CLocalTime()).status, SettingsLoadResult::Status::Loaded);
            QCOMPARE(saved.DisplayMode(), SavedDisplayMode::Small);
            QVERIFY(saved.AlwaysOnTop());
            QCOMPARE(saved.MainWindowGeometry(),
                     std::optional<WindowGeometry>(WindowGeometry{1600, 300, strip.width(), strip.height()}));
            std::ifstream file(app.Folder().SettingsFile());
            strSettings.assign(std::istreambuf_iterator<char>(file), {});
        }
        StartedApp app;
        Prepare(app, strSettings);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QCOMPARE(pFrame->Mode(), DisplayMode::Small);
        QCOMPARE(pFrame->frameGeometry().topLeft(), QPoint(1600, 300));
        QVERIFY(pFrame->Action(QvCmd::AlwaysOnTop)->isChecked());
        QVERIFY(pFrame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        Exit(app);

        // A strip kept near the bottom of a third monitor, which is gone: at the same height on
        // the first one, whole.
        StartedApp gone;
        Prepare(gone, "[display]\nmode = \"small\"\n[main_window]\nx = 2400\ny = 700\nwidth = 450\nheight = 70\n");
        QVERIFY(gone.Start());
        pFrame = gone.Frame();
        QCOMPARE(pFrame->Mode(), DisplayMode::Small);
        QCOMPARE(pFrame->frameGeometry().topLeft(), QPoint(1280 - 450, 700));
        Exit(gone);
    }

    void aRegularWindowComesBackWhereItWasOrOnAScreenThatExists_data()
    {
        QTest::addColumn<QString>("strSettings");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("on the right") << QStringLiteral("[main_window]\nx = 1400\ny = 50\nwidth = 700\nheight = 500\n")
                                      << QRect(1400, 50, 700, 500);
        QTest::newRow("on a third monitor, gone")
            << QStringLiteral("[main_window]\nx = 2400\ny = 50\nwidth = 700\nheight = 500\n")
            << QRect(580, 50, 700, 500);
        QTest::newRow("below every monitor")
            << QStringLiteral("[main_window]\nx = 100\ny = 3000\nwidth = 700\nheight = 500\n")
            << QRect(100, 300, 700, 500);
        QTest::newRow("no settings file: today's place") << QString() << QRect();
    }
    void aRegularWindowComesBackWhereItWasOrOnAScreenThatExists()
    {
        QFETCH(QString, strSettings);
        QFETCH(QRect, placed);
        StartedApp app;
        Prepare(app, strSettings.toStdString());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QCOMPARE(pFrame->Mode(), DisplayMode::Regular);
        // The frame's corner and the client area's size, as they were kept.
        if (placed.isNull()) {
            QCOMPARE(pFrame->frameGeometry(), QRect(26, 16, 600, 440));
        } else {
            QCOMPARE(pFrame->frameGeometry().topLeft(), placed.topLeft());
            QCOMPARE(pFrame->size(), placed.size());
        }
        QCOMPARE(pFrame->windowType(), Qt::Window);
        Exit(app);
    }
};

QTEST_MAIN(TestPlacement)
#include "test_placement.moc"
