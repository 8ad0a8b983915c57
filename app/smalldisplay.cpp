#include "app/smalldisplay.h"

#include <algorithm>

#include <QAction>
#include <QDialog>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "app/chooseclocksdlg.h"
#include "platform/displayserver.h"
#include "timemodel/clocklist.h"

namespace {

constexpr QPoint kSmallPos(30, 100);

}  // namespace

CSmallDisplay::CSmallDisplay(QMainWindow& mainWindow, QMdiArea& area, ClockList& clocks, QAction& alwaysOnTop,
                             std::function<void()> hideBars)
    : QObject(&mainWindow), m_mainWindow(mainWindow), m_area(area), m_clocks(clocks), m_alwaysOnTop(alwaysOnTop),
      m_hideBars(std::move(hideBars))
{
}

void CSmallDisplay::Layout()
{
    const QList<QRect> screens = ScreenRects();
    const QRect screen = screens.isEmpty() ? QRect() : screens[ScreenOfWindow(m_mainWindow.frameGeometry(), screens)];
    LayoutAt(screen.topLeft() + kSmallPos);
}

void CSmallDisplay::LayoutAt(QPoint pos)
{
    m_mode = DisplayMode::Small;
    // The clock windows with the active one first, then down the stack, and whether each one's
    // clock is chosen for the strip.
    QList<CClockFrame*> windows;
    QList<bool> chosenFlags;
    auto collect = [&] {
        QList<QMdiSubWindow*> stack = m_area.subWindowList(QMdiArea::StackingOrder);
        std::reverse(stack.begin(), stack.end());
        if (QMdiSubWindow* pActive = m_area.currentSubWindow()) {
            stack.removeAll(pActive);
            stack.prepend(pActive);
        }
        windows.clear();
        chosenFlags.clear();
        for (QMdiSubWindow* pWindow : stack) {
            if (auto* pFrame = qobject_cast<CClockFrame*>(pWindow)) {
                const int nClock = pFrame->Clock();
                windows.append(pFrame);
                chosenFlags.append(nClock >= 0 && nClock < m_clocks.Count() && m_clocks.At(nClock).bSmallShown);
            }
        }
    };
    collect();
    m_hideBars();
    SetStripWindow(true);
    SetStaysOnTop(m_bAlwaysOnTop);
    PlaceStrip(pos, SmallStripLayout(chosenFlags, StripMetrics(chosenFlags)).client);
    m_mainWindow.show();
    if (m_mainWindow.layout())
        m_mainWindow.layout()->activate();
    // The menu bar may take another height at the strip's width than it said it would: the band
    // keeps its height and the window follows, so nothing empty shows under the clocks.
    if (const int nSurplus = m_area.height() - SmallStripLayout(chosenFlags, StripMetrics(chosenFlags)).band.height();
        nSurplus != 0) {
        m_mainWindow.setFixedSize(m_mainWindow.size() - QSize(0, nSurplus));
        if (m_mainWindow.layout())
            m_mainWindow.layout()->activate();
    }

    // Showing the main window again may have made another clock window the current one.
    collect();
    const SmallStrip strip = SmallStripLayout(chosenFlags, StripMetrics(chosenFlags));
    QList<CClockFrame*> chosen;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        CClockFrame* pFrame = windows[i];
        if (pFrame->isMinimized() || pFrame->isMaximized())
            pFrame->showNormal();
        // Only the client area shows in the strip: the caption lies above its top edge and the
        // bottom border below the band, so the clock has the band's full height.
        const QRect view = pFrame->View()->geometry();
        const int nCaption = view.top();
        const int nBottomBorder = std::max(0, pFrame->height() - view.bottom() - 1);
        pFrame->setGeometry(strip.clients[i].adjusted(0, -nCaption, 0, nBottomBorder));
        pFrame->show();
        if (chosenFlags[i]) {
            chosen.append(pFrame);
            pFrame->raise();
        } else {
            pFrame->lower();
        }
    }
    std::for_each(chosen.crbegin(), chosen.crend(), [](CClockFrame* pFrame) { pFrame->raise(); });
    if (!chosen.isEmpty())
        m_area.setActiveSubWindow(chosen.front());
    // Every pixel of the window is drawn anew: where the window manager kept a larger window,
    // nothing of the regular display stays on screen.
    m_mainWindow.update();
    emit laidOut();
}

