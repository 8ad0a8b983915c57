#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include "alarms/alarmfile.h"
#include "alarmdialogs/alarmsdlg.h"
#include "app/aboutdlg.h"
#include "app/chooseclocksdlg.h"
#include "conversiondialogs/conversionsdlg.h"
#include "resources/appresources.h"
#include "tests/support/appfixture.h"


using namespace appfixture;

namespace {

QStringList Titles(const QList<CClockFrame*>& frames)
{
    QStringList titles;
    for (const CClockFrame* pFrame : frames)
        titles << pFrame->windowTitle();
    return titles;
}

QString MenuText(const QAction* pAction)
{
    return pAction->isSeparator() ? QStringLiteral("-") : pAction->text();
}

// Paris (base), Tokyo and Lima saved at the last exit, on 14 July 1995 at 10:00:30.
void PrepareThreeClocks()
{
    WriteWorldCities();
    WriteClocks({StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"), StoredClock("Lima", "Peru")});
    SetNow(1995, 7, 14, 10, 0, 30);
}

} // namespace

class TestMainFrame : public QObject {
    Q_OBJECT

private slots:
    // The guide the help commands write goes to a test folder, not the user's cache.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { SetMessageBoxResponder({}); }

    void startupOpensTheSavedClocksInFileOrderAndTilesThem()
    {
        StartedApp app;
        PrepareThreeClocks();
        BoxRecorder boxes;
        QVERIFY(app.Start());
        QCOMPARE(boxes.Count(), 0);
        CMainFrame* pFrame = app.Frame();
        QVERIFY(pFrame->isVisible());
        QCOMPARE(pFrame->pos(), QPoint(26, 16));
        QCOMPARE(pFrame->frameGeometry().size(), QSize(600, 440));
        // Aimed at the wall clock's next second.
        QVERIFY(pFrame->MainTimer().isActive());
        QVERIFY(pFrame->MainTimer().isSingleShot());
        QVERIFY(pFrame->MainTimer().interval() <= 1000 + kTickLateMs);

        const QList<CClockFrame*> frames = pFrame->ClockFrames();
        QCOMPARE(Titles(frames), QStringList({"Paris, France", "Tokyo, Japan", "Lima, Peru"}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(frames[i]->Clock(), i);
        QCOMPARE(app.Clocks().m_nBaseHours, -2);  // Paris in summer time

        // Tiled side by side: three columns over the whole client area, the active (last opened)
        // window first, as the window system orders them.
        const QRect area = pFrame->MdiArea()->viewport()->rect();
        const int w = area.width() / 3;
        QCOMPARE(frames[2]->geometry(), QRect(0, 0, w, area.height()));
        QCOMPARE(frames[1]->geometry(), QRect(w, 0, w, area.height()));
        QCOMPARE(frames[0]->geometry(), QRect(2 * w, 0, w, area.height()));

        QCOMPARE(pFrame->ActiveClockFrame(), frames[2]);
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel - Lima, Peru"));
    }

    void windowMenuListsTheClockWindowsWithTheActiveOneChecked()
    {
        StartedApp app;
        PrepareThreeClocks();
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        const QList<CClockFrame*> frames = pFrame->ClockFrames();
        pFrame->MdiArea()->setActiveSubWindow(frames[1]);
        emit pFrame->WindowMenu()->aboutToShow();
        const QList<QAction*>& list = pFrame->WindowListActions();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0]->text(), QStringLiteral("&1 Paris, France"));
        QCOMPARE(list[2]->text(), QStringLiteral("&3 Lima, Peru"));
        QVERIFY(!list[0]->isChecked());
        QVERIFY(list[1]->isChecked());
        QCOMPARE(pFrame->WindowMenu()->actions().back(), list[2]);

        list[0]->trigger();
        QCOMPARE(pFrame->ActiveClockFrame(), frames[0]);
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel - Paris, France"));
    }

    void maximisedClockWindowShowsInBracketsAndKeepsItsTitleBar()
    {
        StartedApp app;
        PrepareThreeClocks();
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        CClockFrame* pParis = pFrame->ClockFrames()[0];
        pFrame->MdiArea()->setActiveSubWindow(pParis);
        pParis->showMaximized();
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel - [Paris, France]"));
        // No buttons (and so no close button) move into the menu bar.
        QVERIFY(!pFrame->menuBar()->cornerWidget(Qt::TopRightCorner));
        QVERIFY(!pFrame->menuBar()->cornerWidget(Qt::TopLeftCorner));
        QVERIFY(pParis->View()->geometry().top() > 0);
        pParis->showNormal();
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel - Paris, France"));
    }

    void menusHaveTheirTextsInOrder()
    {
        StartedApp app;
        WriteWorldCities();
        QVERIFY(app.Start());
        const QList<QAction*> bar = app.Frame()->menuBar()->actions();
        QStringList top;
        for (const QAction* pAction : bar)
            top << pAction->text();
        QCOMPARE(top, QStringList({"&Exit!", "&Cities", "Cl&ocks", "&Alarms!", "Conver&sions!", "&Window", "&Help"}));

        QStringList cities;
        for (const QAction* pAction : bar[1]->menu()->actions())
            cities << MenuText(pAction);
        QCOMPARE(cities, QStringList({"&Select a City", "&Time Difference", "&Facts about a City", "-",
                                      "&City List  Maintenance"}));
        QStringList window;
        for (const QAction* pAction : bar[5]->menu()->actions())
            if (pAction->isVisible())
                window << MenuText(pAction);
        QCOMPARE(window, QStringList({"&Regular Display", "S&mall Clock Display", "Ch&oose Clocks",
                                      "Al&ways on Top", "-", "Til&e", "&Cascade", "&Arrange Icons", "-",
                                      "&Toolbar", "&Status Bar"}));
        QCOMPARE(app.Frame()->Action(QvCmd::SelectCity)->statusTip(),
                 QStringLiteral("See time or facts for a city, or open a clock for it"));
        QCOMPARE(app.Frame()->Action(QvCmd::ContextHelp)->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(app.Frame()->statusBar()->currentMessage(), QStringLiteral("For Help, press F1"));
        QCOMPARE(app.Frame()->Indicator(0)->text(), QStringLiteral("CAP"));
        QVERIFY2(!app.Frame()->Indicator(0)->isEnabled(), "no lock-key state off X11");
    }

    // The lock-key panes show the keyboard's lights from the start and follow a lock key; the
    // one-second beat never asks for them.
    void keyPanesShowTheLockKeysFromTheStart()
    {
        LockKeyState lights{true, false, true};
        int nQueries = 0;
        SetLockKeyStateSource([&] {
            ++nQueries;
            return std::optional<LockKeyState>(lights);
        });
        struct Restore {
            ~Restore() { SetLockKeyStateSource({}); }
        } restore;
        StartedApp app;
        PrepareThreeClocks();
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        auto panes = [pFrame] {
            return QList<bool>{pFrame->Indicator(0)->isEnabled(), pFrame->Indicator(1)->isEnabled(),
                               pFrame->Indicator(2)->isEnabled()};
        };
        QCOMPARE(panes(), QList<bool>({true, false, true}));

        const int nAtStart = nQueries;
        for (int nSecond : {1, 2, 3}) {
            SetNow(1995, 7, 14, 10, 0, nSecond);
            pFrame->Ticks().Tick();
        }
        QCOMPARE(nQueries, nAtStart);

        // No reports come on this platform: the release of a lock key has the lights read again.
        lights = {false, true, true};
        QTest::keyClick(pFrame, Qt::Key_CapsLock);
        QTRY_COMPARE(panes(), QList<bool>({false, true, true}));
    }

    void statusBarShowsThePromptThenTheIdleText()
    {
        StartedApp app;
        WriteWorldCities();
        QVERIFY(app.Start());
        QStatusBar* pStatus = app.Frame()->statusBar();
        pStatus->showMessage(app.Frame()->Action(QvCmd::Tile)->statusTip());
        QCOMPARE(pStatus->currentMessage(), QStringLiteral("Arrange windows as non-overlapping tiles"));
        pStatus->clearMessage();
        QCOMPARE(pStatus->currentMessage(), QStringLiteral("For Help, press F1"));
    }

    // Pointing at a menu item shows its prompt, greyed or not; a greyed item still does nothing.
    void greyedMenuItemsShowTheirPromptToo()
    {
        StartedApp app;
        WriteWorldCities();
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame));
        QStatusBar* pStatus = pFrame->statusBar();
        QMenu* pClocks = nullptr;
        for (QAction* pBarAction : pFrame->menuBar()->actions())
            if (pBarAction->menu() && pBarAction->menu()->actions().contains(pFrame->Action(QvCmd::CloseClock)))
                pClocks = pBarAction->menu();
        QVERIFY(pClocks);
        QSignalSpy closeTriggered(pFrame->Action(QvCmd::CloseClock), &QAction::triggered);

        const struct {
            QMenu* pMenu;
            int nId;
            bool bEnabled;
        } rows[] = {{pClocks, QvCmd::CloseClock, false},
                    {pFrame->WindowMenu(), QvCmd::RegularDisplay, false},
                    {pFrame->WindowMenu(), QvCmd::Cascade, true}};
        for (const auto& row : rows) {
            QAction* pAction = pFrame->Action(row.nId);
            QCOMPARE(pAction->isEnabled(), row.bEnabled);
            row.pMenu->popup(QPoint(10, 10));
            QVERIFY(QTest::qWaitForWindowExposed(row.pMenu));
            QTest::mouseMove(row.pMenu, row.pMenu->actionGeometry(pAction).center());
            QTRY_COMPARE(pStatus->currentMessage(), CommandPrompt(row.nId));
            QCOMPARE(row.pMenu->activeAction(), pAction);
            if (!row.bEnabled)
                QTest::mouseClick(row.pMenu, Qt::LeftButton, {}, row.pMenu->actionGeometry(pAction).center());
            row.pMenu->close();
            QTRY_COMPARE(pStatus->currentMessage(), QStringLiteral("For Help, press F1"));
        }
        QCOMPARE(closeTriggered.count(), 0);
        QCOMPARE(pFrame->Mode(), DisplayMode::Regular);
    }

    void toolbarHasFifteenSlots()
    {
        StartedApp app;
        WriteWorldCities();
        QVERIFY(app.Start());
        CQvToolBar* pBar = app.Frame()->ToolBar();
        const QList<int> ids{QvCmd::SelectCity, QvCmd::TimeDifference, QvCmd::CityFacts,
                             QvCmd::CityListMaintenance, 0, 0, QvCmd::ChooseBaseClock, QvCmd::ClockColor,
                             QvCmd::ClockFont, QvCmd::CloseClock, 0, 0, QvCmd::Tile, 0, 0};
        QCOMPARE(pBar->actions().size(), 15);
        for (int i = 0; i < 15; ++i) {
            QAction* pSlot = pBar->SlotAction(i);
            QCOMPARE(pBar->actions()[i], pSlot);
            if (ids[i] == 0) {
                QVERIFY(pSlot->isSeparator());
            } else {
                QCOMPARE(pSlot, app.Frame()->Action(ids[i]));
                const QPixmap picture = pSlot->icon().pixmap(QSize(16, 15), 1.0);
                QCOMPARE(picture.size(), QSize(16, 15));
                // The ground is light grey.
                QCOMPARE(picture.toImage().pixelColor(0, 0), QColor(192, 192, 192));
            }
        }
        QCOMPARE(pBar->iconSize(), QSize(16, 15));
        // A crisp copy for screens of twice the density.
        QCOMPARE(pBar->SlotAction(0)->icon().pixmap(QSize(16, 15), 2.0).size(), QSize(32, 30));
        QVERIFY(ProgramIcon().availableSizes().contains(QSize(32, 32)));
        QVERIFY(ProgramIcon().availableSizes().contains(QSize(256, 256)));
    }

    void secondsIndicatorFollowsTheClock()
    {
        StartedApp app;
        WriteWorldCities();
        SetNow(1995, 7, 14, 10, 0, 7);
        QVERIFY(app.Start());
        app.Frame()->OnTimer();
        QCOMPARE(app.Frame()->ToolBar()->IndicatorText(), QStringLiteral(" : 07 "));
        const QRect slot = app.Frame()->ToolBar()->actionGeometry(app.Frame()->ToolBar()->SlotAction(14));
        QCOMPARE(app.Frame()->ToolBar()->IndicatorRect().topLeft(), slot.topLeft() + QPoint(20, 3));
        SetNow(1995, 7, 14, 10, 0, 59);
        app.Frame()->OnTimer();
        QCOMPARE(app.Frame()->ToolBar()->IndicatorText(), QStringLiteral(" : 59 "));
    }

    // A new second repaints the indicator's own small pane, not the toolbar beneath it.
    void newSecondRepaintsTheIndicatorAlone()
    {
        StartedApp app;
        WriteWorldCities();
        SetNow(1995, 7, 14, 10, 0, 7);
        QVERIFY(app.Start());
        CQvToolBar* pBar = app.Frame()->ToolBar();
        app.Frame()->OnTimer();
        QTest::qWait(1);
        QWidget* pPane = nullptr;
        for (QWidget* pChild : pBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (pChild->isVisible() && pChild->geometry() == pBar->IndicatorRect())
                pPane = pChild;
        QVERIFY(pPane);
        QVERIFY(pPane->testAttribute(Qt::WA_OpaquePaintEvent));

        struct PaintCounter : QObject {
            QHash<QObject*, int> counts;
            bool eventFilter(QObject* pWatched, QEvent* pEvent) override
            {
                if (pEvent->type() == QEvent::Paint)
                    ++counts[pWatched];
                return false;
            }
        } painted;
        pBar->installEventFilter(&painted);
        pPane->installEventFilter(&painted);
        SetNow(1995, 7, 14, 10, 0, 8);
        app.Frame()->OnTimer();
        QTRY_COMPARE(painted.counts.value(pPane), 1);
        QCOMPARE(painted.counts.value(pBar), 0);
        QCOMPARE(pBar->IndicatorText(), QStringLiteral(" : 08 "));
    }

    void enablingRules_data()
    {
        QTest::addColumn<bool>("bClockWindow");
        QTest::addColumn<bool>("bSmall");
        QTest::newRow("no clock window, regular display") << false << false;
        QTest::newRow("a clock window, regular display") << true << false;
        QTest::newRow("a clock window, small display") << true << true;
        QTest::newRow("no clock window, small display") << false << true;
    }

    void enablingRules()
    {
        QFETCH(bool, bClockWindow);
        QFETCH(bool, bSmall);
        StartedApp app;
        WriteWorldCities();
        if (bClockWindow)
            WriteClocks({StoredClock("Tokyo", "Japan", true)});
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        if (bSmall)
            pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QCOMPARE(pFrame->Mode() == DisplayMode::Small, bSmall);

        const QList<int> clockCommands{QvCmd::TimeDifference, QvCmd::CityFacts, QvCmd::ChooseBaseClock,
                                       QvCmd::RenameClock, QvCmd::ClockColor, QvCmd::ClockFont,
                                       QvCmd::CloseClock, QvCmd::Alarms};
        for (int nId : clockCommands) {
            QCOMPARE(pFrame->Action(nId)->isEnabled(), bClockWindow);
            if (QWidget* pButton = pFrame->ToolBar()->widgetForAction(pFrame->Action(nId)))
                QCOMPARE(pButton->isEnabled(), bClockWindow);
        }
        for (int nId : {int(QvCmd::SelectCity), int(QvCmd::CityListMaintenance), int(QvCmd::Conversions),
                        int(QvCmd::About), int(QvCmd::Exit), int(QvCmd::HelpIndex), int(QvCmd::HelpUsing)})
            QVERIFY(pFrame->Action(nId)->isEnabled());
        QCOMPARE(pFrame->Action(QvCmd::SmallDisplay)->isEnabled(), !bSmall);
        for (int nId : {int(QvCmd::RegularDisplay), int(QvCmd::ChooseClocks), int(QvCmd::AlwaysOnTop)})
            QCOMPARE(pFrame->Action(nId)->isEnabled(), bSmall);
        for (int nId : {int(QvCmd::Tile), int(QvCmd::Cascade), int(QvCmd::ArrangeIcons), int(QvCmd::Toolbar),
                        int(QvCmd::StatusBar)})
            QCOMPARE(pFrame->Action(nId)->isEnabled(), !bSmall);
        QVERIFY(!pFrame->Action(QvCmd::Toolbar)->isCheckable());
        QVERIFY(!pFrame->Action(QvCmd::StatusBar)->isCheckable());
    }

    void closingTheLastClockWindowDisablesTheClockCommands()
    {
        StartedApp app;
        WriteWorldCities();
        WriteClocks({StoredClock("Tokyo", "Japan", true), StoredClock("Lima", "Peru")});
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        pFrame->CloseClockWindow(1);
        QCOMPARE(pFrame->ClockFrames().size(), 1);
        QCOMPARE(int(app.Clocks().At(1).bOpen), 0);
        QCOMPARE(int(app.Clocks().At(1).bSmallShown), 0);
        QVERIFY(pFrame->Action(QvCmd::ClockFont)->isEnabled());
        pFrame->CloseClockWindow(0);
        QVERIFY(!pFrame->Action(QvCmd::ClockFont)->isEnabled());
        QVERIFY(!pFrame->Action(QvCmd::Alarms)->isEnabled());
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel"));
    }

    void noToTheExitQuestionKeepsEverythingRunning()
    {
        StartedApp app;
        PrepareThreeClocks();
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        BoxRecorder boxes(MsgResult::No);
        pFrame->Action(QvCmd::Exit)->trigger();
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Do you really want to exit from Quorvel?"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Confirmation"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Question);
        QCOMPARE(boxes.Last().buttons, MsgButtons::YesNo);
        QCOMPARE(boxes.Last().pOwner, pFrame);
        QVERIFY(pFrame->isVisible());
        QVERIFY(pFrame->MainTimer().isActive());
        QCOMPARE(pFrame->ClockFrames().size(), 3);
        for (CClockFrame* pClock : pFrame->ClockFrames())
            QVERIFY(pClock->isVisible());

        // Closing the window itself asks the same.
        QVERIFY(!pFrame->close());
        QCOMPARE(boxes.Count(), 2);
        QVERIFY(pFrame->isVisible());
    }

    void yesToTheExitQuestionSavesTheBaseClockFirst()
    {
        StartedApp app;
        PrepareThreeClocks();
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        // Lima has become the base clock; Tokyo was closed.
        app.Clocks().At(0).bBase = 0;
        app.Clocks().At(2).bBase = 1;
        pFrame->CloseClockWindow(1);
        BoxRecorder boxes(MsgResult::Yes);
        pFrame->Action(QvCmd::Exit)->trigger();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(!pFrame->isVisible());
        QVERIFY(!pFrame->MainTimer().isActive());
        QCOMPARE(app.pApp->ExitInstance(), 0);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(SavedCities(), (std::vector<std::string>{"Lima", "Paris"}));
    }

    void exitAfterAStartWithoutTheCityDatabaseKeepsTheSavedClocks()
    {
        StartedApp app;
        WriteClocks({StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan")});
        const std::string before = ReadBytes(kClockFileName);
        BoxRecorder boxes(MsgResult::Yes);
        QVERIFY(app.Start());
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat")));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("actvclks.dat")));
        QVERIFY(app.Frame()->isVisible());
        QCOMPARE(app.Frame()->ClockFrames().size(), 0);
        app.Frame()->Action(QvCmd::Exit)->trigger();
        QCOMPARE(app.pApp->ExitInstance(), 0);
        QCOMPARE(ReadBytes(kClockFileName), before);
    }

    void aFailedSaveIsShownAndKeepsTheOldFile()
    {
        StartedApp app;
        PrepareThreeClocks();
        QVERIFY(app.Start());
        const std::string before = ReadBytes(kClockFileName);
        QVERIFY(QDir().mkdir(QStringLiteral("actvclks.dat.tmp")));
        BoxRecorder boxes(MsgResult::Yes);
        app.Frame()->Action(QvCmd::Exit)->trigger();
        QCOMPARE(app.pApp->ExitInstance(), 1);
        QCOMPARE(boxes.Count(), 2);
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("actvclks.dat")));
        QCOMPARE(ReadBytes(kClockFileName), before);
    }

    void hidingTheToolbarRetilesIntoTheLargerArea()
    {
        StartedApp app;
        PrepareThreeClocks();
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        const int nBefore = pFrame->ClockFrames()[0]->height();
        pFrame->Action(QvCmd::Toolbar)->trigger();
        QVERIFY(!pFrame->ToolBar()->isVisible());
        const QRect area = pFrame->MdiArea()->viewport()->rect();
        QVERIFY(pFrame->ClockFrames()[0]->height() > nBefore);
        QCOMPARE(pFrame->ClockFrames()[0]->height(), area.height());
        pFrame->Action(QvCmd::StatusBar)->trigger();
        QVERIFY(!pFrame->statusBar()->isVisible());
        QCOMPARE(pFrame->ClockFrames()[0]->height(), pFrame->MdiArea()->viewport()->height());
        pFrame->Action(QvCmd::Toolbar)->trigger();
        QVERIFY(pFrame->ToolBar()->isVisible());
    }

    void tileFollowsTheWindowSystemsRowsAndColumns()
    {
        // Five windows: two columns, the last one taking the three left over.
        StartedApp app;
        WriteWorldCities();
        WriteClocks({StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"),
                     StoredClock("Lima", "Peru"), StoredClock("New Delhi", "India"),
                     StoredClock("Tokyo", "Japan")});
        QVERIFY(app.Start());
        const QList<CClockFrame*> frames = app.Frame()->ClockFrames();
        QCOMPARE(frames.size(), 5);
        const QRect area = app.Frame()->MdiArea()->viewport()->rect();
        // Window system order: the last opened first.
        QCOMPARE(frames[4]->geometry(), QRect(0, 0, area.width() / 2, area.height() / 2));
        QCOMPARE(frames[3]->geometry(), QRect(0, area.height() / 2, area.width() / 2, area.height() / 2));
        QCOMPARE(frames[2]->geometry(), QRect(area.width() / 2, 0, area.width() / 2, area.height() / 3));
        QCOMPARE(frames[0]->geometry().top(), 2 * (area.height() / 3));
    }

    void smallDisplayLaysTheChosenClocksOutInAStrip()
    {
        StartedApp app;
        PrepareThreeClocks();
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QCOMPARE(pFrame->Mode(), DisplayMode::Small);
        QVERIFY(!pFrame->ToolBar()->isVisible());
        QVERIFY(!pFrame->statusBar()->isVisible());
        QCOMPARE(pFrame->frameGeometry(), QRect(30, 100, 455, 97));
        QList<int> xs;
        for (CClockFrame* pClock : pFrame->ClockFrames()) {
            QCOMPARE(pClock->width(), 150);
            QVERIFY2(pClock->View()->geometry().top() + pClock->y() == 0, "the caption lies above the strip");
            xs << pClock->x();
        }
        std::sort(xs.begin(), xs.end());
        QCOMPARE(xs, QList<int>({0, 150, 300}));

        pFrame->Action(QvCmd::AlwaysOnTop)->trigger();
        QCOMPARE(pFrame->m_bAlwaysOnTop, 1);
        QVERIFY(pFrame->Action(QvCmd::AlwaysOnTop)->isChecked());
        QVERIFY(pFrame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        pFrame->Action(QvCmd::AlwaysOnTop)->trigger();
        QCOMPARE(pFrame->m_bAlwaysOnTop, 0);
        QVERIFY(!pFrame->Action(QvCmd::AlwaysOnTop)->isChecked());
        QVERIFY(!pFrame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        pFrame->Action(QvCmd::AlwaysOnTop)->trigger();

        pFrame->Action(QvCmd::RegularDisplay)->trigger();
        QCOMPARE(pFrame->Mode(), DisplayMode::Regular);
        QCOMPARE(pFrame->m_bAlwaysOnTop, 1);
        QVERIFY(pFrame->ToolBar()->isVisible());
        QVERIFY(!pFrame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(pFrame->frameGeometry(), QRect(26, 16, 600, 440));
        QCOMPARE(pFrame->ClockFrames()[0]->height(), pFrame->MdiArea()->viewport()->height());
    }

    void chooseClocksRefusesMoreThanSix()
    {
        StartedApp app;
        const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
        std::vector<CityRecord> cities;
        std::vector<ClockRecord> clocks;
        for (const char* pName : names) {
            cities.push_back(City(pName, "Land", 0, 0, false));
            clocks.push_back(StoredClock(pName, "Land", pName[0] == 'A'));
        }
        WriteCities(cities);
        WriteClocks(clocks);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QCOMPARE(pFrame->frameGeometry().width(), 606);

        BoxRecorder boxes;
        int nShown = 0;
        WhenModal<CChooseClocksDlg>([&](CChooseClocksDlg* pDlg) {
            ++nShown;
            QCOMPARE(pDlg->List()->count(), 8);
            QCOMPARE(pDlg->List()->selectedItems().size(), 0);
            for (int i = 0; i < 7; ++i)
                pDlg->List()->item(i)->setSelected(true);
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Ok), Qt::LeftButton);
            QCOMPARE(boxes.Count(), 1);
            QCOMPARE(boxes.Last().strText, QStringLiteral("You have selected more than six clocks!"));
            QCOMPARE(boxes.Last().strCaption, QStringLiteral("Reminder"));
            QVERIFY(pDlg->isVisible());
            pDlg->List()->item(0)->setSelected(false);
            pDlg->List()->item(1)->setSelected(false);
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Ok), Qt::LeftButton);
        });
        pFrame->Action(QvCmd::ChooseClocks)->trigger();
        QCOMPARE(nShown, 1);
        QCOMPARE(int(app.Clocks().At(0).bSmallShown), 0);
        QCOMPARE(int(app.Clocks().At(2).bSmallShown), 1);
        QCOMPARE(pFrame->frameGeometry().width(), 505);  // five chosen
    }

