#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include "alarms/alarmplan.h"
#include "app/arrange.h"
#include "app/clockview.h"
#include "app/clockwindows.h"
#include "app/smalldisplay.h"
#include "app/toolbar.h"
#include "platform/ticksource.h"
#include "platform/windowexposure.h"

class CAlarmLoop;
class CKeyPanes;
class ClockList;
class SettingsStore;
class WorkFolder;
class CNoticeBar;
class CTimeSlider;
class CQvDoc;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// What the main window keeps from one run to the next: its place, the display mode and Always on
// Top.
struct FramePlace {
    std::optional<QRect> frame;  // the frame's top left corner and the client area's size
    DisplayMode mode = DisplayMode::Regular;
    bool bAlwaysOnTop = false;
};

// The program's main window: menus, toolbar, status bar and the client area with the clock
// windows, which open and close as the clock list says; the one-second timer. The small display,
// the key panes and the arrangements of the clock windows are parts of their own that it wires.
class CMainFrame : public QMainWindow, public IClockWindows {
    Q_OBJECT
public:
    // The alarm loop reads the alarms and cities of folder and keeps its snoozes in settings; the
    // clocks mark the working hours kept there. Both must outlive the window.
    CMainFrame(ClockList& clocks, const WorkFolder& folder, SettingsStore& settings, QWidget* pParent = nullptr);
    ~CMainFrame() override;

    // Builds the toolbar and the status bar, places the window at 26, 16 with the size
    // 600 x 440 (or where SetKeptPlace says), shows it and starts the one-second timer.
    bool Create();
    // Where an earlier run left the window; before Create. The small display comes back with
    // RestoreKeptMode, once the clocks are open.
    void SetKeptPlace(const FramePlace& place) { m_keptPlace = place; }
    void RestoreKeptMode();
    // The window's place, mode and Always on Top now, to keep for the next run.
    FramePlace CurrentPlace() const;

    // The clock windows follow the clock list: a clock opened in the list gets its window, a
    // clock closed there loses it (its city leaving the database leaves the window).
    // Runs change, in which the list opens clocks, and opens their windows afterwards, all
    // together, at a cost that grows with their number alone (the saved clocks at start-up). In
    // the regular display they are left for the caller to arrange (start-up tiles them).
    void OpenWindowsTogether(const std::function<void()>& change);
    // Closes the clock at nClock in the list, once; its window goes, without the question that
    // protects the base clock.
    void CloseClockWindow(int nClock);
    // IClockWindows
    const WorkFolder& Folder() const override { return m_folder; }
    QWidget* MainWindow() override { return this; }
    // The clock's look or names changed: the view re-reads its font and colours and repaints,
    // the child frame's caption and the main window's title follow. Run when the list says so.
    void ClockLookChanged(int nClock);
    // The base clock, the base offset or the clocks' offsets changed: every clock window
    // repaints at once and the mark of the base clock follows. The one path for all of them, run
    // when the list says so.
    void ClockOffsetsChanged();
    // Every time of day is written on the other clock: the check mark follows, every clock
    // window repaints.
    void TimeFormChanged();

    // The command's action (menu item, toolbar button or key), or null.
    QAction* Action(int nId) const { return m_actions.value(nId); }
    // The strip of notices above the clock windows.
    CNoticeBar* NoticeBar() const { return m_pNoticeBar; }
    // The time control above the notices.
    CTimeSlider* TimeSlider() const { return m_pTimeSlider; }

    DisplayMode Mode() const { return m_pSmallDisplay->Mode(); }
    CClockFrame* ActiveClockFrame() const;
    // The clock windows in the order they were opened.
    QList<CClockFrame*> ClockFrames() const;
    CClockFrame* FrameOfClock(int nClock) const;

    // The enabling rules of every command; run whenever the active clock window or the display
    // mode changes.
    void UpdateCommandUI();
    // Window arrangements of the regular display.
    void TileSideBySide() { m_pArranger->Tile(); }
    // Plans the next alarm event (at start-up, after each event, after the Alarms dialog).
    void ScheduleAlarms();

    // The desktop has a panel for the program's icon: "Show in Panel" and "Close to Panel" can be
    // chosen; without one they are greyed and say why.
    void SetPanelAvailable(bool bAvailable);

    bool IsExiting() const { return m_bExiting; }
    // Ends the program as Exit answered with Yes does, without the question.
    void ExitWithoutQuestion();
    // The one-second beat of the main timer; the clock windows tick with it. While no window of
    // the program can be seen it sleeps, and wakes only for the planned alarm event and once a
    // minute.
    CTickSource& Ticks() { return m_ticks; }
    const CWindowExposure& Exposure() const { return m_exposure; }

