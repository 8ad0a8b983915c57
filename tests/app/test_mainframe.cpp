/*
 * Runs the whole program inside the test process and checks what its main window does. A typical
 * test writes city, clock and alarm files into the StartedApp's folder, sets the time with SetNow,
 * starts the program, then triggers actions or beats the timer by hand and reads windows, plans
 * and files back. Files and time have to be in place before Start, which loads from them.
 * BoxRecorder answers message boxes, and a callback given to WhenModal before the triggering
 * action drives the modal dialog. Services are replaced process-wide, so a test that swaps one
 * puts it back. The layout functions are also checked alone with plain rectangles.
 */
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include "alarmdialogs/alarmsdlg.h"
#include "alarms/alarmfile.h"
#include "app/aboutdlg.h"
#include "app/arrange.h"
#include "app/chooseclocksdlg.h"
#include "app/helpwindow.h"
#include "app/noticebar.h"
#include "app/sessionend.h"
#include "citydialogs/citylistdlg.h"
#include "conversiondialogs/conversionsdlg.h"
#include "platform/displayserver.h"
#include "resources/appresources.h"
#include "resources/dlg_alarms.h"
#include "resources/dlg_citylist.h"
#include "resources/messages.h"
#include "tests/support/alarmtestutil.h"
#include "tests/support/alertrecorder.h"
#include "tests/support/appfixture.h"
#include "tests/support/testservices.h"


using namespace appfixture;

