#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>

#include "app/arrange.h"
#include "app/clockview.h"

class ClockList;
class QAction;
class QMainWindow;
class QMdiArea;

// The small clock display: the main window as a narrow strip of up to six small clocks, side by
// side under the menu bar, optionally above all other windows. Owns the display mode and the
// Always on Top choice; the regular display is the frame's to restore.
class CSmallDisplay : public QObject {
    Q_OBJECT
public:
    // hideBars hides the toolbar, the status bar and the notice bar; alwaysOnTop is the command
    // whose check mark shows the choice.
    CSmallDisplay(QMainWindow& mainWindow, QMdiArea& area, ClockList& clocks, QAction& alwaysOnTop,
                  std::function<void()> hideBars);

    // The application's one display mode, which the clock views read at each repaint and tick.
    const DisplayMode& Mode() const { return m_mode; }
    bool IsShown() const { return m_mode == DisplayMode::Small; }
    bool AlwaysOnTop() const { return m_bAlwaysOnTop; }
    // The regular display is back: the window is an ordinary one of any size again, hidden
    // until the frame shows the bars, places the window and shows it.
    void SetRegular();
    // Always on Top as an earlier run left it, before the strip is laid out.
    void SetAlwaysOnTopChoice(bool bOnTop);

    // Small Clock Display: lays the strip out, keeping the current choice of clocks, at x 30,
    // y 100 of the screen the main window is on.
    void Layout();
    // The same, with the strip's frame at pos (where an earlier run left it).
    void LayoutAt(QPoint pos);
    // Choose Clocks: asks which clocks the strip shows when more than six are open.
    void ChooseClocks();
    // Always on Top: the check mark goes on or off and the strip is laid out again.
    void ToggleAlwaysOnTop();
    // A clock window just opened and active: in the small display it joins the strip while the
    // strip has room, else waits behind it.
    void ClockOpened(int nClock);
    // Puts the main window into the layer above all other windows or takes it out, where the
    // display server can.
    void SetStaysOnTop(bool bOnTop);

signals:
    // The strip has been laid out: the commands' enabling and the clock windows follow.
    void laidOut();

private:
    // What the strip's size comes from: the menu bar at the strip's width, the window manager's
    // frame as far as known.
    SmallStripMetrics StripMetrics(const QList<bool>& chosen) const;
    // The small display's client area at that size, its frame at pos where the display server
    // lets the program place windows.
    void PlaceStrip(QPoint pos, QSize client);
    // The strip is a window of a fixed size and of the type that tiling window managers float,
    // or an ordinary window again.
    void SetStripWindow(bool bStrip);

    QMainWindow& m_mainWindow;
    QMdiArea& m_area;
    ClockList& m_clocks;
    QAction& m_alwaysOnTop;
    std::function<void()> m_hideBars;
    DisplayMode m_mode = DisplayMode::Regular;
    bool m_bAlwaysOnTop = false;
};