    const AlarmScheduler& Scheduler() const;

signals:
    // The clock offsets were recomputed (every full and half hour, after a base change, after a
    // saved city) and the clock windows show them.
    void offsetsRecomputed();
    // The close box was used with "Close to Panel" on: the program goes on, the window is for
    // the panel's icon to hide. Exit does not end here.
    void closedToPanel();

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    // Tab in a clock window goes on to the notice bar's buttons while the bar is shown.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    QMenu* createPopupMenu() override { return nullptr; }

private:
    CQvView* ActiveView() const;

    // Display and bar commands.
    void OnRegularDisplay();
    void OnToggleToolbar();
    void OnToggleStatusBar();
    // The small display has been laid out.
    void OnSmallDisplayLaidOut();

    // The one-second timer's work: the seconds indicator and the alarm check.
    void OnTimer();
    // Nothing of the program can be seen, or it can again.
    void OnSeenChanged(bool bSeen);
    // The beat is about to tick again: the indicator, the clock windows and the key panes are
    // brought up to date first.
    void OnResuming(bool bTimeMoved);
    void OnAlarms();
    // Working Hours...: the default hours and the active clock's own; the clocks' marks follow.
    void OnWorkingHours();

    void CreateActions();
    void CreateMenus();
    bool CreateToolBar();
    bool CreateStatusBar();
    // A clock's child window, not shown yet, in its cascade place unless the caller arranges the
    // windows itself (the cascade step is counted either way); null when it can't be made.
    CClockFrame* CreateClockWindow(int nClock, bool bPlace = true);
    // The list opened the clock: its window opens, shown and active.
    void OpenClockWindow(int nClock);
    // The windows of the clocks at those indices, in that order, as OpenClockWindow opens them
    // one by one.
    void OpenClockWindows(const std::vector<int>& clocks);
    // The list closed the clock, or only took its city away.
    void OnClockClosed(int nClock);
    // The window of a clock the list counts closed goes, if it is still there.
    void RemoveWindowOfClosedClock(int nClock);
    // Takes the window out of the client area at once; it is deleted once the event loop turns,
    // so a call of its own that led here returns into a live object.
    void RemoveClockWindow(CClockFrame* pFrame);
    // Connects the command to run on the active clock window's clock, then update the enabling.
    void ConnectClockCommand(int nId, std::function<void(CClockFrame&)> command);
    void OnSubWindowActivated(QMdiSubWindow* pWindow);
    // The clock window nStep places on (1 the next, -1 the previous) in the order they were opened.
    void ActivateNeighbourClock(int nStep);
    // F6: from the clocks to the notice bar's first button, and back.
    void ToggleNoticeBarFocus();
    void FocusActiveClock();
    void RebuildWindowList();
    void UpdateFrameTitle();
    // The clocks show another moment, or now again: they repaint, the status bar tells it.
    void OnMomentChanged();
    // The status bar's text when no prompt shows: the moment shown, else how to get help.
    void ShowIdleText();
    // The 24-Hour Clock command's check mark shows the clock list's form.
    void ShowTimeFormCheck();
    // The base clock's window carries the mark, no other.
    void UpdateBaseMark();
    // Puts the window's outer frame at pos with the outer size, as far as the window manager
    // has told its frame's extents.
    void PlaceFrame(QPoint pos, QSize outer);
    // A place given from a screen's top left corner, on the screen the main window is on.
    QPoint OnMainWindowScreen(QPoint pos) const;
    // The exit after a Yes: the timer stops and the clock windows may close.
    void PrepareExit();

    ClockList& m_clocks;
    const WorkFolder& m_folder;
    SettingsStore* m_pSettings = nullptr;
    int m_nClockListener = 0;  // the frame's listener on m_clocks
    ClockViewContext m_viewContext;
    QMdiArea* m_pMdiArea = nullptr;
    CSmallDisplay* m_pSmallDisplay = nullptr;
    CWindowArranger* m_pArranger = nullptr;
    CKeyPanes* m_pKeyPanes = nullptr;
    // While OpenWindowsTogether runs: the clocks the list opened, whose windows wait.
    std::optional<std::vector<int>> m_pendingWindows;
    // Windows taken out of the client area and not deleted yet.
    QList<QPointer<CClockFrame>> m_removedWindows;
    CNoticeBar* m_pNoticeBar = nullptr;
    CTimeSlider* m_pTimeSlider = nullptr;
    QPointer<QWidget> m_pFocusBeforeNotices;  // where F6 came from to the notice bar
    CQvToolBar* m_pToolBar = nullptr;
    QMenu* m_pWindowMenu = nullptr;
    QAction* m_pWindowListSeparator = nullptr;
    QList<QAction*> m_windowList;
    QList<QPointer<CClockFrame>> m_windowListFrames;  // the window of each entry
    QHash<int, QAction*> m_actions;
    CTickSource m_ticks;
    CWindowExposure m_exposure;
    std::unique_ptr<CAlarmLoop> m_pAlarmLoop;  // made once the notice bar is, gone before the beat
    FramePlace m_keptPlace;
    bool m_bExiting = false;
    bool m_bPanelAvailable = false;
    bool m_bExitCommand = false;  // the close comes from Exit, not from the close box
};
