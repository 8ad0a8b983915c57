#pragma once

#include <array>
#include <string>
#include <vector>

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

#include "app/clockview.h"
#include "alarms/alarmplan.h"
#include "app/clockwindows.h"
#include "platform/keystate.h"
#include "platform/ticksource.h"
#include "timemodel/localtime.h"

class ClockList;
class CNoticeBar;
class CQvDoc;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// The toolbar: its buttons and separators in their 15 slots, and the seconds indicator drawn at
// the last slot.
class CQvToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CQvToolBar(QWidget* pParent = nullptr);

    QAction* SlotAction(int nSlot) const { return m_slots.at(static_cast<std::size_t>(nSlot)); }
    void SetSlotAction(int nSlot, QAction* pAction) { m_slots.at(static_cast<std::size_t>(nSlot)) = pAction; }
    // Draws the text at 20 pixels right of and 3 pixels below the top left corner of the slot.
    void SetIndicatorText(const QString& text);
    const QString& IndicatorText() const { return m_strIndicator; }
    QRect IndicatorRect() const;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void PlaceIndicator();

    std::array<QAction*, 15> m_slots{};
    QString m_strIndicator;
    // The indicator's own opaque pane: a new second repaints it alone, not the toolbar beneath.
    QWidget* m_pIndicator = nullptr;
};

// The program's main window: menus, toolbar, status bar, the clock windows inside it, the
// one-second timer and the display modes.
class CMainFrame : public QMainWindow, public IClockWindows {
    Q_OBJECT
public:
    explicit CMainFrame(ClockList& clocks, QWidget* pParent = nullptr);
    ~CMainFrame() override;

    // Builds the toolbar and the status bar, places the window at 26, 16 with the size
    // 600 x 440, shows it and starts the one-second timer.
    bool Create();

    // IClockWindows
    void OpenClockWindow(int nClock) override;
    // The windows of the clocks at those indices, in that order, as OpenClockWindow opens them
    // one by one, at a cost that grows with their number alone (the saved clocks at start-up).
    void OpenClockWindows(const std::vector<int>& clocks);
    void CloseClockWindow(int nClock) override;
    void ClockLookChanged(int nClock) override;
    void ClockOffsetsChanged() override;
    QWidget* MainWindow() override { return this; }

    // The command's action (menu item, toolbar button or key), or null.
    QAction* Action(int nId) const { return m_actions.value(nId); }
    CQvToolBar* ToolBar() const { return m_pToolBar; }
    QMdiArea* MdiArea() const { return m_pMdiArea; }
    // The strip of notices above the clock windows.
    CNoticeBar* NoticeBar() const { return m_pNoticeBar; }
    QMenu* WindowMenu() const { return m_pWindowMenu; }
    // The clock-window entries at the end of the Window menu.
    const QList<QAction*>& WindowListActions() const { return m_windowList; }
    QLabel* Indicator(int nIndex) const { return m_pIndicators.at(static_cast<std::size_t>(nIndex)); }

    DisplayMode Mode() const { return m_mode; }
    CClockFrame* ActiveClockFrame() const;
    CQvView* ActiveView() const;
    // The clock windows in the order they were opened.
    QList<CClockFrame*> ClockFrames() const;
    CClockFrame* FrameOfClock(int nClock) const;

    // The enabling rules of every command; run whenever the active clock window or the display
    // mode changes.
    void UpdateCommandUI();

    // Window arrangements of the regular display.
    void TileSideBySide();
    // Each clock window three quarters of the client area (never too small for its three lines),
    // one title bar apart.
    void CascadeWindows();
    void ArrangeIcons();

    // Display and bar commands.
    void OnRegularDisplay();
    void OnSmallDisplay();
    void OnChooseClocks();
    void OnAlwaysOnTop();
    void OnToggleToolbar();
    void OnToggleStatusBar();
    // The small display's strip of clock windows, keeping the current choice of clocks.
    void LayoutSmallDisplay();

    // The one-second timer's work: the seconds indicator and the alarm check.
    void OnTimer();
    // Plans the next alarm event (at start-up, after each event, after the Alarms dialog).
    void ScheduleAlarms();
    void OnAlarms();

    // The lock-key panes of the status bar show the keyboard's lights as last reported (read
    // again here only where the X server sends no reports).
    void UpdateKeyIndicators();

    bool IsExiting() const { return m_bExiting; }
    // Ends the program as Exit answered with Yes does, without the question.
    void ExitWithoutQuestion();
    const QTimer& MainTimer() const { return m_ticks.Timer(); }
    // The one-second beat of the main timer; the clock windows tick with it.
    CTickSource& Ticks() { return m_ticks; }

    const AlarmScheduler& Scheduler() const { return m_scheduler; }
    std::int16_t m_bAlwaysOnTop = 0;

signals:
    // The clock offsets were recomputed (every full and half hour, after a base change, after a
    // saved city) and the clock windows show them.
    void offsetsRecomputed();

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    QMenu* createPopupMenu() override { return nullptr; }
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void CreateActions();
    void CreateMenus();
    bool CreateToolBar();
    bool CreateStatusBar();
    // A clock's child window in its cascade place, not shown yet; null when it can't be made.
    CClockFrame* CreateClockWindow(int nClock);
    void OnClockCommand(int nId);
    void OnSubWindowActivated(QMdiSubWindow* pWindow);
    void RebuildWindowList();
    void UpdateFrameTitle();
    // Puts the window's outer frame at pos with the outer size, as far as the window manager
    // has told its frame's extents.
    void PlaceFrame(QPoint pos, QSize outer);
    void SetStaysOnTop(bool bOnTop);
    // The exit after a Yes: the timer stops and the clock windows may close.
    void PrepareExit();

    ClockList& m_clocks;
    AlarmScheduler m_scheduler;
    DisplayMode m_mode = DisplayMode::Regular;
    ClockViewContext m_viewContext;
    QMdiArea* m_pMdiArea = nullptr;
    CNoticeBar* m_pNoticeBar = nullptr;
    CQvToolBar* m_pToolBar = nullptr;
    std::array<QLabel*, 3> m_pIndicators{};
    QMenu* m_pWindowMenu = nullptr;
    QAction* m_pWindowListSeparator = nullptr;
    QList<QAction*> m_windowList;
    QList<QPointer<CClockFrame>> m_windowListFrames;  // the window of each entry
    QHash<int, QAction*> m_actions;
    CTickSource m_ticks;
    CLockKeyWatcher m_keys;
    bool m_bExiting = false;
    int m_nNewWindows = 0;
};