    void aboutBoxShowsTheVersion()
    {
        StartedApp app;
        WriteWorldCities();
        QVERIFY(app.Start());
        bool bSeen = false;
        WhenModal<CAboutDlg>([&](CAboutDlg* pDlg) {
            bSeen = true;
            QCOMPARE(pDlg->windowTitle(), QStringLiteral("About Quorvel"));
            QCOMPARE(pDlg->m_pVersion->text(), QStringLiteral("Quorvel Version 1.1"));
            QCOMPARE(pDlg->palette().color(QPalette::Window), QColor(192, 192, 192));
            QPushButton* pClose = Control<QPushButton>(pDlg, CtlId::Ok);
            QCOMPARE(pClose->text(), QStringLiteral("&Close"));
            QVERIFY(pClose->isDefault());
            QTest::mouseClick(pClose, Qt::LeftButton);
        });
        app.Frame()->Action(QvCmd::About)->trigger();
        QVERIFY(bSeen);
    }

    void helpOpensTheGuideAtTheRightSection()
    {
        StartedApp app;
        PrepareThreeClocks();
        QVERIFY(app.Start());
        QList<QUrl> opened;
        CQvApp::SetUrlOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        app.Frame()->Action(QvCmd::HelpIndex)->trigger();
        app.Frame()->Action(QvCmd::HelpUsing)->trigger();
        QCOMPARE(CQvApp::HelpSectionFor(app.Frame(), app.Frame()), QStringLiteral("clock-window"));
        app.pApp->OpenHelp(CQvApp::HelpSectionFor(app.Frame(), app.Frame()));
        CQvApp::SetUrlOpener({});
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened[0].fragment(), QStringLiteral("index"));
        QCOMPARE(opened[1].fragment(), QStringLiteral("using-help"));
        QCOMPARE(opened[2].fragment(), QStringLiteral("clock-window"));
        QFile guide(opened[0].toLocalFile());
        QVERIFY(guide.open(QIODevice::ReadOnly));
        const QByteArray text = guide.readAll();
        for (const char* pAnchor : {"id=\"index\"", "id=\"using-help\"", "id=\"clock-window\"", "id=\"main-window\"",
                                    "id=\"select-city\"", "id=\"small-display\"", "GeoNames", "CC BY 4.0"})
            QVERIFY2(text.contains(pAnchor), pAnchor);