void CSmallDisplay::SetRegular()
{
    m_mode = DisplayMode::Regular;
    SetStripWindow(false);
}

void CSmallDisplay::SetAlwaysOnTopChoice(bool bOnTop)
{
    m_bAlwaysOnTop = bOnTop;
    m_alwaysOnTop.setCheckable(bOnTop);
    m_alwaysOnTop.setChecked(bOnTop);
}

void CSmallDisplay::SetStripWindow(bool bStrip)
{
    // A tiling window manager floats a dialog, and a window whose smallest and largest sizes are
    // one; it decides when the window is mapped, so a change of type maps the window anew (Qt
    // hides a shown window whose flags change, and the caller shows it again).
    const Qt::WindowType type = bStrip ? Qt::Dialog : Qt::Window;
    if (m_mainWindow.windowType() != type) {
        Qt::WindowFlags flags = m_mainWindow.windowFlags() & ~Qt::WindowType_Mask;
        // A dialog would lose its minimise button.
        flags |= type | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
            Qt::WindowCloseButtonHint;
        if (!bStrip)
            flags |= Qt::WindowMaximizeButtonHint;
        m_mainWindow.setWindowFlags(flags);
    }
    if (!bStrip) {
        m_mainWindow.setMinimumSize(0, 0);
        m_mainWindow.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

SmallStripMetrics CSmallDisplay::StripMetrics(const QList<bool>& chosen) const
{
    SmallStripMetrics metrics;
    // The menu bar as its font lays it out at the strip's width, in as many rows as it needs.
    const int nWidth = SmallStripWidth(chosen);
    QMenuBar* pMenuBar = m_mainWindow.menuBar();
    metrics.nMenuHeight = pMenuBar->heightForWidth(nWidth);
    if (metrics.nMenuHeight <= 0)
        metrics.nMenuHeight = pMenuBar->sizeHint().height();
    const QRect outer = m_mainWindow.frameGeometry();
    const QRect inner = m_mainWindow.geometry();
    metrics.frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
    return metrics;
}

void CSmallDisplay::PlaceStrip(QPoint pos, QSize client)
{
    m_mainWindow.setFixedSize(client);
    if (DisplayServer().Can(DisplayCapability::PlaceWindow))
        DisplayServer().PlaceWindow(&m_mainWindow, pos);
}

void CSmallDisplay::SetStaysOnTop(bool bOnTop)
{
    IDisplayServer& server = DisplayServer();
    if (bOnTop && !server.Can(DisplayCapability::KeepAbove))
        return;
    if (m_mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != bOnTop)
        server.SetKeepAbove(&m_mainWindow, bOnTop);
}

void CSmallDisplay::ChooseClocks()
{
    if (m_mode != DisplayMode::Small)
        return;
    int nOpen = 0;
    for (int i = 0; i < m_clocks.Count(); ++i)
        if (m_clocks.At(i).bOpen)
            ++nOpen;
    if (nOpen <= 6)
        return;
    for (int i = 0; i < m_clocks.Count(); ++i)
        m_clocks.SetSmallShown(i, false);
    CChooseClocksDlg dlg(m_clocks, &m_mainWindow);
    if (dlg.exec() != QDialog::Accepted) {
        for (int i = 0; i < m_clocks.Count(); ++i)
            m_clocks.SetSmallShown(i, true);
        return;
    }
    if (dlg.m_nSelected > 0)
        Layout();
}

void CSmallDisplay::ToggleAlwaysOnTop()
{
    if (m_mode != DisplayMode::Small)
        return;
    // The item shows a check mark while it is on, and nothing (not an empty box) while it is off.
    SetAlwaysOnTopChoice(!m_bAlwaysOnTop);
    Layout();
}

void CSmallDisplay::ClockOpened(int nClock)
{
    if (m_mode != DisplayMode::Small)
        return;
    int nShown = 0;
    for (int i = 0; i < m_clocks.Count(); ++i)
        if (i != nClock && m_clocks.At(i).bOpen && m_clocks.At(i).bSmallShown)
            ++nShown;
    if (nShown >= 6)
        m_clocks.SetSmallShown(nClock, false);
    Layout();
}