namespace {

QStringList Titles(const QList<CClockFrame*>& frames)
{
    QStringList titles;
    for (const CClockFrame* pFrame : frames)
        titles << pFrame->windowTitle();
    return titles;
}

// Paris (base), Tokyo and Lima saved at the last exit, on 14 July 1995 at 10:00:30.
// A daily alarm at the hour and minute (24-hour) on the computer's clock.
AlarmRecord DailyAlarm(const char* pMessage, int nHour24, int nMinute)
{
    // The record holds a 12-hour time with a PM flag, so the 24-hour argument is split. Hour 0
    // becomes 12 with bPm 0, hour 10 stays 10 with bPm 0, hour 12 becomes 12 with bPm 1, and hour
    // 15 becomes 3 with bPm 1. Event and message get the same text, so a test can look for one
    // word in both.
    alarmtest::AlarmFields def;
    def.event = pMessage;
    def.message = pMessage;
    def.nHour = nHour24 % 12 == 0 ? 12 : nHour24 % 12;
    def.bPm = nHour24 >= 12 ? 1 : 0;
    def.nMinute = nMinute;
    def.city = "Tokyo";
    def.country = "Japan";
    return alarmtest::MakeAlarm(def);
}

// Every box went with the alarm sound and a notification of the same text, its summary the box's
// caption followed by the names of the events it shows (events: one entry per box).
void CheckSignalsMatchBoxes(const BoxRecorder& boxes, const AlertRecorder& alerts, const QStringList& events)
{
    // The list constructor repeats the sound's name once per box, so a missing sound and a surplus
    // one both fail the comparison. Boxes and sounds are counted from where the two recorders were
    // created, which is why the tests create them side by side.
    QCOMPARE(alerts.Sounds(), QStringList(boxes.Count(), kAlarmSoundEvent));
    QStringList notified;
    for (const RecordedNotification& n : alerts.Notifications())
        notified << n.strSummary + u'|' + n.strBody;
    QStringList expected;
    for (qsizetype i = 0; i < boxes.Count(); ++i) {
        // Summary and body are joined with a bar to compare both in one string. For a box
        // captioned "Alarm - 10:00:00 AM" with the event and text "Ten", the expected entry is
        // "Alarm - 10:00:00 AM: Ten|Ten". If events has fewer entries than there are boxes,
        // value() gives an empty name instead of reading past the end, and the comparison shows
        // the gap.
        const MessageBoxRequest& box = boxes.Boxes().at(i);
        expected << box.strCaption + QStringLiteral(": ") + events.value(i) + u'|' + box.strText;
    }
    QCOMPARE(notified, expected);
}

// The section the guide was last sent to, by a link, the list or Back ("" for the start).
QString HelpSection(const CHelpWindow* pHelp)
{
    // The section is the part of the browser's address after the "#", so this reads where
    // navigation went and not how far the page is scrolled. Tests that care about the scroll
    // position look at the text under the viewport's corner as well.
    return pHelp->findChild<QTextBrowser*>()->source().fragment();
}

void PrepareThreeClocks(const WorkFolder& folder)
{
    // Call this before Start. The order given here is the file order, so clock 0 is Paris, 1 is
    // Tokyo and 2 is Lima wherever a test uses an index, and Lima, opened last, begins as the
    // active window.
    WriteWorldCities(folder);
    WriteClocks(folder,
                {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"), StoredClock("Lima", "Peru")});
    SetNow(1995, 7, 14, 10, 0, 30);
}

// The strip's client area: the menu bar over the band of clocks, 53 pixels high.
QSize StripClientSize(CMainFrame* pFrame, int nWidth)
{
    // The menu bar's height is read from the live window since it depends on font and style; the
    // 53 pixels of the band are fixed. A menu bar of 20 pixels gives a client height of 73.
    return QSize(nWidth, pFrame->menuBar()->height() + 53);
}

// No empty band: the clock windows' client areas fill the band under the menu bar to its bottom.
void CheckStripHasNoEmptyBand(CMainFrame* pFrame)
{
    QMdiArea* pArea = pFrame->findChild<QMdiArea*>();
    // The checks go from outside in: the band has its fixed height, it starts right below the menu
    // bar, and it ends at the window's bottom edge. Together they leave no pixel row for an empty
    // strip above or below the clocks.
    QCOMPARE(pArea->viewport()->height(), 53);
    QCOMPARE(pArea->mapTo(pFrame, QPoint(0, 0)).y(), pFrame->menuBar()->height());
    QCOMPARE(pArea->mapTo(pFrame, QPoint(0, pArea->height())).y(), pFrame->height());
    for (CClockFrame* pClock : pFrame->ClockFrames()) {
        // The view's position is mapped into the viewport, not read from its parent, because the
        // clock window around it has a caption that lies above the band. It is the view that has
        // to start at row 0.
        QCOMPARE(pClock->View()->mapTo(pArea->viewport(), QPoint(0, 0)).y(), 0);
        QCOMPARE(pClock->View()->height(), 53);
    }
}

// A display server that can do what a test says, and records what it was asked.
class CFakeDisplayServer : public IDisplayServer {
public:
    // These three start as None, so a fresh fake has all the capabilities until a test takes one
    // away. What has to hold at startup must be set before Start; the lock-key answer can also be
    // changed later if lockKeysChanged is emitted afterwards.
    DisplayLack noLockKeys = DisplayLack::None;
    DisplayLack noKeepAbove = DisplayLack::None;
    DisplayLack noPlace = DisplayLack::None;
    // Empty means that the state of the lock keys isn't known, which differs from a state with all
    // three lights off.
    std::optional<LockKeyState> keys;
    QList<bool> keptAbove;  // each SetKeepAbove
    QList<QPoint> places;   // each PlaceWindow

    QString Name() const override { return QStringLiteral("fake"); }
    DisplayLack Missing(DisplayCapability capability) const override
    {
        // The answers come from the public fields at the moment of the call, so a test can change
        // them while the program runs. A capability outside the three cases counts as present.
        switch (capability) {
        case DisplayCapability::LockKeys: return noLockKeys;
        case DisplayCapability::KeepAbove: return noKeepAbove;
        case DisplayCapability::PlaceWindow: return noPlace;
        }
        return DisplayLack::None;
    }
    std::optional<LockKeyState> LockKeys() const override { return keys; }
    void RefreshLockKeys() override {}
    void SetKeepAbove(QWidget* pWindow, bool bAbove) override
    {
        // The request is recorded first, then carried out on the real window, so a test can check
        // both the call and the flag. Qt hides a visible window when its window flags change,
        // hence the show() at the end; without it the strip would vanish at each change of layer.
        keptAbove << bAbove;
        pWindow->setWindowFlag(Qt::WindowStaysOnTopHint, bAbove);
        pWindow->show();
    }
    void PlaceWindow(QWidget* pWindow, QPoint pos) override
    {
        // The position is kept in the list and also applied, so geometry checks work with the fake
        // as with a real server.
        places << pos;
        pWindow->move(pos);
    }
    void RaiseWindow(QWidget*, const QString&, std::function<void(RaiseOutcome)> onDone) override
    {
        // The refusal is reported before the call returns, so a caller gets its answer without the
        // event loop turning.
        onDone({false, RaiseRefusal::Refused});
    }
};

// Puts a fake display server in place for one test; the platform's own comes back after it.
class FakeDisplay {
public:
    // The service takes over the ownership of the fake, and the raw pointer is kept for the test's
    // own access. Declare a FakeDisplay before the StartedApp: the program then finds the fake
    // when it starts, and since locals are destroyed in reverse order, the program is gone before
    // the fake is.
    FakeDisplay()
    {
        auto pFake = std::make_unique<CFakeDisplayServer>();
        m_pFake = pFake.get();
        fixture::SetService(&CServices::pDisplayServer, std::move(pFake));
    }
    // Clearing the service destroys the fake, so m_pFake must not be used after this. Doing it in
    // the destructor also covers a test that left early at a failed check.
    ~FakeDisplay() { fixture::SetService(&CServices::pDisplayServer, nullptr); }
    CFakeDisplayServer* operator->() { return m_pFake; }

private:
    CFakeDisplayServer* m_pFake;
};

}  // namespace

// Qt Test runs the private slots one after the other; a slot whose name ends in _data supplies the
// rows for the slot of the same name without it. QVERIFY and QCOMPARE return from the function
// they stand in, so a failure inside a lambda or helper ends that function while the calling test
// goes on, though it is still counted as failed.
class TestMainFrame : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and drops a message-box handler that an earlier one may have left, so
    // that no test gets answers meant for another.
    void init() { fixture::SetService(&CServices::messageBox, {}); }

    void startupOpensTheSavedClocksInFileOrderAndTilesThem()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        BoxRecorder boxes;
        QVERIFY(app.Start());
        QCOMPARE(boxes.Count(), 0);
        CMainFrame* pFrame = app.Frame();
        QVERIFY(pFrame->isVisible());
        QCOMPARE(pFrame->pos(), QPoint(26, 16));
        // frameGeometry includes the window's frame, where geometry would not, so 600 by 440 is
        // the outer size, and pos() is likewise the outer corner.
        QCOMPARE(pFrame->frameGeometry().size(), QSize(600, 440));
        // Aimed at the wall clock's next second.
        QVERIFY(pFrame->Ticks().Timer().isActive());
        QVERIFY(pFrame->Ticks().Timer().isSingleShot());
        // A single shot is set again at each beat to meet the next whole second, so the wait is at
        // most one second plus the allowed lateness. A repeating timer would drift away from the
        // second's start.
        QVERIFY(pFrame->Ticks().Timer().interval() <= 1000 + kTickLateMs);

        const QList<CClockFrame*> frames = pFrame->ClockFrames();
        QCOMPARE(Titles(frames), QStringList({"Paris, France", "Tokyo, Japan", "Lima, Peru"}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(frames[i]->Clock(), i);
        // Offsets are stored with the sign turned round: east of Greenwich is negative. Paris is
        // one hour ahead in winter and two in summer, so in July the stored value is -2.
        QCOMPARE(app.Clocks().BaseHours(), -2);  // Paris in summer time

        // Tiled side by side: three columns over the whole client area, the active (last opened)
        // window first, as the window system orders them.
        const QRect area = MdiArea(pFrame)->viewport()->rect();
        // The width is divided in whole pixels, and the same quotient is used for size and
        // position. With an area 590 pixels wide, w is 196 and the windows start at 0, 196 and
        // 392, leaving two pixels free at the right.
        const int w = area.width() / 3;
        QCOMPARE(frames[2]->geometry(), QRect(0, 0, w, area.height()));
        QCOMPARE(frames[1]->geometry(), QRect(w, 0, w, area.height()));
        QCOMPARE(frames[0]->geometry(), QRect(2 * w, 0, w, area.height()));

        QCOMPARE(pFrame->ActiveClockFrame(), frames[2]);
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel - Lima, Peru"));
    }

    // Eleven saved clocks: the last one opened is the active window, focused, on top and checked
    // in the Window menu; the others lie beneath it in file order, each inactive.
    void startupLeavesTheLastClockActiveWithTheOthersBeneathInFileOrder()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        const char* const cities[][2] = {
            {"Paris", "France"}, {"Tokyo", "Japan"}, {"Lima", "Peru"}, {"New Delhi", "India"}};
        std::vector<CClock> stored;
        // The four cities repeat, so index 4 is Paris again, 9 is Tokyo and 10 is Lima. Clock 0
        // alone is the base clock. Repeating cities also makes sure that windows are told apart by
        // clock and not by title.
        for (int i = 0; i < 11; ++i)
            stored.push_back(StoredClock(cities[i % 4][0], cities[i % 4][1], i == 0));
        WriteClocks(app.Folder(), stored);
        SetNow(1995, 7, 14, 10, 0, 30);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QMdiArea* pArea = MdiArea(pFrame);
        const QList<CClockFrame*> frames = pFrame->ClockFrames();
        QCOMPARE(frames.size(), 11);
        const QList<QMdiSubWindow*> created = pArea->subWindowList(QMdiArea::CreationOrder);
        // Qt lists the topmost window last in stacking order and the latest activated one last in
        // activation order. Both being equal to the creation order means that the clocks lie in
        // file order from the bottom up, with the last one on top.
        QCOMPARE(pArea->subWindowList(QMdiArea::StackingOrder), created);
        QCOMPARE(pArea->subWindowList(QMdiArea::ActivationHistoryOrder), created);
        CClockFrame* pLast = frames.back();
        QCOMPARE(pFrame->ActiveClockFrame(), pLast);
        QCOMPARE(pFrame->focusWidget(), pLast->View());
        for (CClockFrame* pClock : frames) {
            QVERIFY(pClock->isVisible());
            QVERIFY(pClock->isEnabled());
            // Enabled and visible hold for all eleven, but the active state may be set on the last
            // one alone; two windows drawn as active would mislead the user about where a command
            // goes.
            QCOMPARE(pClock->windowState().testFlag(Qt::WindowActive), pClock == pLast);
        }
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel - Lima, Peru"));

        emit WindowMenu(pFrame)->aboutToShow();
        const QList<QAction*> list = WindowList(pFrame);
        QStringList texts;
        for (const QAction* pAction : list) {
            texts << pAction->text();
            QCOMPARE(pAction->isChecked(), pAction == list.back());
        }
        // The entries number the windows from 1, and an ampersand makes the digit a key. A single
        // key can't name 10 or 11, so those two have the number without an ampersand.
        QCOMPARE(texts,
                 QStringList({"&1 Paris, France", "&2 Tokyo, Japan", "&3 Lima, Peru", "&4 New Delhi, India",
                              "&5 Paris, France", "&6 Tokyo, Japan", "&7 Lima, Peru", "&8 New Delhi, India",
                              "&9 Paris, France", "10 Tokyo, Japan", "11 Lima, Peru"}));

        // The next window down the stack, as the window system keeps it.
        pArea->activatePreviousSubWindow();
        // One step back from the window at index 10 is index 9, whose city is 9 % 4 = 1, Tokyo.
        // The main window's title has to follow the activation as well.
        QCOMPARE(pFrame->ActiveClockFrame(), frames[9]);
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel - Tokyo, Japan"));
    }

    void windowMenuListsTheClockWindowsWithTheActiveOneChecked()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        const QList<CClockFrame*> frames = pFrame->ClockFrames();
        // Tokyo is activated before the menu is asked to open, because the check marks are set
        // when aboutToShow is handled. Emitting the signal does what opening the menu would do,
        // without showing it.
        MdiArea(pFrame)->setActiveSubWindow(frames[1]);
        emit WindowMenu(pFrame)->aboutToShow();
        const QList<QAction*>& list = WindowList(pFrame);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0]->text(), QStringLiteral("&1 Paris, France"));
        QCOMPARE(list[2]->text(), QStringLiteral("&3 Lima, Peru"));
        QVERIFY(!list[0]->isChecked());
        QVERIFY(list[1]->isChecked());
        QCOMPARE(WindowMenu(pFrame)->actions().back(), list[2]);

        // Triggering an entry is what a click on it does: the clock window behind the entry
        // becomes active, and the main title follows at once.
        list[0]->trigger();
        QCOMPARE(pFrame->ActiveClockFrame(), frames[0]);
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel - Paris, France"));
    }

    void maximisedClockWindowShowsInBracketsAndKeepsItsTitleBar()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        CClockFrame* pParis = pFrame->ClockFrames()[0];
        MdiArea(pFrame)->setActiveSubWindow(pParis);
        pParis->showMaximized();
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel - [Paris, France]"));
        // No buttons (and so no close button) move into the menu bar.
        QVERIFY(!pFrame->menuBar()->cornerWidget(Qt::TopRightCorner));
        QVERIFY(!pFrame->menuBar()->cornerWidget(Qt::TopLeftCorner));
        // The view starts below row 0 of its window, which means that the clock's own title bar
        // still takes up room above it although the window is maximised.
        QVERIFY(pParis->View()->geometry().top() > 0);
        pParis->showNormal();
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel - Paris, France"));
    }

    // The menus are built from their template: each item is the command's one action, which the
    // toolbar and the keys share.
    void menusAreBuiltFromTheirTemplate()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        const QList<QAction*> bar = pFrame->menuBar()->actions();
        const std::vector<MenuBarItemTemplate>& menu = MainMenuTemplate();
        QCOMPARE(bar.size(), qsizetype(menu.size()));
        for (std::size_t i = 0; i < menu.size(); ++i) {
            // Template and menu bar are walked with one index, so they have to agree in order as
            // well as in number; the size check before the loop keeps the index inside both.
            QAction* pBarAction = bar[qsizetype(i)];
            QCOMPARE(pBarAction->text(), QString::fromUtf8(menu[i].pText));
            // An entry without items is a command placed straight on the bar. Its bar action has
            // to be the command's own action, so that enabling and triggering work as they do
            // elsewhere.
            if (menu[i].items.empty()) {
                QVERIFY(!pBarAction->menu());
                QCOMPARE(pBarAction, pFrame->Action(menu[i].nId));
                continue;
            }
            // The Window menu's list of clock windows stays hidden while no clock is open.
            QList<QAction*> items;
            for (QAction* pAction : pBarAction->menu()->actions())
                if (pAction->isVisible())
                    items << pAction;
            // At least as many visible items as the template has; more are allowed here because
            // the extra ones are examined by text below.
            QVERIFY(items.size() >= qsizetype(menu[i].items.size()));
            // Past its template's items, the Window menu has the program's own: whether the
            // session starts it.
            QStringList extras;
            for (qsizetype k = qsizetype(menu[i].items.size()); k < items.size(); ++k)
                extras << (items[k]->isSeparator() ? QStringLiteral("-") : items[k]->text());
            // The Window menu is recognised by its first command and not by its place on the bar,
            // so moving the menu in the template leaves this check working.
            const bool bWindowMenu = menu[i].items.front().nId == QvCmd::RegularDisplay;
            QCOMPARE(extras, bWindowMenu ? QStringList({"-", "Start at &Login"}) : QStringList());
            for (std::size_t j = 0; j < menu[i].items.size(); ++j) {
                // Id 0 in the template stands for a separator. For the other ids the pointers are
                // compared, not the texts: a second action with the same text would not be greyed
                // or checked together with the first.
                const MenuItemTemplate& item = menu[i].items[j];
                if (item.nId == 0)
                    QVERIFY(items[qsizetype(j)]->isSeparator());
                else
                    QCOMPARE(items[qsizetype(j)], pFrame->Action(item.nId));
            }
        }
        QCOMPARE(pFrame->Action(QvCmd::ContextHelp)->shortcut(), QKeySequence(Qt::Key_F1));
        QVERIFY2(!KeyPane(pFrame, 0)->isEnabled(), "no lock-key state off X11");
    }

    // The lock-key panes show the keyboard's lights from the start and follow a lock key; the
    // one-second beat never asks for them.
    void keyPanesShowTheLockKeysFromTheStart()
    {
        // The service below reads this variable by reference, so changing it later in the test is
        // like pressing a key on the keyboard: the next query returns the new state.
        LockKeyState lights{true, false, true};
        int nQueries = 0;
        fixture::SetService(&CServices::lockKeys, [&] {
            ++nQueries;
            return std::optional<LockKeyState>(lights);
        });
        // Takes the service away even when a check below returns early. It stands after lights and
        // nQueries, so it is destroyed before the variables which the service refers to, and
        // before app, so that it outlives the program.
        struct Restore {
            ~Restore() { fixture::SetService(&CServices::lockKeys, {}); }
        } restore;
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        auto panes = [pFrame] {
            return QList<bool>{KeyPane(pFrame, 0)->isEnabled(), KeyPane(pFrame, 1)->isEnabled(),
                               KeyPane(pFrame, 2)->isEnabled()};
        };
        QCOMPARE(panes(), QList<bool>({true, false, true}));

        // The number of queries made while starting isn't fixed here; what counts is that three
        // beats of the timer add none to it. Asking the keyboard each second would be needless
        // work.
        const int nAtStart = nQueries;
        for (int nSecond : {1, 2, 3}) {
            SetNow(1995, 7, 14, 10, 0, nSecond);
            pFrame->Ticks().Tick();
        }
        QCOMPARE(nQueries, nAtStart);

        // No reports come on this platform: the release of a lock key has the lights read again.
        lights = {false, true, true};
        // The key event goes to the main window, and the panes change only some time after the
        // release, so the result is waited for with QTRY_COMPARE. The state it shows comes from
        // the service, not from which key was pressed: all of the first two lights differ.
        QTest::keyClick(pFrame, Qt::Key_CapsLock);
        QTRY_COMPARE(panes(), QList<bool>({false, true, true}));
    }

    void statusBarShowsThePromptThenTheIdleText()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        QStatusBar* pStatus = app.Frame()->statusBar();
        QCOMPARE(pStatus->currentMessage(), QString::fromUtf8(kIdlePrompt));
        // Showing the action's status tip stands in for pointing at the item. Clearing the message
        // then has to bring back the idle text, not leave the bar empty.
        pStatus->showMessage(app.Frame()->Action(QvCmd::Tile)->statusTip());
        QCOMPARE(pStatus->currentMessage(), CommandPrompt(QvCmd::Tile));
        pStatus->clearMessage();
        QCOMPARE(pStatus->currentMessage(), QString::fromUtf8(kIdlePrompt));
    }

    // Pointing at a menu item shows its prompt, greyed or not; a greyed item still does nothing.
    void greyedMenuItemsShowTheirPromptToo()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame));
        QStatusBar* pStatus = pFrame->statusBar();
        QMenu* pClocks = nullptr;
        // The menu is found by the command it holds, so its title and position don't matter here.
        // Bar entries without a menu are passed over first, as menu() gives null for them.
        for (QAction* pBarAction : pFrame->menuBar()->actions())
            if (pBarAction->menu() && pBarAction->menu()->actions().contains(pFrame->Action(QvCmd::CloseClock)))
                pClocks = pBarAction->menu();
        QVERIFY(pClocks);
        QSignalSpy closeTriggered(pFrame->Action(QvCmd::CloseClock), &QAction::triggered);

        // Two greyed commands from different menus and one enabled command for comparison. With no
        // clock open there is nothing to close, and the regular display is already on, so the
        // first two are disabled.
        const struct {
            QMenu* pMenu;
            int nId;
            bool bEnabled;
        } rows[] = {{pClocks, QvCmd::CloseClock, false},
                    {WindowMenu(pFrame), QvCmd::RegularDisplay, false},
                    {WindowMenu(pFrame), QvCmd::Cascade, true}};
        for (const auto& row : rows) {
            QAction* pAction = pFrame->Action(row.nId);
            QCOMPARE(pAction->isEnabled(), row.bEnabled);
            row.pMenu->popup(QPoint(10, 10));
            QVERIFY(QTest::qWaitForWindowExposed(row.pMenu));
            // A real mouse move over the item's rectangle is needed, since the prompt comes from
            // hovering. The menu must have been exposed before this, or its items would have no
            // settled geometry to aim at.
            QTest::mouseMove(row.pMenu, row.pMenu->actionGeometry(pAction).center());
            QTRY_COMPARE(pStatus->currentMessage(), CommandPrompt(row.nId));
            QCOMPARE(row.pMenu->activeAction(), pAction);
            // The click is made on the greyed rows alone. On Cascade it would carry out the
            // command, which isn't what this test is about.
            if (!row.bEnabled)
                QTest::mouseClick(row.pMenu, Qt::LeftButton, {}, row.pMenu->actionGeometry(pAction).center());
            row.pMenu->close();
            QTRY_COMPARE(pStatus->currentMessage(), QStringLiteral("For Help, press F1"));
        }
        // The spy proves that the click on the greyed Close item triggered nothing; the mode says
        // the same for Regular Display.
        QCOMPARE(closeTriggered.count(), 0);
        QCOMPARE(pFrame->Mode(), DisplayMode::Regular);
    }

    // Each slot holds the command's own action with its picture, or a separator.
    void toolbarSlotsHoldTheCommandsWithTheirPictures()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        CQvToolBar* pBar = ToolBar(app.Frame());
        const std::vector<ToolbarSlot>& slotTable = ToolbarSlots();
        QCOMPARE(pBar->actions().size(), qsizetype(slotTable.size()));
        for (std::size_t i = 0; i < slotTable.size(); ++i) {
            // A slot's index in the table is also its index among the toolbar's actions, so
            // separators count as slots. Inserting a slot moves the numbers of those after it,
            // which other tests use directly.
            QAction* pSlot = pBar->SlotAction(int(i));
            QCOMPARE(pBar->actions()[qsizetype(i)], pSlot);
            if (slotTable[i].nId == 0) {
                QVERIFY(pSlot->isSeparator());
            } else {
                QCOMPARE(pSlot, app.Frame()->Action(slotTable[i].nId));
                // The picture is requested at a ratio of 1.0 so that the size and the corner pixel
                // are the same on screens of any density.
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

    // A screen reader finds a name on every button of the toolbar, Qt's own included.
    void everyToolbarButtonHasAName()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        const QList<QAbstractButton*> buttons = ToolBar(app.Frame())->findChildren<QAbstractButton*>();
        QVERIFY(buttons.size() >= 9);
        for (QAbstractButton* pButton : buttons) {
            // Asks Qt's accessibility layer, as a screen reader would, instead of reading the text
            // property: a button showing a picture alone may have no text and still needs a name.
            QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pButton);
            QVERIFY(pAccessible);
            QVERIFY2(!pAccessible->text(QAccessible::Name).isEmpty(), qPrintable(pButton->objectName()));
        }
    }

    void secondsIndicatorFollowsTheClock()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        SetNow(1995, 7, 14, 10, 0, 7);
        QVERIFY(app.Start());
        // The beat is made by hand, so the test doesn't have to wait for the real timer. The text
        // has two digits with a leading zero, 7 giving " : 07 ", so its width stays steady.
        app.Frame()->Ticks().Tick();
        QCOMPARE(ToolBar(app.Frame())->IndicatorText(), QStringLiteral(" : 07 "));
        const QRect slot = ToolBar(app.Frame())->actionGeometry(ToolBar(app.Frame())->SlotAction(14));
        // The indicator isn't a toolbar item of its own but a pane laid over slot 14, 20 pixels to
        // the right of and 3 below the slot's corner. Moving that slot moves the pane with it.
        QCOMPARE(ToolBar(app.Frame())->IndicatorRect().topLeft(), slot.topLeft() + QPoint(20, 3));
        SetNow(1995, 7, 14, 10, 0, 59);
        app.Frame()->Ticks().Tick();
        QCOMPARE(ToolBar(app.Frame())->IndicatorText(), QStringLiteral(" : 59 "));
    }

    // A new second repaints the indicator's own small pane, not the toolbar beneath it.
    void newSecondRepaintsTheIndicatorAlone()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        SetNow(1995, 7, 14, 10, 0, 7);
        QVERIFY(app.Start());
        CQvToolBar* pBar = ToolBar(app.Frame());
        app.Frame()->Ticks().Tick();
        // One turn of the event loop delivers the paint events still waiting from the start and
        // the first tick. Without it they would be counted below as if the new second had caused
        // them.
        QTest::qWait(1);
        QWidget* pPane = nullptr;
        // The pane has no name to look for, so it is found as the visible direct child whose
        // rectangle is the indicator's.
        for (QWidget* pChild : pBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (pChild->isVisible() && pChild->geometry() == pBar->IndicatorRect())
                pPane = pChild;
        QVERIFY(pPane);
        // An opaque pane promises to paint all of its own area, so Qt needn't draw the toolbar
        // beneath it first. Without this attribute a new second would repaint part of the bar too.
        QVERIFY(pPane->testAttribute(Qt::WA_OpaquePaintEvent));

        struct PaintCounter : QObject {
            QHash<QObject*, int> counts;
            bool eventFilter(QObject* pWatched, QEvent* pEvent) override
            {
                // Counts paint events by receiver and returns false, so the events still reach
                // their widgets and painting goes on as usual.
                if (pEvent->type() == QEvent::Paint)
                    ++counts[pWatched];
                return false;
            }
        } painted;
        pBar->installEventFilter(&painted);
        pPane->installEventFilter(&painted);
        SetNow(1995, 7, 14, 10, 0, 8);
        app.Frame()->Ticks().Tick();
        // The pane's count is waited for because update requests are handled later, in the event
        // loop. Once the pane has been painted, a paint of the bar caused by the same tick would
        // have been counted too, so the next line can check at once.
        QTRY_COMPARE(painted.counts.value(pPane), 1);
        QCOMPARE(painted.counts.value(pBar), 0);
        QCOMPARE(pBar->IndicatorText(), QStringLiteral(" : 08 "));
    }

    void enablingRules_data()
    {
        QTest::addColumn<bool>("bClockWindow");
        QTest::addColumn<bool>("bSmall");
        // The four rows are all the combinations of the two conditions, so a rule that depends on
        // one of them by mistake fails in at least one row.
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
        WriteWorldCities(app.Folder());
        if (bClockWindow)
            WriteClocks(app.Folder(), {StoredClock("Tokyo", "Japan", true)});
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        // The program starts in the regular display, so the small one is reached by its command,
        // the way the user gets there.
        if (bSmall)
            pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QCOMPARE(pFrame->Mode() == DisplayMode::Small, bSmall);

        const QList<int> clockCommands{QvCmd::TimeDifference, QvCmd::CityFacts,  QvCmd::ChooseBaseClock,
                                       QvCmd::RenameClock,    QvCmd::ClockColor, QvCmd::ClockFont,
                                       QvCmd::CloseClock,     QvCmd::Alarms};
        // These commands act on the active clock and depend on there being one, in either display.
        // A toolbar button for the same command has to follow its action; commands without a
        // button give null and are skipped.
        for (int nId : clockCommands) {
            QCOMPARE(pFrame->Action(nId)->isEnabled(), bClockWindow);
            if (QWidget* pButton = ToolBar(pFrame)->widgetForAction(pFrame->Action(nId)))
                QCOMPARE(pButton->isEnabled(), bClockWindow);
        }
        for (int nId : {int(QvCmd::SelectCity), int(QvCmd::CityListMaintenance), int(QvCmd::Conversions),
                        int(QvCmd::About), int(QvCmd::Exit), int(QvCmd::HelpIndex), int(QvCmd::HelpUsing)})
            QVERIFY(pFrame->Action(nId)->isEnabled());
        // The two display commands exclude each other: the one for the display in use is greyed.
        // Choosing clocks and staying on top have a meaning for the strip alone, so they follow
        // the small display, clock or no clock.
        QCOMPARE(pFrame->Action(QvCmd::SmallDisplay)->isEnabled(), !bSmall);
        for (int nId : {int(QvCmd::RegularDisplay), int(QvCmd::ChooseClocks), int(QvCmd::AlwaysOnTop)})
            QCOMPARE(pFrame->Action(nId)->isEnabled(), bSmall);
        // Tiling, cascading and the two bars belong to the regular window; in the strip the clocks
        // are laid out by the program and both bars are hidden.
        for (int nId : {int(QvCmd::Tile), int(QvCmd::Cascade), int(QvCmd::ArrangeIcons), int(QvCmd::Toolbar),
                        int(QvCmd::StatusBar)})
            QCOMPARE(pFrame->Action(nId)->isEnabled(), !bSmall);
        QVERIFY(!pFrame->Action(QvCmd::Toolbar)->isCheckable());
        QVERIFY(!pFrame->Action(QvCmd::StatusBar)->isCheckable());
    }

    void closingTheLastClockWindowDisablesTheClockCommands()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Tokyo", "Japan", true), StoredClock("Lima", "Peru")});
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        // The second clock is closed first. One window is left, so the commands must stay enabled;
        // they may go grey only at zero. The closed clock stays in the list at its index with both
        // flags cleared, which is why the next call can still use index 0.
        pFrame->CloseClockWindow(1);
        QCOMPARE(pFrame->ClockFrames().size(), 1);
        QVERIFY(!app.Clocks().At(1).bOpen);
        QVERIFY(!app.Clocks().At(1).bSmallShown);
        QVERIFY(pFrame->Action(QvCmd::ClockFont)->isEnabled());
        pFrame->CloseClockWindow(0);
        QVERIFY(!pFrame->Action(QvCmd::ClockFont)->isEnabled());
        QVERIFY(!pFrame->Action(QvCmd::Alarms)->isEnabled());
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel"));
    }

    void noToTheExitQuestionKeepsEverythingRunning()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        // The recorder is created after the start and answers No to what comes, so its count
        // covers the exit question alone.
        BoxRecorder boxes(MsgResult::No);
        pFrame->Action(QvCmd::Exit)->trigger();
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Do you really want to exit from Quorvel?"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Confirmation"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Question);
        QCOMPARE(boxes.Last().buttons, MsgButtons::YesNo);
        QCOMPARE(boxes.Last().pOwner, pFrame);
        QVERIFY(pFrame->isVisible());
        QVERIFY(pFrame->Ticks().Timer().isActive());
        QCOMPARE(pFrame->ClockFrames().size(), 3);
        for (CClockFrame* pClock : pFrame->ClockFrames())
            QVERIFY(pClock->isVisible());

        // Closing the window itself asks the same.
        QVERIFY(!pFrame->close());
        QCOMPARE(boxes.Count(), 2);
        QVERIFY(pFrame->isVisible());
    }

    // The 24-Hour Clock item: its check mark, every clock window's time in both displays, and the
    // choice kept in the settings file for the next start.
    void twentyFourHourClockShowsEveryClockOnItAndIsRemembered()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QAction* pItem = pFrame->Action(QvCmd::TwentyFourHourClock);
        QVERIFY(WindowMenu(pFrame)->actions().contains(pItem));
        QCOMPARE(pItem->text(), QStringLiteral("24-&Hour Clock"));
        QVERIFY(pItem->isEnabled());
        QVERIFY(!pItem->isChecked());
        // Captures pFrame by reference, so after the restart below, when pFrame is set to the new
        // main window, the same lambda reads the new clocks. A capture by value would leave it
        // with the destroyed window.
        auto lines = [&](int nClock) { return pFrame->FrameOfClock(nClock)->View()->CurrentLines(); };
        // The computer's clock is Paris time, two hours ahead of Greenwich in July. 10:00 there is
        // 08:00 at Greenwich, which makes 17:00 in Tokyo, nine hours ahead, and 03:00 in Lima,
        // five hours behind.
        QCOMPARE(lines(1)[0], QStringLiteral("05:00 PM"));
        QCOMPARE(lines(2)[0], QStringLiteral("03:00 AM"));

        pItem->trigger();
        QVERIFY(pItem->isChecked());
        // In the regular display the lines are time, weekday and date. In the small display they
        // are city, short weekday with date, and time with seconds, so the time moves from index 0
        // to index 2.
        QCOMPARE(lines(0), (std::array<QString, 3>{"10:00", "Friday", "07/14/1995"}));
        QCOMPARE(lines(1)[0], QStringLiteral("17:00"));
        QCOMPARE(lines(2)[0], QStringLiteral("03:00"));
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QCOMPARE(lines(1), (std::array<QString, 3>{"Tokyo", "Fri. 07/14/1995", "17:00:30"}));
        pFrame->Action(QvCmd::RegularDisplay)->trigger();
        // The settings file is read after ExitInstance has returned success. The display was
        // switched back to regular before it, so the next start is compared in the same lines as
        // before.
        QCOMPARE(app.pApp->ExitInstance(), 0);
        QVERIFY(QString::fromStdString(fixture::FileBytes(app.Folder().SettingsFile()))
                    .contains(QStringLiteral("24_hour_clock = true")));

        // The first program is destroyed before the second is started in the same folder, so what
        // the second shows can have come from the files alone.
        app.pApp.reset();
        QVERIFY(app.Start());
        pFrame = app.Frame();
        pItem = pFrame->Action(QvCmd::TwentyFourHourClock);
        QVERIFY(pItem->isChecked());
        QCOMPARE(lines(1)[0], QStringLiteral("17:00"));
        pItem->trigger();
        QVERIFY(!pItem->isCheckable());
        QCOMPARE(lines(1)[0], QStringLiteral("05:00 PM"));
    }

    void yesToTheExitQuestionSavesTheBaseClockFirst()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        // Lima has become the base clock; Tokyo was closed.
        app.Clocks().SetBaseClock(2);
        // Clock indexes stay as they were after a close, so the base clock is still index 2 here.
        // The order of these two steps leaves Lima as base and Paris as the other open clock.
        pFrame->CloseClockWindow(1);
        BoxRecorder boxes(MsgResult::Yes);
        pFrame->Action(QvCmd::Exit)->trigger();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(!pFrame->isVisible());
        QVERIFY(!pFrame->Ticks().Timer().isActive());
        // ExitInstance does the closing work after the window has gone. It returns 0 when saving
        // went well, and the count of boxes stays at 1: a good save is silent.
        QCOMPARE(app.pApp->ExitInstance(), 0);
        QCOMPARE(boxes.Count(), 1);
        // The saved order isn't the list's order 0, 2 but base clock first: Lima, then Paris.
        // Tokyo, closed before the exit, isn't written.
        QCOMPARE(SavedCities(app.Folder()), (std::vector<std::string>{"Lima", "Paris"}));
    }

    void exitAfterAStartWithoutTheCityDatabaseKeepsTheSavedClocks()
    {
        StartedApp app;
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan")});
        // The bytes are taken before the program starts, so a change made while starting would be
        // noticed as well as one made at the exit.
        const std::string before = FileBytes(app.Folder().ClockFile());
        BoxRecorder boxes(MsgResult::Yes);
        QVERIFY(app.Start());
        // One warning names both files: the database that is missing and the clock file that will
        // be kept for it. The program still starts, with an empty main window.
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat")));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("actvclks.dat")));
        QVERIFY(app.Frame()->isVisible());
        QCOMPARE(app.Frame()->ClockFrames().size(), 0);
        app.Frame()->Action(QvCmd::Exit)->trigger();
        QCOMPARE(app.pApp->ExitInstance(), 0);
        // With no clocks loaded, an ordinary save would write an empty list over the user's
        // clocks. Comparing bytes shows that the file was left alone entirely.
        QCOMPARE(FileBytes(app.Folder().ClockFile()), before);
    }

    void aFailedSaveIsShownAndKeepsTheOldFile()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        const std::string before = FileBytes(app.Folder().ClockFile());
        BoxRecorder boxes(MsgResult::Yes);
        app.Frame()->Action(QvCmd::Exit)->trigger();
        // A file size limit below the new file's: the write fails half way, as on a full disk.
        struct rlimit limit {};
        // The current limits are read first so that they can be put back. Only the soft limit is
        // lowered; the hard one is passed on as it is, since an ordinary process couldn't raise it
        // again afterwards.
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        const struct rlimit small = {200, limit.rlim_max};
        // A write past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // makes the write fail with an error instead, and that error is what the program has to
        // deal with.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept in a variable and checked after the limit and the handler are back. A
        // check here could return early and leave the tests after it unable to write files of more
        // than 200 bytes.
        const int nExit = app.pApp->ExitInstance();
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(nExit, 1);
        // The first box was the exit question, the second is the warning about the save. The exit
        // code of 1 tells the caller that something was lost.
        QCOMPARE(boxes.Count(), 2);
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("actvclks.dat")));
        // The old file is whole after a write that broke off half way, so new contents can't be
        // written straight over it; a truncated file would lose both the old clocks and the new.
        QCOMPARE(FileBytes(app.Folder().ClockFile()), before);
    }

    // A damaged city file (empty, or holding none of the saved cities) must not cost the saved
    // clocks: one warning, no clocks, and actvclks.dat as it was after the exit.
    void damagedCityFileWarnsOnceAndKeepsTheSavedClocks_data()
    {
        QTest::addColumn<bool>("bEmpty");
        QTest::newRow("empty city file") << true;
        QTest::newRow("one other city") << false;
    }
    void damagedCityFileWarnsOnceAndKeepsTheSavedClocks()
    {
        QFETCH(bool, bEmpty);
        StartedApp app;
        // Both files can be opened and read, unlike a missing one. The first holds no city at all,
        // the second a valid city that none of the saved clocks uses, so the damage shows only
        // when the clocks are matched against it.
        if (bEmpty)
            WriteCities({}, app.Folder().CityFile());
        else
            WriteCities({City("Oslo", "Norway", 1, 0, true)}, app.Folder().CityFile());
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan")});
        const std::string before = FileBytes(app.Folder().ClockFile());
        BoxRecorder boxes(MsgResult::Yes);
        QVERIFY(app.Start());
        // Two saved clocks find no city, yet there is one box, about the file and not about each
        // clock.
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Warning"));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat")));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("actvclks.dat will not be changed")));
        QCOMPARE(app.Frame()->ClockFrames().size(), 0);
        app.Frame()->Action(QvCmd::Exit)->trigger();
        QCOMPARE(app.pApp->ExitInstance(), 0);
        QCOMPARE(FileBytes(app.Folder().ClockFile()), before);
    }

    void clocksOfDeletedCitiesAreNamedInOneBoxAndKept()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(),
                    {StoredClock("Paris", "France", true), StoredClock("Atlantis", "Ocean"),
                     StoredClock("Tokyo", "Japan"), StoredClock("Mu", "Pacific")});
        SetNow(1995, 7, 14, 10, 0, 30);
        BoxRecorder boxes(MsgResult::Yes);
        QVERIFY(app.Start());
        QCOMPARE(boxes.Count(), 1);
        // The two names are expected on neighbouring lines in file order, though Tokyo stands
        // between them in the file: clocks that were found aren't listed.
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("\nAtlantis, Ocean\nMu, Pacific\n")));
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("cityinfo.dat")));
        QCOMPARE(Titles(app.Frame()->ClockFrames()), QStringList({"Paris, France", "Tokyo, Japan"}));
        app.Frame()->Action(QvCmd::Exit)->trigger();
        // The open clocks come first, Paris as the base and then Tokyo, followed by the two
        // without a city. Dropping those at the exit would turn a passing fault of the database
        // into a lasting loss.
        QCOMPARE(app.pApp->ExitInstance(), 0);
        // Kept after the open clocks, for a database that finds them again.
        QCOMPARE(SavedCities(app.Folder()), (std::vector<std::string>{"Paris", "Tokyo", "Atlantis", "Mu"}));
    }

    // Only a missing actvclks.dat means "no clocks yet"; a named pipe in its place is reported by
    // name and reason at once (it never blocks) and is still a named pipe after the exit.
    void clockFileThatCantBeReadIsReportedAndLeftAlone()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        // Opening a named pipe for reading waits until someone opens it for writing, and nobody
        // does here. If the program opened the file without looking at its type first, this test
        // would hang instead of failing.
        QCOMPARE(::mkfifo(app.Folder().ClockFile().c_str(), 0644), 0);
        BoxRecorder boxes(MsgResult::Yes);
        QVERIFY(app.Start());
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(boxes.Last().strText.contains(QStringLiteral("actvclks.dat: not a regular file but a named pipe")));
        QCOMPARE(app.Frame()->ClockFrames().size(), 0);
        app.Frame()->Action(QvCmd::Exit)->trigger();
        QCOMPARE(app.pApp->ExitInstance(), 0);
        struct stat st {};
        // lstat looks at the entry itself and doesn't follow a link, so replacing the pipe by a
        // link or a regular file at the exit would be noticed.
        QCOMPARE(::lstat(app.Folder().ClockFile().c_str(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    void clockStoredAsClosedIsOpenAndSavedAgain()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        CClock tokyo = StoredClock("Tokyo", "Japan");
        // The flag is set to false in the file, but being in the file is what counts: the clock
        // opens all the same and is saved again at the exit.
        tokyo.bOpen = false;
        WriteClocks(app.Folder(), {StoredClock("Paris", "France", true), tokyo});
        BoxRecorder boxes(MsgResult::Yes);
        QVERIFY(app.Start());
        QCOMPARE(app.Frame()->ClockFrames().size(), 2);
        app.Frame()->Action(QvCmd::Exit)->trigger();
        QCOMPARE(app.pApp->ExitInstance(), 0);
        QCOMPARE(SavedCities(app.Folder()), (std::vector<std::string>{"Paris", "Tokyo"}));
    }

    // The session manager's commit request saves the clocks as they stand, without asking.
    void sessionCommitSavesWithoutAsking()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        app.Frame()->CloseClockWindow(1);
        // The recorder would answer No if anything were asked, and the count below shows that
        // nothing was. At the end of a session there may be nobody to answer.
        BoxRecorder boxes(MsgResult::No);
        QVERIFY(app.pApp->SessionEnd());
        // The handler is called directly, in place of a session manager. The clocks are written
        // during this call, without an exit, and the window stays open because the session's end
        // may still be called off.
        app.pApp->SessionEnd()->OnCommitDataRequest();
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(SavedCities(app.Folder()), (std::vector<std::string>{"Paris", "Lima"}));
        QVERIFY(app.Frame()->isVisible());
    }

    // An edit left in an open dialog at the end of the session: saved as its Save saves it when
    // its fields pass, without a box; otherwise kept from the file and named in a box at the exit.
    void sessionEndSavesADialogsEditOrNamesIt_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("saved");
        QTest::newRow("fields that pass are saved") << QStringLiteral("5") << true;
        QTest::newRow("a refused field leaves the edit unsaved") << QStringLiteral("99") << false;
    }
    void sessionEndSavesADialogsEditOrNamesIt()
    {
        // Day 5 passes the dialog's own checks and 99 doesn't; the new message is typed in both
        // rows, so an edit with one refused field must leave the good field out of the file too.
        QFETCH(QString, day);
        QFETCH(bool, saved);
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        alarmtest::WriteRecords(app.Folder().AlarmFile(), std::vector<AlarmRecord>{DailyAlarm("Early", 3, 0)});
        QVERIFY(app.Start());
        app.Frame()->CloseClockWindow(1);
        BoxRecorder boxes;
        QString title;
        // Guards against a dialog that never opened: the checks inside the callback would then be
        // skipped without a failure.
        bool bRan = false;
        WhenModal<CAlarmsDlg>([&](CAlarmsDlg* pDlg) {
            bRan = true;
            title = pDlg->windowTitle();
            auto* pBox = Control<QCheckBox>(pDlg, IdAlarms::ActivateModify);
            // The click goes 6 pixels from the left edge, onto the box itself. A click at the
            // control's centre could land beside the label's text, where it might not count.
            QTest::mouseClick(pBox, Qt::LeftButton, {}, QPoint(6, pBox->height() / 2));
            QTest::mouseClick(Control<QPushButton>(pDlg, IdAlarms::Modify), Qt::LeftButton);
            for (const auto& [nId, text] :
                 {std::pair{IdAlarms::Day, day}, {IdAlarms::Message, QStringLiteral("Late")}}) {
                // Select all, delete, then type: the field holds exactly the new text, whatever
                // the record had there. The keys go through the control as a user's would, so the
                // dialog sees its edits in the usual way.
                QWidget* pEdit = Control<QWidget>(pDlg, nId);
                pEdit->setFocus();
                QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(pEdit, Qt::Key_Delete);
                QTest::keyClicks(pEdit, text);
            }
            // The end of the session arrives while the dialog is still open with its edit unsaved.
            // No box may come up at this point; whether the edit was saved shows in
            // HasUnsavedEdits.
            app.pApp->SessionEnd()->OnCommitDataRequest();
            QCOMPARE(boxes.Count(), 0);
            QCOMPARE(pDlg->HasUnsavedEdits(), !saved);
            // reject() discards what is still in the fields, so the record read back below can
            // hold the new text only if the commit request had saved it.
            pDlg->reject();
        });
        app.Frame()->Action(QvCmd::Alarms)->trigger();
        QVERIFY(bRan);
        const AlarmRecord stored = ReadAlarmRecords(app.Folder().AlarmFile()).records.at(0);
        QCOMPARE(AlarmMessage(stored), std::string(saved ? "Late" : "Early"));
        // In the refused row the day is compared with a freshly made copy of the first record, so
        // the check doesn't depend on which day the helper fills in.
        QCOMPARE(int(stored.nDay), saved ? 5 : int(DailyAlarm("Early", 3, 0).nDay));
        // The clocks are saved in both rows: a dialog that refuses its edit doesn't hold up the
        // rest of the commit.
        QCOMPARE(SavedCities(app.Folder()), (std::vector<std::string>{"Paris", "Lima"}));

        QCOMPARE(app.pApp->ExitInstance(), 0);
        // The notice about the lost edit waits for the exit, and names the dialog by the title it
        // had while open. An edit that was saved needs no word.
        if (saved) {
            QCOMPARE(boxes.Count(), 0);
        } else {
            QCOMPARE(boxes.Count(), 1);
            QCOMPARE(boxes.Last().strText, QString::fromUtf8(kEditsNotSavedAtSessionEnd).arg(title));
            QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        }
    }

    // The window list is built when the Window menu opens, not at every opened clock, and its
    // entries are reused the next time.
    void windowListIsBuiltWhenTheMenuOpensAndReused()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        // Three clocks are open and the list is still empty: building it is left to the first
        // opening of the menu.
        QVERIFY(WindowList(pFrame).isEmpty());
        emit WindowMenu(pFrame)->aboutToShow();
        // Taken as a copy, since the list is changed by the second opening and the old entries are
        // needed to compare with.
        const QList<QAction*> first = WindowList(pFrame);
        QCOMPARE(first.size(), 3);
        const qsizetype nMenuEntries = WindowMenu(pFrame)->actions().size();
        pFrame->CloseClockWindow(0);
        emit WindowMenu(pFrame)->aboutToShow();
        const QList<QAction*>& second = WindowList(pFrame);
        QCOMPARE(second.size(), 2);
        // The first entry is the same action as before but now stands for Tokyo, because Paris was
        // closed and the rest moved up. One entry fewer is in the menu than before, so the spare
        // one doesn't stay behind.
        QCOMPARE(second[0], first[0]);
        QCOMPARE(second[0]->text(), QStringLiteral("&1 Tokyo, Japan"));
        QCOMPARE(WindowMenu(pFrame)->actions().size(), nMenuEntries - 1);
        // A reused entry must lead to the window it names now. If it still led to its former
        // clock, this would aim at the closed Paris window.
        second[0]->trigger();
        QCOMPARE(pFrame->ActiveClockFrame()->windowTitle(), QStringLiteral("Tokyo, Japan"));
    }

    // The computer's clock set back past an alarm: the next tick plans from the new time.
    void clockSetBackPlansTheAlarmsAgain()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        AlarmRecord nine{};
        std::memset(&nine, 0, sizeof nine);
        SetFieldText(nine.szEvent, "Nine");
        SetFieldText(nine.szMessage, "Nine o'clock");
        nine.nHour = 9;
        nine.nDay = 1;
        nine.nFrequency = AlarmDaily;
        {
            // The inner block closes the file before the program starts and opens it itself.
            AlarmFile file;
            QVERIFY(file.Open(app.Folder().AlarmFile(), RecordFile::Mode::ReadWriteCreate));
            QVERIFY(file.Append(nine) >= 0);
        }
        SetNow(1995, 7, 14, 10, 10, 0);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        // At 10:10 the nine o'clock alarm is past for today, so the next event is the pass the
        // program makes at each half hour.
        QCOMPARE(pFrame->Scheduler().Plan().timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 10, 30, 0));
        pFrame->Ticks().Tick();
        // The tick before this one let the program see 10:10; now the time is earlier than the
        // last it saw. If the plan made at 10:10 were kept, nothing would happen before 10:30 and
        // the alarm at 9:00 would be missed.
        SetNow(1995, 7, 14, 8, 50, 0);
        pFrame->Ticks().Tick();
        QCOMPARE(pFrame->Scheduler().Plan().timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 9, 0, 0));
        QCOMPARE(pFrame->Scheduler().Plan().strAlarmText, std::string("Nine o'clock"));
    }

    // alarms.dat unreadable: the failure stands on the notice bar, not in a box at every pass; a
    // notice the user closed stays closed while the same failure lasts, and a failure after a pass
    // that went well is shown again.
    void failedAlarmPassIsShownOnceUntilAPassSucceeds()
    {
        const QString key = QStringLiteral("alarm-pass");
        const QString text = QStringLiteral(
            "No alarm can go off: the file, alarms.dat, can't be read: not a regular file but a folder.");
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        // A folder under the file's name makes reading fail in a dependable way, whatever rights
        // the user running the tests has.
        QVERIFY(QDir().mkdir(QString::fromStdString(app.Folder().AlarmFile())));
        BoxRecorder boxes;
        SetNow(1995, 7, 14, 9, 59, 50);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        CNoticeBar* pBar = pFrame->NoticeBar();
        // The first pass is made at the start, so the notice is there before any tick.
        QVERIFY(pBar->HasNotice(key));
        QCOMPARE(pBar->NoticeText(key), text);

        SetNow(1995, 7, 14, 10, 0, 0);  // a pass at the half hour, failing the same way
        pFrame->Ticks().Tick();
        QCOMPARE(pBar->NoticeText(key), text);
        // From here on the user has dismissed the notice. The passes at 10:30 and 11:00 fail for
        // the same reason and must not bring it back; 10:59 is a tick between two passes.
        pBar->CloseButton(key)->click();
        QVERIFY(!pBar->HasNotice(key));
        for (int nMinute : {30, 59}) {
            SetNow(1995, 7, 14, 10, nMinute, 0);
            pFrame->Ticks().Tick();
        }
        SetNow(1995, 7, 14, 11, 0, 0);
        pFrame->Ticks().Tick();
        QVERIFY2(!pBar->HasNotice(key), "the same failure again");

        // With the folder gone there is no alarm file, which counts as a pass that went well. That
        // success at 11:30 ends the failure, so the same text at 12:00 is a new failure and is
        // shown again.
        QVERIFY(QDir().rmdir(QString::fromStdString(app.Folder().AlarmFile())));
        SetNow(1995, 7, 14, 11, 30, 0);
        pFrame->Ticks().Tick();
        QVERIFY(!pBar->HasNotice(key));
        QVERIFY(QDir().mkdir(QString::fromStdString(app.Folder().AlarmFile())));
        SetNow(1995, 7, 14, 12, 0, 0);
        pFrame->Ticks().Tick();
        QCOMPARE(pBar->NoticeText(key), text);
        // The recorder has been in place since before the start, so this covers all the failing
        // passes: not one of them interrupted the user with a box.
        QCOMPARE(boxes.Count(), 0);
    }

    // No alarms.dat is no failure: no alarm was saved yet.
    void missingAlarmFileIsNoFailure()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        SetNow(1995, 7, 14, 9, 59, 50);
        QVERIFY(app.Start());
        // This is checked after the start alone, as the first pass is part of it. A new user
        // without alarms must not be met by a warning.
        QVERIFY(!app.Frame()->NoticeBar()->HasNotice(QStringLiteral("alarm-pass")));
    }

    void hidingTheToolbarRetilesIntoTheLargerArea()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        const int nBefore = pFrame->ClockFrames()[0]->height();
        // The command switches the toolbar's visibility. Hiding it makes the area higher, and the
        // clocks, still tiled, have to grow with it and not leave a gap at the bottom.
        pFrame->Action(QvCmd::Toolbar)->trigger();
        QVERIFY(!ToolBar(pFrame)->isVisible());
        const QRect area = MdiArea(pFrame)->viewport()->rect();
        QVERIFY(pFrame->ClockFrames()[0]->height() > nBefore);
        QCOMPARE(pFrame->ClockFrames()[0]->height(), area.height());
        pFrame->Action(QvCmd::StatusBar)->trigger();
        QVERIFY(!pFrame->statusBar()->isVisible());
        // The height is read from the viewport again, because hiding the status bar has enlarged
        // it since the area was taken above.
        QCOMPARE(pFrame->ClockFrames()[0]->height(), MdiArea(pFrame)->viewport()->height());
        pFrame->Action(QvCmd::Toolbar)->trigger();
        QVERIFY(ToolBar(pFrame)->isVisible());
    }

    void tileFollowsTheWindowSystemsRowsAndColumns()
    {
        // Five windows: two columns, the last one taking the three left over.
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(),
                    {StoredClock("Paris", "France", true), StoredClock("Tokyo", "Japan"), StoredClock("Lima", "Peru"),
                     StoredClock("New Delhi", "India"), StoredClock("Tokyo", "Japan")});
        QVERIFY(app.Start());
        const QList<CClockFrame*> frames = app.Frame()->ClockFrames();
        QCOMPARE(frames.size(), 5);
        // Five windows give two columns: two windows of half the height in the first, three of a
        // third of the height in the second. Since the last opened is placed first, frames 4 and 3
        // fill the first column and 2, 1 and 0 the second.
        const QRect area = MdiArea(app.Frame())->viewport()->rect();
        // Window system order: the last opened first.
        QCOMPARE(frames[4]->geometry(), QRect(0, 0, area.width() / 2, area.height() / 2));
        QCOMPARE(frames[3]->geometry(), QRect(0, area.height() / 2, area.width() / 2, area.height() / 2));
        QCOMPARE(frames[2]->geometry(), QRect(area.width() / 2, 0, area.width() / 2, area.height() / 3));
        // The division comes before the multiplication, as in the layout itself. For a height of
        // 400 the third window starts at 2 * 133 = 266; multiplying first would also give 266
        // here, but for 401 it gives 267.
        QCOMPARE(frames[0]->geometry().top(), 2 * (area.height() / 3));
    }

    void cascadeGivesEachClockAUsableSize()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        // The regular window: each clock three quarters of the client area, a title bar apart,
        // the active one on top.
        pFrame->Action(QvCmd::Cascade)->trigger();
        const QSize area = MdiArea(pFrame)->viewport()->size();
        // The stack is listed from the bottom up, so stack[0] is the window at the corner and the
        // last is on top. The cascade has to follow this order, or a window would hide the title
        // bars of those before it.
        const QList<QMdiSubWindow*> stack = MdiArea(pFrame)->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stack.size(), 3);
        QCOMPARE(stack.last(), MdiArea(pFrame)->activeSubWindow());
        // The step depends on the height of a title bar in the current style, so it is measured
        // between the first two windows and then used to check all three. At least 10 pixels are
        // asked for, so that a title bar can be seen and caught.
        const int nStep = stack[1]->y() - stack[0]->y();
        QVERIFY(nStep >= 10);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(stack[k]->geometry(), QRect(k * nStep, k * nStep, area.width() * 3 / 4, area.height() * 3 / 4));
            const QSize client = static_cast<CClockFrame*>(stack[k])->View()->size();
            // The size is translated into the text it allows: even the small lines must come out
            // at 9 or more.
            QVERIFY(ComputeClockGeometry(client.width(), client.height()).nSmallHeight >= 9);
        }

        // A small main window: the clocks keep the size at which their three lines show, even
        // when a maximised one is among them.
        stack[1]->showMaximized();
        // Three quarters of this window would be too small for three lines of text, so the minimum
        // takes over and the clocks may reach past the visible area. The maximised window must be
        // restored first, or it would keep covering the others.
        pFrame->resize(220, 170);
        pFrame->Action(QvCmd::Cascade)->trigger();
        for (QMdiSubWindow* pWindow : MdiArea(pFrame)->subWindowList()) {
            QVERIFY(!pWindow->isMaximized());
            const QSize client = static_cast<CClockFrame*>(pWindow)->View()->size();
            QVERIFY2(client.width() >= kMinClockClientSize.width() && client.height() >= kMinClockClientSize.height(),
                     qPrintable(QStringLiteral("%1 x %2").arg(client.width()).arg(client.height())));
            QVERIFY(ComputeClockGeometry(client.width(), client.height()).nSmallHeight >= 9);
        }
    }

    void cascadeStartsAgainAtTheTopWhenTheAreaIsFull_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("nWindows");
        QTest::addColumn<QList<QRect>>("expected");
        // Three quarters of 400 by 300 is 300 by 225, and each window is moved 20 pixels right and
        // down from the one before. The third ends at 40 + 225 = 265, inside the area's 300.
        QTest::newRow("three in a large area")
            << QSize(400, 300) << 3 << QList<QRect>{{0, 0, 300, 225}, {20, 20, 300, 225}, {40, 40, 300, 225}};
        QTest::newRow("the fourth would reach past the bottom")
            << QSize(400, 280) << 4
            << QList<QRect>{{0, 0, 300, 210}, {20, 20, 300, 210}, {40, 40, 300, 210}, {60, 60, 300, 210}};
        QTest::newRow("starting again") << QSize(400, 260) << 4
                                        << QList<QRect>{{0, 0, 300, 195},
                                                        {20, 20, 300, 195},
                                                        {40, 40, 300, 195},
                                                        {60, 60, 300, 195}};
        // Three quarters of 100 by 60 would be 75 by 45, below the minimum of 110 by 80, so the
        // minimum is used. It is larger than the area itself, which leaves no room for a step:
        // both windows sit at the corner.
        QTest::newRow("area smaller than the minimum: all at the corner, at the minimum")
            << QSize(100, 60) << 2 << QList<QRect>{{0, 0, 110, 80}, {0, 0, 110, 80}};
    }

    void cascadeStartsAgainAtTheTopWhenTheAreaIsFull()
    {
        QFETCH(QSize, area);
        QFETCH(int, nWindows);
        QFETCH(QList<QRect>, expected);
        QCOMPARE(CascadeRects(area, 20, QSize(110, 80), nWindows), expected);
    }

    void tileRects_data()
    {
        QTest::addColumn<int>("nWindows");
        QTest::addColumn<QList<QRect>>("expected");
        QTest::newRow("no window") << 0 << QList<QRect>{};
        // One window is a grid of one row and one column, so it gets the whole area.
        QTest::newRow("one fills the area") << 1 << QList<QRect>{{0, 0, 600, 400}};
        // The expected grids go with a row count equal to the whole part of the square root. For
        // three that is 1, which puts all of them side by side in columns of 600 / 3 = 200.
        QTest::newRow("three in a row of columns")
            << 3 << QList<QRect>{{0, 0, 200, 400}, {200, 0, 200, 400}, {400, 0, 200, 400}};
        QTest::newRow("four in two by two, column by column")
            << 4 << QList<QRect>{{0, 0, 300, 200}, {0, 200, 300, 200}, {300, 0, 300, 200}, {300, 200, 300, 200}};
        // The root of five is 2 and a bit, so two rows and 5 / 2 = 2 columns, with one window over
        // that goes into the last column. There the height is 400 / 3 = 133, and the pixel left
        // over stays free at the bottom.
        QTest::newRow("five: the last column takes three") << 5
                                                           << QList<QRect>{{0, 0, 300, 200},
                                                                           {0, 200, 300, 200},
                                                                           {300, 0, 300, 133},
                                                                           {300, 133, 300, 133},
                                                                           {300, 266, 300, 133}};
        // Three rows and 10 / 3 = 3 columns hold nine windows; the tenth makes the last column
        // four high, at 400 / 4 = 100 each.
        QTest::newRow("ten: three rows, the last column takes four")
            << 10 << QList<QRect>{{0, 0, 200, 133},     {0, 133, 200, 133},   {0, 266, 200, 133}, {200, 0, 200, 133},
                                  {200, 133, 200, 133}, {200, 266, 200, 133}, {400, 0, 200, 100}, {400, 100, 200, 100},
                                  {400, 200, 200, 100}, {400, 300, 200, 100}};
    }

    void tileRects()
    {
        QFETCH(int, nWindows);
        QFETCH(QList<QRect>, expected);
        QCOMPARE(TileRects(QSize(600, 400), nWindows), expected);
    }

    void newWindowFindsRoom_data()
    {
        QTest::addColumn<QList<QRect>>("others");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QRect>("expected");
        const QSize area(600, 400);
        // With nothing in the way the size is the one a cascade uses: three quarters of 600 by
        // 400.
        QTest::newRow("empty area: three quarters at the corner") << QList<QRect>{} << area << QRect(0, 0, 450, 300);
        QTest::newRow("left half taken: half the area beside it")
            << QList<QRect>{{0, 0, 300, 400}} << area << QRect(300, 0, 300, 200);
        // The free quarter is exactly half the area in both directions, so a clock opened after a
        // tile was closed fits into the gap without touching its neighbours.
        QTest::newRow("a tile of four closed: its place")
            << QList<QRect>{{0, 0, 300, 200}, {0, 200, 300, 200}, {300, 0, 300, 200}} << area
            << QRect(300, 200, 300, 200);
        QTest::newRow("three cascaded: the room right of the last")
            << QList<QRect>{{0, 0, 450, 300}, {20, 20, 450, 300}, {40, 40, 450, 300}} << area << QRect(490, 0, 110, 80);
        // No place is free, so some overlap can't be avoided. At the minimum size the new window
        // lies wholly inside the first tile of 300 by 200 and covers part of that one alone.
        QTest::newRow("all tiled: the minimum over one window only")
            << QList<QRect>{{0, 0, 300, 200}, {0, 200, 300, 200}, {300, 0, 300, 200}, {300, 200, 300, 200}} << area
            << QRect(0, 0, 110, 80);
        // The window leaves 120 pixels at its left and 90 above it. Larger sizes don't fit into
        // that margin, but 110 by 80 does, right at the corner.
        QTest::newRow("a window in the middle: the minimum beside it")
            << QList<QRect>{{120, 90, 360, 220}} << area << QRect(0, 0, 110, 80);
        QTest::newRow("area smaller than the minimum: at the corner")
            << QList<QRect>{} << QSize(100, 60) << QRect(0, 0, 110, 80);
    }

    void newWindowFindsRoom()
    {
        QFETCH(QList<QRect>, others);
        QFETCH(QSize, area);
        QFETCH(QRect, expected);
        // The 20 is the step of a cascade and the size is the smallest that a clock may have; the
        // three cascaded rectangles in the table above are spaced by the same step.
        QCOMPARE(NewWindowRect(area, others, 20, QSize(110, 80)), expected);
    }

    void smallStripPlacesTheWindows_data()
    {
        QTest::addColumn<QList<bool>>("chosen");
        QTest::addColumn<int>("nMenu");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<int>("nWidth");
        const QMargins none;
        QTest::newRow("one clock fills the strip")
            << QList<bool>{true} << 20 << none << QSize(450, 73) << QList<int>{0} << 450;
        // Up to three clocks share a strip of 450 pixels, so the width of one is 450 / 2 = 225
        // here and 150 with three.
        QTest::newRow("two halves") << QList<bool>{true, true} << 20 << none << QSize(450, 73) << QList<int>{0, 225}
                                    << 225;
        QTest::newRow("three thirds") << QList<bool>{true, true, true} << 20 << none << QSize(450, 73)
                                      << QList<int>{0, 150, 300} << 150;
        // 450 / 4 is 112.5; rounded up to 113 it makes the strip 4 * 113 = 452 wide, so all four
        // clocks are equal and no pixel column is left over.
        QTest::newRow("four: a wider strip")
            << QList<bool>(4, true) << 20 << none << QSize(452, 73) << QList<int>{0, 113, 226, 339} << 113;
        // From five on, a clock keeps 100 pixels, as 450 / 5 = 90 would be narrower, and the strip
        // grows instead: 500 for five and 600 for six.
        QTest::newRow("five") << QList<bool>(5, true) << 20 << none << QSize(500, 73)
                              << QList<int>{0, 100, 200, 300, 400} << 100;
        QTest::newRow("six") << QList<bool>(6, true) << 20 << none << QSize(600, 73)
                             << QList<int>{0, 100, 200, 300, 400, 500} << 100;
        // The chosen clocks are those at 1, 3, 6, 7, 8 and 9, placed from 0 to 500 in that order.
        // The others, at 0, 2, 4 and 5, are counted on their own and get 0, 100, 200 and 300. The
        // expected list is in clock order, so the two rows appear mixed.
        QTest::newRow("others wait behind in a row of their own, from the left")
            << QList<bool>{false, true, false, true, false, false, true, true, true, true} << 20 << none
            << QSize(600, 73) << QList<int>{0, 0, 100, 100, 200, 300, 200, 300, 400, 500} << 100;
        // Three clocks of 150 pixels fill the strip of 450, so the fourth of those left out goes
        // back to 0 and lies behind the first again.
        QTest::newRow("the row of others starts again when the strip is full")
            << QList<bool>{true, true, true, false, false, false, false} << 20 << none << QSize(450, 73)
            << QList<int>{0, 150, 300, 0, 150, 300, 0} << 150;
        // With nothing chosen the strip has the width of a full one of six, and so does a strip
        // without any clock window. A width of zero would leave no menu bar to choose clocks from.
        QTest::newRow("none chosen") << QList<bool>{false, false} << 20 << none << QSize(600, 73) << QList<int>{0, 100}
                                     << 100;
        QTest::newRow("no clock window") << QList<bool>{} << 20 << none << QSize(600, 73) << QList<int>{} << 100;
        // The menu bar in a larger font, or wrapped into two rows: the band moves down, the same.
        QTest::newRow("a taller menu bar")
            << QList<bool>{true, true, true} << 25 << none << QSize(450, 78) << QList<int>{0, 150, 300} << 150;
        // The client height is the menu bar's plus the band's, 50 + 53 = 103. Places and widths of
        // the clocks are the same as with one row, since they are counted inside the band.
        QTest::newRow("a menu bar in two rows")
            << QList<bool>{true, true, true} << 50 << none << QSize(450, 103) << QList<int>{0, 150, 300} << 150;
        // A compositor's title bar and shadow (76 x 97 pixels), larger than the strip: outside it.
        QTest::newRow("a frame larger than the strip")
            << QList<bool>{true, true, true} << 20 << QMargins(38, 63, 38, 34) << QSize(450, 73)
            << QList<int>{0, 150, 300} << 150;
    }

    void smallStripPlacesTheWindows()
    {
        QFETCH(QList<bool>, chosen);
        QFETCH(int, nMenu);
        QFETCH(QMargins, frame);
        QFETCH(QSize, client);
        QFETCH(QList<int>, xs);
        QFETCH(int, nWidth);
        // The layout is worked out from plain numbers, without a window, so frames and menu bars
        // that the test machine doesn't have can be tried too.
        const SmallStrip strip = SmallStripLayout(chosen, {nMenu, frame});
        QCOMPARE(strip.client, client);
        // The frame is added around the client area and never taken from it. Margins of 38 at both
        // sides, 63 above and 34 below turn 450 by 73 into 526 by 170.
        QCOMPARE(strip.outer, client.grownBy(frame));
        QCOMPARE(strip.band, QRect(0, nMenu, client.width(), 53));
        QCOMPARE(SmallStripWidth(chosen), client.width());
        QList<QRect> expected;
        // All clocks have the same width and the band's height, so the table gives the left edges
        // alone. Zero chosen and zero clocks pass through here as well, the latter with an empty
        // list.
        for (int x : xs)
            expected << QRect(x, 0, nWidth, 53);
        QCOMPARE(strip.clients, expected);
    }

    // A line is drawn at the largest size at which it fits the clock's width, never larger than
    // its own; the widths are those of a real face.
    void stripClockLinesShrinkToFit_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("nWanted");
        QTest::addColumn<int>("nRoom");
        // The date of a strip clock of 100 pixels (the client area between the window's borders).
        QTest::newRow("DejaVu Sans, the date in a strip of six") << "DejaVu Sans"
                                                                 << "Thu. 12/17/2026" << 12 << 92;
        QTest::newRow("DejaVu Sans, the time in a strip of six") << "DejaVu Sans"
                                                                 << "12:59:59 PM" << 12 << 92;
        QTest::newRow("DejaVu Sans Bold, a long city name") << "DejaVu Sans"
                                                            << "Port Moresby, Papua New Guinea" << 12 << 92;
        QTest::newRow("Liberation Serif, the date") << "Liberation Serif"
                                                    << "Wed. 09/28/1994" << 12 << 92;
        QTest::newRow("a line that fits keeps its size") << "Liberation Serif"
                                                         << "Paris" << 12 << 440;
        // No size fits into 0 pixels, so this checks that the search stops at 1 and doesn't return
        // 0, which isn't a valid pixel size for a font.
        QTest::newRow("no room at all: the smallest size") << "DejaVu Sans"
                                                           << "Tokyo" << 12 << 0;
    }

    void stripClockLinesShrinkToFit()
    {
        QFETCH(QString, face);
        QFETCH(QString, text);
        QFETCH(int, nWanted);
        QFETCH(int, nRoom);
        // The measuring is handed to the search as a function, so the search itself needs no font.
        // The checks below use the same function and hold for whatever face Qt picks, even when
        // the named one isn't installed and another takes its place.
        auto widthAt = [&](int nPixelSize) {
            QFont font(face);
            font.setPixelSize(nPixelSize);
            return QFontMetrics(font).horizontalAdvance(text);
        };
        const int nSize = FittedFontPixelSize(nWanted, nRoom, widthAt);
        QVERIFY(nSize >= 1 && nSize <= nWanted);
        // Size 1 is exempt because it is the floor and may be too wide, as in the row without
        // room.
        if (nSize > 1)
            QVERIFY2(widthAt(nSize) <= nRoom, qPrintable(QString::number(widthAt(nSize))));
        // One size larger must not fit. Without this check, a search that always gave 1 would pass
        // the others too.
        if (nSize < nWanted)
            QVERIFY2(widthAt(nSize + 1) > nRoom, "the largest size that fits");
        if (widthAt(nWanted) <= nRoom)
            QCOMPARE(nSize, nWanted);
    }

    // Two clocks of one city: each window goes where its own clock's choice puts it.
    void smallDisplayTellsTwoClocksOfOneCityApart()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(
            app.Folder(),
            {StoredClock("Paris", "France", true), StoredClock("Paris", "France"), StoredClock("Tokyo", "Japan")});
        SetNow(1995, 7, 14, 10, 0, 30);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        // The choice is made by clock index, as the city can't tell clocks 0 and 1 apart. It is
        // set before the small display is entered, which lays the strip out from it.
        app.Clocks().SetSmallShown(0, true);
        app.Clocks().SetSmallShown(1, false);
        app.Clocks().SetSmallShown(2, true);
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QCOMPARE(pFrame->width(), 450);
        const QList<QMdiSubWindow*> stack = MdiArea(pFrame)->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stack.size(), 3);
        // The first in stacking order is the bottom one. The Paris clock that was left out has to
        // be there, under the two chosen ones which fill the strip's 450 pixels.
        QCOMPARE(stack.first(), pFrame->FrameOfClock(1));
        QList<int> xs;
        for (int nClock : {0, 2}) {
            CClockFrame* pClock = pFrame->FrameOfClock(nClock);
            QVERIFY2(stack.indexOf(pClock) > 0, "a chosen clock lies above the one left out");
            QCOMPARE(pClock->width(), 225);
            xs << pClock->x();
        }
        // Sorted because the test asks which places are taken, not which clock has which. The
        // window left out is at 0 too, hidden behind a chosen one.
        std::sort(xs.begin(), xs.end());
        QCOMPARE(xs, QList<int>({0, 225}));
        QCOMPARE(pFrame->FrameOfClock(1)->x(), 0);
    }

    void everyClockRepaintsAtOnceAfterABaseChange()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());  // Paris base, Tokyo, Lima; 14 July 1995 10:00:30 on the computer
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        // Lets the paint requests of the start pass before the counts are taken, so that they
        // don't mix with those of the base change.
        QCoreApplication::processEvents();
        CClockFrame* pParis = pFrame->ClockFrames()[0];
        CClockFrame* pTokyo = pFrame->ClockFrames()[1];
        // The base clock says what it is first.
        QTRY_VERIFY(pParis->View()->accessibleName().startsWith(QStringLiteral("Base clock, Paris")));
        QTRY_VERIFY(pParis->View()->accessibleName().contains(QStringLiteral(": 10:00 AM")));
        QList<int> before;
        for (CClockFrame* pClock : pFrame->ClockFrames())
            before << pClock->View()->RepaintRequests();

        // Tokyo becomes the base clock at 10:00:40: no view's minute comes round meanwhile.
        SetNow(1995, 7, 14, 10, 0, 40);
        // The command applies to the active clock, so Tokyo is activated first. The time has moved
        // by ten seconds within the same minute, which leaves the base change as the sole reason
        // for a repaint.
        MdiArea(pFrame)->setActiveSubWindow(pTokyo);
        BoxRecorder boxes(MsgResult::Yes);
        pFrame->Action(QvCmd::ChooseBaseClock)->trigger();
        // Choosing a base clock shows two boxes, and the recorder answers Yes to both.
        QCOMPARE(boxes.Count(), 2);
        QCOMPARE(app.Clocks().FindBaseClock(), 1);
        const QList<CClockFrame*> frames = pFrame->ClockFrames();
        for (int i = 0; i < frames.size(); ++i) {
            // Exactly one more request for each view, over its full rectangle. None would leave an
            // old time standing until the minute ends, and two would mean that the change is
            // passed on twice.
            QCOMPARE(frames[i]->View()->RepaintRequests(), before[i] + 1);
            QCOMPARE(frames[i]->View()->LastRepaintRect(), frames[i]->View()->rect());
        }
        // Paris is 7 hours behind Tokyo in July; the computer's clock is now Tokyo's.
        QTRY_VERIFY2(pParis->View()->accessibleName().contains(QStringLiteral(": 03:00 AM")),
                     qPrintable(pParis->View()->accessibleName()));
        // The spoken name is brought up to date after the call returns, so it is waited for, while
        // the repaint counts above could be checked at once.
        QTRY_VERIFY(pTokyo->View()->accessibleName().startsWith(QStringLiteral("Base clock, Tokyo")));
        QTRY_VERIFY(pTokyo->View()->accessibleName().contains(QStringLiteral(": 10:00 AM")));
        // The mark went with the base: the window's icon and what a screen reader says of it; the
        // titles stay as they were.
        QVERIFY(pTokyo->HasBaseMark());
        QVERIFY(!pParis->HasBaseMark());
        // Icons that are copies of one another share a cache key, so this tells whether the window
        // really has the base clock's icon without comparing pixels.
        QCOMPARE(pTokyo->windowIcon().cacheKey(), BaseClockIcon().cacheKey());
        QVERIFY(pParis->windowIcon().cacheKey() != BaseClockIcon().cacheKey());
        QCOMPARE(pTokyo->accessibleDescription(), QStringLiteral("Base clock"));
        QCOMPARE(pTokyo->windowTitle(), QStringLiteral("Tokyo, Japan"));
        QCOMPARE(pFrame->windowTitle(), QStringLiteral("Quorvel - Tokyo, Japan"));

        // No to the question: nothing repaints.
        for (int i = 0; i < frames.size(); ++i)
            before[i] = frames[i]->View()->RepaintRequests();
        MdiArea(pFrame)->setActiveSubWindow(pParis);
        // Same steps with the other answer: Paris is made active, then the question is declined.
        // The counts were taken just before, so even one needless repaint shows.
        boxes.Answer(MsgResult::No);
        pFrame->Action(QvCmd::ChooseBaseClock)->trigger();
        for (int i = 0; i < frames.size(); ++i)
            QCOMPARE(frames[i]->View()->RepaintRequests(), before[i]);
    }

    void aClockOpenedInTheSmallDisplayJoinsTheStrip()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        // As Select a City opens a clock: the list opens it, and its window follows.
        app.Clocks().Append(StoredClock("New Delhi", "India"));
        // A clock was added to the list and nothing else was called: the main window hears of it
        // from the list, opens the window and lays the strip out again, staying in the small
        // display.
        QCOMPARE(pFrame->Mode(), DisplayMode::Small);
        QCOMPARE(pFrame->pos(), QPoint(30, 100));
        // Four clocks need 4 * 113 = 452 pixels, two more than the strip had with three, so the
        // main window itself has to be resized, at the same place.
        QCOMPARE(pFrame->size(), StripClientSize(pFrame, 452));
        CheckStripHasNoEmptyBand(pFrame);
        QList<int> xs;
        for (CClockFrame* pClock : pFrame->ClockFrames()) {
            QCOMPARE(pClock->width(), 113);
            // The clock window's y is negative by the height of its caption: with a caption of 24
            // pixels, y is -24 and the view's top inside the window is 24, which add up to 0.
            QVERIFY2(pClock->View()->geometry().top() + pClock->y() == 0, "the caption lies above the strip");
            xs << pClock->x();
        }
        std::sort(xs.begin(), xs.end());
        QCOMPARE(xs, QList<int>({0, 113, 226, 339}));

        // A strip of six has no room: the seventh clock waits behind it.
        for (const char* pCity : {"Nairobi", "Quito"})
            app.Clocks().Append(StoredClock(pCity, "Elsewhere"));
        // Nairobi and Quito bring the strip to six, its limit. Append returns the index of the new
        // clock, which the checks below use to find its window.
        const int nSeventh = app.Clocks().Append(StoredClock("Cairo", "Egypt"));
        QVERIFY(!app.Clocks().At(nSeventh).bSmallShown);
        QCOMPARE(pFrame->width(), 600);
        const QList<QMdiSubWindow*> stack = MdiArea(pFrame)->subWindowList(QMdiArea::StackingOrder);
        CClockFrame* pSeventh = pFrame->FrameOfClock(nSeventh);
        // A higher index in the list means nearer to the top. Only windows that overlap the
        // seventh matter; being above it hides it, so the strip looks as if it had six.
        for (QMdiSubWindow* pWindow : stack)
            if (pWindow != pSeventh && pWindow->geometry().intersects(pSeventh->geometry()))
                QVERIFY2(stack.indexOf(pWindow) > stack.indexOf(pSeventh), "a strip clock covers the seventh");
        // A new window usually becomes the active one. Here that would bring the seventh to the
        // front, over a clock of the strip.
        QVERIFY(pFrame->ActiveClockFrame() != pFrame->FrameOfClock(nSeventh));
    }

    void smallDisplayLaysTheChosenClocksOutInAStrip()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QCOMPARE(pFrame->Mode(), DisplayMode::Small);
        QVERIFY(!ToolBar(pFrame)->isVisible());
        QVERIFY(!pFrame->statusBar()->isVisible());
        QCOMPARE(pFrame->pos(), QPoint(30, 100));
        QCOMPARE(pFrame->size(), StripClientSize(pFrame, 450));
        CheckStripHasNoEmptyBand(pFrame);
        QList<int> xs;
        for (CClockFrame* pClock : pFrame->ClockFrames()) {
            QCOMPARE(pClock->width(), 150);
            QVERIFY2(pClock->View()->geometry().top() + pClock->y() == 0, "the caption lies above the strip");
            xs << pClock->x();
        }
        std::sort(xs.begin(), xs.end());
        QCOMPARE(xs, QList<int>({0, 150, 300}));
        // Taken after the first layout and compared after each change of layer below: changing the
        // window's flags hides and shows it again, and it must come back with the same place and
        // size.
        const QRect strip = pFrame->geometry();

        // The same strip whichever layer it is in.
        pFrame->Action(QvCmd::AlwaysOnTop)->trigger();
        QVERIFY(pFrame->Action(QvCmd::AlwaysOnTop)->isChecked());
        QVERIFY(pFrame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(pFrame->geometry(), strip);
        CheckStripHasNoEmptyBand(pFrame);

        pFrame->Action(QvCmd::AlwaysOnTop)->trigger();
        QVERIFY(!pFrame->Action(QvCmd::AlwaysOnTop)->isChecked());
        QVERIFY(!pFrame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(pFrame->geometry(), strip);
        // Turned on once more before leaving the small display, so that the next part can show two
        // things: the regular window isn't kept on top, and the setting is still remembered.
        pFrame->Action(QvCmd::AlwaysOnTop)->trigger();

        pFrame->Action(QvCmd::RegularDisplay)->trigger();
        QCOMPARE(pFrame->Mode(), DisplayMode::Regular);
        QVERIFY(ToolBar(pFrame)->isVisible());
        QVERIFY(!pFrame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The regular window comes back with the place and outer size it had at the start, not
        // with those of the strip.
        QCOMPARE(pFrame->frameGeometry(), QRect(26, 16, 600, 440));
        QCOMPARE(pFrame->ClockFrames()[0]->height(), MdiArea(pFrame)->viewport()->height());
        // The choice is kept for the next small display.
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        // The mark and the window's flag are both checked: the action could remember the choice
        // while the window failed to get it.
        QVERIFY(pFrame->Action(QvCmd::AlwaysOnTop)->isChecked());
        QVERIFY(pFrame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(pFrame->geometry(), strip);
    }

    // Where the display server can't keep a window above, read the lock keys or place a window,
    // the program says so: Always on Top is greyed with a prompt that explains it, the panes are
    // dimmed with the reason as their tooltip, and nothing is placed.
    void missingCapabilitiesAreSaidNotPretended()
    {
        // All lacks are set before Start, as the panes and the tooltip take their text from what
        // the display server says when the program comes up.
        FakeDisplay display;
        display->noLockKeys = DisplayLack::LockKeysOther;
        display->noKeepAbove = DisplayLack::KeepAboveX11;
        display->noPlace = DisplayLack::PlaceWindowWayland;
        const QString strNoLights = QString::fromUtf8(kLockKeysUnknownOther).arg(QStringLiteral("fake"));
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!KeyPane(pFrame, i)->isEnabled());
            // The text comes from a template with the server's name put in, so the user reads
            // which server is meant; the fake calls itself "fake".
            QCOMPARE(KeyPane(pFrame, i)->toolTip(), strNoLights);
        }
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        QAction* pOnTop = pFrame->Action(QvCmd::AlwaysOnTop);
        QVERIFY(!pOnTop->isEnabled());
        // The reason in full where the item is, in either display; the status bar's short form
        // fits its pane.
        QCOMPARE(pOnTop->toolTip(), QString::fromUtf8(kKeepAboveX11));
        QCOMPARE(pOnTop->statusTip(), QString::fromUtf8(kKeepAboveUnavailable));
        QMenu* pWindowMenu = nullptr;
        // An action knows the objects it was added to, and the one that is a menu is wanted here.
        // Tooltips in menus are off in Qt unless turned on, so the reason would never be seen
        // without toolTipsVisible.
        for (QObject* pObject : pOnTop->associatedObjects())
            if (auto* pMenu = qobject_cast<QMenu*>(pObject))
                pWindowMenu = pMenu;
        QVERIFY(pWindowMenu);
        QVERIFY(pWindowMenu->toolTipsVisible());
        QAccessibleInterface* pMenuAccessible = QAccessible::queryAccessibleInterface(pWindowMenu);
        QVERIFY(pMenuAccessible);
        // The accessible children of a menu follow its actions, so the action's index finds the
        // right child. The reason must be in the description too, for those who can't see a
        // tooltip.
        QAccessibleInterface* pItem = pMenuAccessible->child(static_cast<int>(pWindowMenu->actions().indexOf(pOnTop)));
        QVERIFY(pItem);
        QCOMPARE(pItem->text(QAccessible::Description), QString::fromUtf8(kKeepAboveX11));
        // Triggering a disabled action does nothing in Qt, so neither the check mark nor the
        // window's flag may change, and the fake must not have been asked for anything.
        pOnTop->trigger();
        QVERIFY(!pOnTop->isChecked());
        QVERIFY(!pFrame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(display->keptAbove.isEmpty());
        QVERIFY(display->places.isEmpty());
        // The strip still holds its menu bar and clocks, wherever the display server put it.
        QCOMPARE(pFrame->size(), StripClientSize(pFrame, 450));
        CheckStripHasNoEmptyBand(pFrame);

        // Where the display server tells the lights, the panes show them without a tooltip.
        display->noLockKeys = DisplayLack::None;
        display->keys = LockKeyState{true, false, true};
        // The fake's fields were changed behind the program's back; this signal is how a display
        // server tells that there is something new to read. The lights are taken on, off, on, so a
        // mix-up with the middle pane would show.
        emit display->lockKeysChanged();
        QCOMPARE(KeyPane(pFrame, 0)->isEnabled(), true);
        QCOMPARE(KeyPane(pFrame, 1)->isEnabled(), false);
        QCOMPARE(KeyPane(pFrame, 2)->isEnabled(), true);
        // The second pane is dimmed because its light is off and not because nothing is known, so
        // the explanation must be gone from it.
        QVERIFY(KeyPane(pFrame, 1)->toolTip().isEmpty());
    }

    void capabilitiesAreUsedWhereTheDisplayServerHasThem()
    {
        // The counterpart of the test before: the same fake with nothing missing. The first pane
        // stays dark and the second is lit, in a pattern of its own.
        FakeDisplay display;
        display->keys = LockKeyState{false, true, false};
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QCOMPARE(KeyPane(pFrame, 1)->isEnabled(), true);
        QVERIFY(KeyPane(pFrame, 1)->toolTip().isEmpty());
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        // last() is used because how often the window is placed isn't fixed; what matters is where
        // it ends up.
        QCOMPARE(display->places.last(), QPoint(30, 100));
        QAction* pOnTop = pFrame->Action(QvCmd::AlwaysOnTop);
        QVERIFY(pOnTop->isEnabled());
        QCOMPARE(pOnTop->statusTip(), CommandPrompt(QvCmd::AlwaysOnTop));
        const QSize size = pFrame->size();
        pOnTop->trigger();
        // One request for one trigger. The size is compared as well, since the fake hides and
        // shows the window while changing its flag.
        QCOMPARE(display->keptAbove, QList<bool>{true});
        QCOMPARE(pFrame->size(), size);
        pOnTop->trigger();
        QCOMPARE(display->keptAbove, QList<bool>({true, false}));
        QCOMPARE(pFrame->size(), size);
    }

    void chooseClocksRefusesMoreThanSix()
    {
        StartedApp app;
        const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
        std::vector<CityRecord> cities;
        std::vector<CClock> clocks;
        // Eight cities at offset 0 with one-letter names, and a clock for each; A is the base
        // clock. That is two more than a strip can hold.
        for (const char* pName : names) {
            cities.push_back(City(pName, "Land", 0, 0, false));
            clocks.push_back(StoredClock(pName, "Land", pName[0] == 'A'));
        }
        WriteCities(cities, app.Folder().CityFile());
        WriteClocks(app.Folder(), clocks);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        pFrame->Action(QvCmd::SmallDisplay)->trigger();
        // 600 pixels is the width for six clocks of 100, so eight open clocks don't make the strip
        // any wider.
        QCOMPARE(pFrame->width(), 600);

        BoxRecorder boxes;
        int nShown = 0;
        WhenModal<CChooseClocksDlg>([&](CChooseClocksDlg* pDlg) {
            ++nShown;
            auto* pList = Control<QListWidget>(pDlg, QvCtl::ChooseClocksList);
            QCOMPARE(pList->count(), 8);
            QCOMPARE(pList->selectedItems().size(), 0);
            // Selecting seven, one above the limit, and pressing OK has to bring the reminder and
            // leave the dialog open with the selection as it was, so the user can correct it.
            for (int i = 0; i < 7; ++i)
                pList->item(i)->setSelected(true);
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Ok), Qt::LeftButton);
            QCOMPARE(boxes.Count(), 1);
            QCOMPARE(boxes.Last().strText, QStringLiteral("You have selected more than six clocks!"));
            QCOMPARE(boxes.Last().strCaption, QStringLiteral("Reminder"));
            QVERIFY(pDlg->isVisible());
            // Taking away two of the seven leaves the items 2 to 6, five clocks, and the second OK
            // closes the dialog.
            pList->item(0)->setSelected(false);
            pList->item(1)->setSelected(false);
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Ok), Qt::LeftButton);
        });
        pFrame->Action(QvCmd::ChooseClocks)->trigger();
        QCOMPARE(nShown, 1);
        // The choice replaces the former one: clock 0 was shown before and isn't any more, while
        // clock 2 is. Five clocks at 100 pixels make the strip 500 wide.
        QVERIFY(!app.Clocks().At(0).bSmallShown);
        QVERIFY(app.Clocks().At(2).bSmallShown);
        QCOMPARE(pFrame->width(), 500);  // five chosen
    }

    void aboutBoxShowsTheVersion()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        bool bSeen = false;
        // The callback has to be registered before the action is triggered, since the dialog runs
        // its own event loop and the trigger returns only when it is closed. The click on Close at
        // the end is what lets the test go on.
        WhenModal<CAboutDlg>([&](CAboutDlg* pDlg) {
            bSeen = true;
            QCOMPARE(pDlg->windowTitle(), QStringLiteral("About Quorvel"));
            QCOMPARE(Control<QLabel>(pDlg, QvCtl::AboutVersion)->text(), QStringLiteral("Quorvel Version 1.1"));
            const QLabel* pCredits = Control<QLabel>(pDlg, QvCtl::AboutCredits);
            QVERIFY(pCredits->text().contains(QStringLiteral("GNU General Public License, version 3 or later")));
            QVERIFY(pCredits->text().contains(QStringLiteral("GeoNames (CC BY 4.0)")));
            // The whole text fits above the Close button, at the dialog's own font.
            const QRect needed = pCredits->fontMetrics().boundingRect(QRect(0, 0, pCredits->width(), 10000),
                                                                      Qt::TextWordWrap, pCredits->text());
            // The text is measured with the label's own width, word wrap and a height limit that
            // it can't reach, so the result is the height it really needs. A larger font or one
            // more line of credits would be cut off silently without this check.
            QVERIFY2(needed.height() <= pCredits->height(), qPrintable(QString::number(needed.height())));
            QVERIFY(pCredits->geometry().bottom() < Control<QPushButton>(pDlg, CtlId::Ok)->geometry().top());
            QCOMPARE(pDlg->palette().color(QPalette::Window), QColor(192, 192, 192));
            QPushButton* pClose = Control<QPushButton>(pDlg, CtlId::Ok);
            QCOMPARE(pClose->text(), QStringLiteral("&Close"));
            QVERIFY(pClose->isDefault());
            QTest::mouseClick(pClose, Qt::LeftButton);
        });
        app.Frame()->Action(QvCmd::About)->trigger();
        QVERIFY(bSeen);
    }

    void helpOpensTheGuideInItsOwnWindowAtTheSection()
    {
        StartedApp app;
        PrepareThreeClocks(app.Folder());
        QVERIFY(app.Start());
        // The help window is made when it is first asked for. Later requests reuse it, which the
        // comparison of pointers further down confirms.
        QVERIFY(!app.pApp->HelpWindow());
        app.Frame()->Action(QvCmd::HelpIndex)->trigger();
        CHelpWindow* pHelp = app.pApp->HelpWindow();
        QVERIFY(pHelp);
        QVERIFY(pHelp->isVisible());
        QVERIFY(!pHelp->isModal());
        QCOMPARE(HelpSection(pHelp), QStringLiteral("index"));
        const QString text = pHelp->findChild<QTextBrowser*>()->toPlainText();
        for (const char* pText : {"Quorvel Help", "Select a City", "GeoNames", "CC BY 4.0"})
            QVERIFY2(text.contains(QLatin1String(pText)), pText);

        app.Frame()->Action(QvCmd::HelpUsing)->trigger();
        QCOMPARE(HelpSection(pHelp), QStringLiteral("using-help"));
        // F1 in the main window with a clock window active: the section on clock windows, scrolled
        // to its heading, in the same window.
        QCOMPARE(CQvApp::HelpSectionFor(app.Frame(), app.Frame()), QStringLiteral("clock-window"));
        app.pApp->OpenHelp(CQvApp::HelpSectionFor(app.Frame(), app.Frame()));
        QCOMPARE(app.pApp->HelpWindow(), pHelp);
        QCOMPARE(HelpSection(pHelp), QStringLiteral("clock-window"));
        QTextBrowser* pBrowser = pHelp->findChild<QTextBrowser*>();
        QVERIFY(pBrowser->verticalScrollBar()->value() > 0);
        // The text at the viewport's upper left corner is the first line the reader sees. The
        // address alone would say that the page was asked to go there, not that it did.
        QCOMPARE(pBrowser->cursorForPosition(QPoint(4, 4)).block().text(), QStringLiteral("Clock windows"));

        QAction* pBack = nullptr;
        // The Back action is found by its standard key, so the test needs neither its text nor its
        // place in the window.
        for (QAction* pAction : pHelp->findChildren<QAction*>())
            if (pAction->shortcut() == QKeySequence(QKeySequence::Back))
                pBack = pAction;
        QVERIFY(pBack);
        QVERIFY(pBack->isEnabled());
        pBack->trigger();
        // One step back from "clock-window" leads to "using-help", the section opened before it,
        // so each jump made by the program is in the history like a link.
        QCOMPARE(HelpSection(pHelp), QStringLiteral("using-help"));

        // The table of contents lists every section and goes to the one clicked.
        QListWidget* pList = pHelp->findChild<QListWidget*>();
        QStringList ids;
        // The section's id is kept as data in the list's item, apart from the title shown, so
        // titles can be reworded without breaking the links.
        for (int i = 0; i < pList->count(); ++i)
            ids << pList->item(i)->data(Qt::UserRole).toString();
        for (const char* pId : {"index", "using-help", "main-window", "clock-window", "select-city", "alarms",
                                "conversions", "small-display", "about"})
            QVERIFY2(ids.contains(QLatin1String(pId)), pId);
        const int nAlarms = static_cast<int>(ids.indexOf(QStringLiteral("alarms")));
        QCOMPARE(pList->item(nAlarms)->text(), QStringLiteral("Alarms"));
        // The item must be scrolled into view first: its rectangle is given in the viewport's
        // coordinates, and a click outside the visible part would hit nothing.
        pList->scrollToItem(pList->item(nAlarms));
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(nAlarms)).center());
        QCOMPARE(HelpSection(pHelp), QStringLiteral("alarms"));
        QCOMPARE(pBrowser->cursorForPosition(QPoint(4, 4)).block().text(), QStringLiteral("Alarms"));

        // A dialog leads to its own section even though the main window has an active clock. It
        // needn't be shown for this.
        CAboutDlg about;
        QCOMPARE(CQvApp::HelpSectionFor(&about, app.Frame()), QStringLiteral("about"));
    }

    void alarmGoesOffOnTheMainTimerOnce()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Tokyo", "Japan", true)});
        AlarmRecord alarm = MakeInitialAlarmRecord();
        SetFieldText(alarm.szEvent, "Call");
        SetFieldText(alarm.szMessage, "Call Tokyo");
        alarm.nHour = 10;
        alarm.nMinute = 0;
        alarm.bRemote = 0;
        alarm.nFrequency = AlarmDaily;
        {
            // The record is written as raw bytes, the way it lies in memory, which is the file's
            // own form. The block ends before Start so that the stream is flushed and closed.
            std::ofstream out(app.Folder().AlarmFile(), std::ios::binary);
            out.write(reinterpret_cast<const char*>(&alarm), sizeof alarm);
        }
        // Ten seconds before the alarm: the first plan has to name it as the next event, along
        // with its text.
        SetNow(1995, 7, 14, 9, 59, 50);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QCOMPARE(pFrame->Scheduler().Plan().timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 10, 0, 0));
        QCOMPARE(pFrame->Scheduler().Plan().strAlarmText, std::string("Call Tokyo"));

        BoxRecorder boxes;
        AlertRecorder alerts;
        // One second early is still too early. This also makes sure that the box below comes from
        // the tick at 10:00:00 and from no other.
        SetNow(1995, 7, 14, 9, 59, 59);
        pFrame->Ticks().Tick();
        QCOMPARE(boxes.Count(), 0);

        // While the box is open the timer ticks on; those ticks find nothing due. The offsets are
        // recomputed at the event (Tokyo's has moved in the database meanwhile): the clock shows
        // them before the box appears.
        WriteCities({City("Tokyo", "Japan", 8, 0, true)}, app.Folder().CityFile());
        // Tokyo's offset in the file is now 8 where the running program loaded 9. The view's
        // repaint count is taken before the alarm, so that one more request by the time of the box
        // shows that the new offset was passed on.
        CQvView* pView = pFrame->ClockFrames().front()->View();
        const int nRepaintsBefore = pView->RepaintRequests();
        // Runs while the box is on the screen, inside the tick that raised it. The tick made here
        // is therefore a nested one: it must still move the seconds on but start no second box,
        // which the count of 1 after it confirms.
        boxes.OnBox([pFrame, pView, nRepaintsBefore](const MessageBoxRequest&) {
            QCOMPARE(pView->RepaintRequests(), nRepaintsBefore + 1);
            QCOMPARE(pView->LastRepaintRect(), pView->rect());
            SetNow(1995, 7, 14, 10, 0, 1);
            pFrame->Ticks().Tick();
            QCOMPARE(ToolBar(pFrame)->IndicatorText(), QStringLiteral(" : 01 "));
        });
        SetNow(1995, 7, 14, 10, 0, 0);
        pFrame->Ticks().Tick();
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().strText, QStringLiteral("Call Tokyo"));
        QCOMPARE(boxes.Last().strCaption, QStringLiteral("Alarm - 10:00:00 AM"));
        QCOMPARE(boxes.Last().icon, MsgIcon::Warning);
        QCOMPARE(boxes.Last().pOwner, pFrame);
        // One box, so one sound and one notification, and its summary carries the event's name
        // "Call" while the body has the message "Call Tokyo".
        CheckSignalsMatchBoxes(boxes, alerts, {"Call"});
        // Planned again from the moment the box closed: the next half hour.
        QCOMPARE(pFrame->Scheduler().Plan().timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 10, 30, 0));
        // The empty text says that the event at 10:30 is an ordinary pass without an alarm;
        // today's alarm is done and isn't planned a second time.
        QVERIFY(pFrame->Scheduler().Plan().strAlarmText.empty());
    }

    void alarmDueWhileTheBoxIsOpenComesWhenItCloses_data()
    {
        // The rows vary the moment at which the first box is answered. The third row's second box
        // unites two alarms, their messages parted by an empty line and their events by a comma.
        QTest::addColumn<QDateTime>("closed");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QDateTime>("next");
        QTest::addColumn<QStringList>("events");
        // Daily alarms: "Ten" at 10:00, "Ten one" at 10:01; the box of "Ten" is answered at closed.
        QTest::newRow("answered before the second alarm")
            << QDateTime(QDate(1995, 7, 14), QTime(10, 0, 59)) << QStringList{"Alarm - 10:00:00 AM|Ten"}
            << QDateTime(QDate(1995, 7, 14), QTime(10, 1, 0)) << QStringList{"Ten"};
        // The second alarm was due at 10:01:00 but its box says 10:01:30, the time at which it
        // could be shown. After it nothing is left for today, so the next event is the half hour.
        QTest::newRow("open across the second alarm")
            << QDateTime(QDate(1995, 7, 14), QTime(10, 1, 30))
            << QStringList{"Alarm - 10:00:00 AM|Ten", "Alarm - 10:01:30 AM|Ten one"}
            << QDateTime(QDate(1995, 7, 14), QTime(10, 30, 0)) << QStringList{"Ten", "Ten one"};
        // Two occurrences of each passed while the box was open: each shows once, in file order.
        QTest::newRow("open across two days")
            << QDateTime(QDate(1995, 7, 16), QTime(10, 2, 0))
            << QStringList{"Alarm - 10:00:00 AM|Ten", "Alarm - 10:02:00 AM|Ten\n\nTen one"}
            << QDateTime(QDate(1995, 7, 16), QTime(10, 30, 0)) << QStringList{"Ten", "Ten, Ten one"};
    }

    void alarmDueWhileTheBoxIsOpenComesWhenItCloses()
    {
        QFETCH(QDateTime, closed);
        QFETCH(QStringList, expected);
        QFETCH(QDateTime, next);
        QFETCH(QStringList, events);
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Tokyo", "Japan", true)});
        alarmtest::WriteRecords(app.Folder().AlarmFile(),
                                std::vector<AlarmRecord>{DailyAlarm("Ten", 10, 0), DailyAlarm("Ten one", 10, 1)});
        SetNow(1995, 7, 14, 9, 59, 50);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        BoxRecorder boxes;
        AlertRecorder alerts;
        boxes.OnBox([&](const MessageBoxRequest&) {
            // The callback is called for each box. Only the first one plays the long wait; without
            // this return, a second box would set the clock back to 10:00:01 and start the whole
            // sequence again.
            if (boxes.Count() > 1)
                return;
            // The first box stays open while the clock runs on; the ticks start no other box.
            for (int s = 1; s <= 3; ++s) {
                // Three ordinary seconds with the box open, followed below by a jump to the moment
                // of the answer. Even the tick after the jump, when the second alarm may be due,
                // must leave it for later.
                SetNow(1995, 7, 14, 10, 0, s);
                pFrame->Ticks().Tick();
            }
            const QDate d = closed.date();
            const QTime t = closed.time();
            SetNow(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
            pFrame->Ticks().Tick();
        });
        SetNow(1995, 7, 14, 10, 0, 0);
        pFrame->Ticks().Tick();
        // Each line is caption and text joined by a bar, so order, time and contents of the boxes
        // are checked in one comparison.
        QCOMPARE(boxes.Lines(), expected);
        CheckSignalsMatchBoxes(boxes, alerts, events);
        const QDate d = next.date();
        const QTime t = next.time();
        QCOMPARE(pFrame->Scheduler().Plan().timeNextEvent,
                 CLocalTime::FromFields(d.year(), d.month(), d.day(), t.hour(), t.minute()));
        // Nothing already shown comes again.
        boxes.OnBox({});
        // The callback was removed first, so the boxes from here on are just recorded. The list is
        // emptied to count only what the planned next event brings.
        boxes.Clear();
        SetNow(d.year(), d.month(), d.day(), t.hour(), t.minute(), 0);
        pFrame->Ticks().Tick();
        // A next event at minute 30 is an ordinary pass and shows nothing. In the first row it is
        // 10:01, and the second alarm comes then, on time and on its own.
        if (t.minute() == 30)
            QCOMPARE(boxes.Count(), 0);
        else
            QCOMPARE(boxes.Lines(), QStringList{"Alarm - 10:01:00 AM|Ten one"});
    }

    void alarmsDialogEndedAnyWayPlansAtOnce_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("Close") << QStringLiteral("Close");
        QTest::newRow("Escape") << QStringLiteral("Escape");
        QTest::newRow("close box") << QStringLiteral("close box");
    }

    void alarmsDialogEndedAnyWayPlansAtOnce()
    {
        QFETCH(QString, ending);
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Tokyo", "Japan", true)});
        alarmtest::WriteRecords(app.Folder().AlarmFile(), std::vector<AlarmRecord>{DailyAlarm("Early", 3, 0)});
        // At 11:05 the alarm of 3:00 is past, so the plan points at 11:30. The one added in the
        // dialog for 11:06 lies before that and would be missed if the plan were made again only
        // at 11:30.
        SetNow(1995, 7, 14, 11, 5, 0);
        QVERIFY(app.Start());
        CMainFrame* pFrame = app.Frame();
        QCOMPARE(pFrame->Scheduler().Plan().timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 11, 30, 0));
        BoxRecorder boxes;
        AlertRecorder alerts;
        // The copied record is daily and in the morning, so 11 typed as the hour means 11 AM, and
        // the frequency needn't be set in the dialog.
        boxes.AnswerNext({MsgResult::Yes});  // copy the fields from the current record

        // Add an alarm for 11:06, due in a minute, and end the dialog.
        bool bRan = false;
        WhenModal<CAlarmsDlg>([&](CAlarmsDlg* pDlg) {
            bRan = true;
            auto* pBox = Control<QCheckBox>(pDlg, IdAlarms::ActivateModify);
            QTest::mouseClick(pBox, Qt::LeftButton, {}, QPoint(6, pBox->height() / 2));
            QTest::mouseClick(Control<QPushButton>(pDlg, IdAlarms::Add), Qt::LeftButton);
            // Replaces a field's contents by key strokes, as in the session test: selecting all
            // first keeps the copied text from being joined to the new.
            auto type = [&](int nId, const QString& text) {
                QWidget* pEdit = Control<QWidget>(pDlg, nId);
                pEdit->setFocus();
                QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(pEdit, Qt::Key_Delete);
                QTest::keyClicks(pEdit, text);
            };
            type(IdAlarms::Event, QStringLiteral("Call"));
            type(IdAlarms::Hour, QStringLiteral("11"));
            type(IdAlarms::Minute, QStringLiteral("06"));
            type(IdAlarms::Message, QStringLiteral("Call Tokyo"));
            // The alarm is saved before the dialog ends, so the three endings differ in nothing
            // but how the dialog is left. Escape and the close box must have the same effect on
            // the plan as Close.
            QTest::mouseClick(Control<QPushButton>(pDlg, IdAlarms::Save), Qt::LeftButton);
            if (ending == QLatin1String("Close"))
                QTest::mouseClick(Control<QPushButton>(pDlg, IdAlarms::Close), Qt::LeftButton);
            else if (ending == QLatin1String("Escape"))
                QTest::keyClick(pDlg, Qt::Key_Escape);
            else
                pDlg->close();
        });
        pFrame->Action(QvCmd::Alarms)->trigger();
        QVERIFY(bRan);
        // Checked right after the dialog has gone and before any tick, so the plan must have been
        // made by the ending of the dialog itself.
        QCOMPARE(pFrame->Scheduler().Plan().timeNextEvent, CLocalTime::FromFields(1995, 7, 14, 11, 6, 0));
        QCOMPARE(pFrame->Scheduler().Plan().strAlarmText, std::string("Call Tokyo"));
        // Drops the question about copying the fields, so that the list holds the alarm's box
        // alone and matches the single sound and notification.
        boxes.Clear();
        SetNow(1995, 7, 14, 11, 6, 0);
        pFrame->Ticks().Tick();
        QCOMPARE(boxes.Lines(), QStringList{"Alarm - 11:06:00 AM|Call Tokyo"});
        CheckSignalsMatchBoxes(boxes, alerts, {"Call"});
    }

    void applicationCommandsOpenTheirDialogs()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Tokyo", "Japan", true)});
        QVERIFY(app.Start());
        BoxRecorder boxes;  // the Conversions dialog warns that measures.dat is missing here
        // Each dialog's Help button opens the guide at the dialog's own section, in a help window
        // that is modal while the dialog is, so it can be read and closed.
        QStringList sections;
        // Called from inside a dialog's callback. The dialog blocks input to other windows, so the
        // help window can be used only by being modal on top of it; after it is closed, the dialog
        // has to be the active modal window again.
        auto askHelp = [&](QDialog* pDlg) {
            QTest::mouseClick(Control<QPushButton>(pDlg, CtlId::Help), Qt::LeftButton);
            CHelpWindow* pHelp = app.pApp->HelpWindow();
            QVERIFY(pHelp && pHelp->isVisible());
            QVERIFY(pHelp->isModal());
            QCOMPARE(QApplication::activeModalWidget(), pHelp);
            // The section is noted before the window is closed, and the list is compared at the
            // end in the order in which the dialogs were opened.
            sections << HelpSection(pHelp);
            pHelp->close();
            QCOMPARE(QApplication::activeModalWidget(), pDlg);
        };
        bool bConversions = false;
        WhenModal<CConversionsDlg>([&](CConversionsDlg* pDlg) {
            bConversions = true;
            askHelp(pDlg);
            pDlg->reject();
        });
        app.Frame()->Action(QvCmd::Conversions)->trigger();
        QVERIFY(bConversions);
        bool bAlarms = false;
        WhenModal<CAlarmsDlg>([&](CAlarmsDlg* pDlg) {
            bAlarms = true;
            askHelp(pDlg);
            pDlg->reject();
        });
        app.Frame()->Action(QvCmd::Alarms)->trigger();
        QVERIFY(bAlarms);
        bool bCityList = false;
        WhenModal<CCityListDlg>([&](CCityListDlg* pDlg) {
            bCityList = true;
            askHelp(pDlg);
            pDlg->reject();
        });
        app.Frame()->Action(QvCmd::CityListMaintenance)->trigger();
        QVERIFY(bCityList);
        QCOMPARE(sections, (QStringList{"conversions", "alarms", "city-list"}));
        // From the main window again: not modal.
        app.Frame()->Action(QvCmd::HelpIndex)->trigger();
        // The same help window was modal for three dialogs and must drop that when opened from the
        // main window, or it would block the clocks for as long as the guide is open.
        QVERIFY(!app.pApp->HelpWindow()->isModal());
    }

    void savingTheBaseCityInCityListMaintenanceMovesTheClocksAtOnce()
    {
        StartedApp app;
        SetNow(1995, 1, 10, 10, 20, 30);
        WriteWorldCities(app.Folder());
        WriteClocks(app.Folder(), {StoredClock("Tokyo", "Japan", true), StoredClock("Lima", "Peru")});
        QVERIFY(app.Start());
        CQvView* pLima = app.Frame()->FrameOfClock(1)->View();
        // Lima isn't the city being edited. Its time is worked out from the base clock's offset,
        // so a change to Tokyo must reach it too.
        const QString limaBefore = pLima->CurrentLines()[0];
        const int nRepaintsBefore = pLima->RepaintRequests();
        BoxRecorder boxes;
        WhenModal<CCityListDlg>([&](CCityListDlg* pDlg) {
            // One step on from the record shown at first leads to Tokyo, and the fields can be
            // edited once the modify box is ticked. The order of the cities written above decides
            // how many steps are needed.
            QTest::mouseClick(Control<QPushButton>(pDlg, IdCityList::NextCity), Qt::LeftButton);  // Tokyo
            QTest::mouseClick(Control<QCheckBox>(pDlg, IdCityList::ActivateModify), Qt::LeftButton);
            auto* pHours = Control<QLineEdit>(pDlg, IdCityList::ZoneHours);
            pHours->selectAll();
            QTest::keyClicks(pHours, "8");
            QTest::mouseClick(Control<QPushButton>(pDlg, IdCityList::Save), Qt::LeftButton);
            pDlg->reject();
        });
        app.Frame()->Action(QvCmd::CityListMaintenance)->trigger();
        QCOMPARE(boxes.Count(), 0);
        // The 8 typed as hours east is stored as -8. Both the list's base offset and the base
        // clock's own have to change, as they are kept in two places and the clocks would disagree
        // if one stayed behind.
        QCOMPARE(int(app.Clocks().BaseHours()), -8);
        QCOMPARE(int(app.Clocks().At(0).offset.nHours), -8);
        // Lima's time moves an hour back, and its window is asked to show it before the minute ends.
        QVERIFY(pLima->RepaintRequests() > nRepaintsBefore);
        // Tokyo and Lima are 14 hours apart with the offsets 9 and -5, and 13 after the change, so
        // the line shown for Lima must differ although the computer's clock stood still.
        QVERIFY(pLima->CurrentLines()[0] != limaBefore);
        // Refreshing the clocks must not lose or move the base mark: the base is still clock 0.
        QVERIFY(app.Frame()->FrameOfClock(0)->HasBaseMark());
        QVERIFY(!app.Frame()->FrameOfClock(1)->HasBaseMark());
    }

    void dialogsOfTheToolkitAreGreyToo()
    {
        StartedApp app;
        WriteWorldCities(app.Folder());
        QVERIFY(app.Start());
        // A plain dialog that the program's own classes know nothing of. That it gets the grey
        // ground and black text shows that the colours are set for the application's dialogs at
        // large, which takes in the toolkit's ready-made ones.
        QDialog dlg;
        dlg.show();
        QCOMPARE(dlg.palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(dlg.palette().color(QPalette::WindowText), QColor(Qt::black));
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots of the class.
// The moc file is included after it because the class is declared in a source file and not in a
// header.
QTEST_MAIN(TestMainFrame)
#include "test_mainframe.moc"