        CAboutDlg about;
        QCOMPARE(CQvApp::HelpSectionFor(&about, app.Frame()), QStringLiteral("about"));
    }

    void alarmGoesOffOnTheMainTimerOnce()
    {
        StartedApp app;
        WriteWorldCities();
        WriteClocks({StoredClock("Tokyo", "Japan", true)});
        AlarmRecord alarm = MakeInitialAlarmRecord();
        SetFieldText(alarm.szEvent, "Call");
        SetFieldText(alarm.szMessage, "Call Tokyo");
        alarm.nHour = 10;
        alarm.nMinute = 0;
        alarm.bRemote = 0;
        alarm.nFrequency = AlarmDaily;
        {
            std::ofstream out(kAlarmFileName, std::ios::binary);
            out.write(reinterpret_cast<const char*>(&alarm), sizeof alarm);
        }
        SetNow(1995, 7, 14, 9, 59, 50);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QCOMPARE(pFrame->m_timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 10, 0, 0));
        QCOMPARE(pFrame->m_strAlarmText, std::string("Call Tokyo"));

        BoxRecorder boxes;
        SetNow(1995, 7, 14, 9, 59, 59);
        pFrame->OnTimer();
        QCOMPARE(boxes.Count(), 0);

        // While the box is open the timer ticks on; those ticks find nothing due.
        boxes.OnBox([pFrame](const MessageBoxRequest&) {
            SetNow(1995, 7, 14, 10, 0, 1);
            pFrame->OnTimer();
            QCOMPARE(pFrame->ToolBar()->IndicatorText(), QStringLiteral(" : 01 "));
        });
        SetNow(1995, 7, 14, 10, 0, 0);
        pFrame->OnTimer();
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Call Tokyo"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Alarm - 10:00:00 AM"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QCOMPARE(boxes.Last().pOwner, pFrame);
        // Planned again from the moment the box closed: the next half hour.
        QCOMPARE(pFrame->m_timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 10, 30, 0));
        QVERIFY(pFrame->m_strAlarmText.empty());
    }

    void applicationCommandsOpenTheirDialogs()
    {
        StartedApp app;
        WriteWorldCities();
        WriteClocks({StoredClock("Tokyo", "Japan", true)});
        QVERIFY(app.Start());
        BoxRecorder boxes;  // the Conversions dialog warns that measures.dat is missing here
        QList<QUrl> opened;
        CQvApp::SetUrlOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        // Each dialog's Help button opens the guide at the dialog's own section.
        bool bConversions = false;
        WhenModal<CConversionsDlg>([&](CConversionsDlg* pDlg) {
            bConversions = true;
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Help), Qt::LeftButton);
            pDlg->reject();
        });
        app.Frame()->Action(QvCmd::Conversions)->trigger();
        QVERIFY(bConversions);
        bool bAlarms = false;
        WhenModal<CAlarmsDlg>([&](CAlarmsDlg* pDlg) {
            bAlarms = true;
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Help), Qt::LeftButton);
            pDlg->reject();
        });
        app.Frame()->Action(QvCmd::Alarms)->trigger();
        QVERIFY(bAlarms);
        CQvApp::SetUrlOpener({});
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].fragment(), QStringLiteral("conversions"));
        QCOMPARE(opened[1].fragment(), QStringLiteral("alarms"));
        boxes.Clear();
        app.Frame()->Action(QvCmd::CityListMaintenance)->trigger();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("City List Maintenance")));
    }

    void dialogsOfTheToolkitAreGreyToo()
    {
        StartedApp app;
        WriteWorldCities();
        QVERIFY(app.Start());
        QDialog dlg;
        dlg.show();
        QCOMPARE(dlg.palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(dlg.palette().color(QPalette::WindowText), QColor(Qt::black));
    }
};

QTEST_MAIN(TestMainFrame)
#include "test_mainframe.moc"
