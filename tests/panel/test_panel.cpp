#include <fstream>

#include <QAction>
#include <QApplication>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTest>

#include "app/app.h"
#include "app/mainframe.h"
#include "panel/panelicon.h"
#include "resources/appresources.h"
#include "tests/support/appfixture.h"
#include "tests/support/testservices.h"

using namespace appfixture;

// Where the desktop has no panel for icons (the offscreen platform has none): the program is as
// it was without the icon.
class TestPanelAbsent : public QObject {
    Q_OBJECT
private slots:
    void bothOptionsAreGreyedAndSayWhy()
    {
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan")});
        SetNow(1995, 7, 14, 10, 0, 30);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        for (int nId : {int(QvCmd::ShowInPanel), int(QvCmd::CloseToPanel)}) {
            QAction* pAction = pFrame->Action(nId);
            QVERIFY(pAction->isCheckable());
            QVERIFY(!pAction->isEnabled());
            QCOMPARE(pAction->statusTip(), QString::fromUtf8(kNoPanelPrompt));
            QVERIFY(WindowMenu(pFrame)->actions().contains(pAction));
            // The rule holds after any change of the enabling, not only at the start.
            pFrame->UpdateCommandUI();
            QVERIFY(!pAction->isEnabled());
        }
        QVERIFY(!app.pApp->PanelIcon()->Icon());
        // The setting stays as it was: a desktop with a panel shows the icon again.
        QVERIFY(app.pApp->Settings().ShowInPanel());
    }

    void theCloseBoxAsksAndEndsTheProgramEvenWithCloseToPanelSaved()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true)});
        std::ofstream(app.Folder().SettingsFile()) << "[panel]\nshow_in_panel = true\nclose_to_panel = true\n";
        SetNow(1995, 7, 14, 10, 0, 30);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QVERIFY(pFrame->Action(QvCmd::CloseToPanel)->isChecked());
        BoxRecorder boxes(MsgResult::No);
        QVERIFY(!pFrame->close());
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Do you really want to exit from Quorvel?"));
        QVERIFY(pFrame->isVisible());
        QVERIFY(QApplication::quitOnLastWindowClosed());
        boxes.Answer(MsgResult::Yes);
        QVERIFY(pFrame->close());
        QCOMPARE(boxes.Count(), 2);
        QVERIFY(pFrame->IsExiting());
        QCOMPARE(app.pApp->ExitInstance(), 0);
    }
};

QTEST_MAIN(TestPanelAbsent)
#include "test_panel.moc"
