// The program on a real window system (weston's headless backend, natively or through XWayland,
// run by test_wayland.sh): the display server in use, the strip sized from what it holds, Always
// on Top toggled or explained, and the exit of --quit-after.

#include <QAction>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>

#include "platform/displayserver.h"
#include "resources/platformtexts.h"
#include "tests/support/appfixture.h"

using namespace appfixture;

class TestWindowSystem : public QObject {
    Q_OBJECT

private slots:
    void stripOnThisWindowSystem()
    {
        // The display server the script expects: "Wayland" or "X11".
        const QString strExpected = qEnvironmentVariable("QV_EXPECT_DISPLAY");
        if (!strExpected.isEmpty())
            QCOMPARE(DisplayServer().Name(), strExpected);

        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(),
                    {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"), StoredClock("Lima", "Peru")});
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame));
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame));
        auto checkStrip = [pFrame] {
            QTRY_COMPARE(pFrame->size(), QSize(450, pFrame->menuBar()->height() + 53));
            QMdiArea* pArea = pFrame->findChild<QMdiArea*>();
            QCOMPARE(pArea->viewport()->height(), 53);
            for (CClockFrame* pClock : pFrame->ClockFrames())
                QCOMPARE(pClock->View()->height(), 53);
        };
        checkStrip();
        if (QTest::currentTestFailed())
            return;

        QAction* pOnTop = pFrame->Action(QvCmd::AlwaysOnTop);
        const QString strMissing = MissingText(DisplayServer(), DisplayCapability::KeepAbove);
        pOnTop->trigger();
        if (strMissing.isEmpty()) {
            QVERIFY(pOnTop->isChecked());
            QVERIFY(pFrame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        } else {
            QVERIFY(!pOnTop->isEnabled());
            QVERIFY(!pOnTop->isChecked());
            QCOMPARE(pOnTop->toolTip(), strMissing);
        }
        QVERIFY(QTest::qWaitForWindowExposed(pFrame));
        checkStrip();
        if (QTest::currentTestFailed())
            return;

        // --quit-after: the loop ends, the clocks are saved, the exit code is 0.
        app.pApp->QuitAfter(1);
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(app.pApp->ExitInstance(), 0);
    }
};

QTEST_MAIN(TestWindowSystem)
#include "test_windowsystem.moc"
