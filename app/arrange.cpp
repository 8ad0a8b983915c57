/*
 * Works out where clock windows go and moves them there. The free functions are arithmetic on
 * sizes and rectangles; CWindowArranger reads the live windows from the QMdiArea, passes their
 * number and the viewport's size to these functions and applies the rectangles that come back.
 * TilePlan serves both Tile and RetileForNewArea, which runs it for the old and the new viewport
 * to learn whether the windows were tiled. That second path starts only after FollowAreaSize has
 * installed the event filter.
 */
#include "app/arrange.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>

#include "app/clockview.h"

QList<QRect> CascadeRects(QSize area, int nStep, QSize minimum, int nWindows)
{
    const QSize size(std::max(area.width() * 3 / 4, minimum.width()),
                     std::max(area.height() * 3 / 4, minimum.height()));
    nStep = std::max(nStep, 1);
    QList<QRect> rects;
    int k = 0;
    for (int i = 0; i < nWindows; ++i, ++k) {
        // The k > 0 test leaves a window larger than the area at the corner. With an area of 800 x
        // 600, a step of 30 and windows of 600 x 450, k = 5 still fits (150 + 450 = 600) and k = 6
        // does not, so the seventh window starts again at the corner.
        if (k > 0 && (k * nStep + size.width() > area.width() || k * nStep + size.height() > area.height()))
            k = 0;
        rects.append(QRect(QPoint(k * nStep, k * nStep), size));
    }
    return rects;
}

QList<QRect> TileRects(QSize area, int nWindows)
{
    QList<QRect> rects;
    if (nWindows <= 0)
        return rects;
    // Five windows give 2 rows and 5 / 2 = 2 columns: two windows in the first column, the
    // remaining three in the last. Rows times columns never exceeds the number of windows, so the
    // last column has at least one and the division by its rows can't be by zero.
    int nRows = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(nWindows))));
    const int nColumns = nWindows / nRows;
    int ySize = area.height() / nRows;
    const int xSize = area.width() / nColumns;
    int i = 0;
    int x = 0;
    for (int c = 1; c <= nColumns && i < nWindows; ++c) {
        if (c == nColumns) {
            nRows = nWindows - i;
            ySize = area.height() / nRows;
        }
        int y = 0;
        for (int r = 1; r <= nRows && i < nWindows; ++r, ++i) {
            rects.append(QRect(x, y, xSize, ySize));
            y += ySize;
        }
        x += xSize;
    }
    return rects;
}

// Scores each candidate place for three sizes and keeps the best. In an area of 800 x 600 with one
// window of 600 x 450 at the corner and a minimum of 200 x 100, the two larger sizes overlap that
// window wherever they fit, so the minimum wins at (600, 0), just right of it.
QRect NewWindowRect(QSize area, const QList<QRect>& others, int nStep, QSize minimum)
{
    // With a step of zero the loop over k below would never end.
    nStep = std::max(nStep, 1);
    const QList<QSize> sizes{
        QSize(std::max(area.width() * 3 / 4, minimum.width()), std::max(area.height() * 3 / 4, minimum.height())),
        QSize(std::max(area.width() / 2, minimum.width()), std::max(area.height() / 2, minimum.height())), minimum};
    QList<int> xs{0};
    QList<int> ys{0};
    for (int k = 1; k * nStep < std::min(area.width(), area.height()); ++k) {
        xs.append(k * nStep);
        ys.append(k * nStep);
    }
    for (const QRect& other : others) {
        xs.append(other.right() + 1);
        ys.append(other.bottom() + 1);
    }
    // Compared field by field in this order, lower being better. nSize is an index into sizes,
    // where the larger ones come first. nCoveredArea adds up window by window, so ground shared by
    // two windows counts twice.
    struct Score {
        qsizetype nCovered;
        qint64 nCoveredArea;
        qsizetype nSize;
        int y;
        int x;
        [[nodiscard]] bool Before(const Score& other) const
        {
            return std::tie(nCovered, nCoveredArea, nSize, y, x) <
                std::tie(other.nCovered, other.nCoveredArea, other.nSize, other.y, other.x);
        }
    };
    QRect best(QPoint(0, 0), sizes.front());
    std::optional<Score> bestScore;
    for (qsizetype nSize = 0; nSize < sizes.size(); ++nSize) {
        const QSize size = sizes[nSize];
        for (int y : ys) {
            for (int x : xs) {
                const QRect place(QPoint(x, y), size);
                // Only the corner may reach past the area (an area smaller than a window).
                if ((x > 0 && place.right() >= area.width()) || (y > 0 && place.bottom() >= area.height()))
                    continue;
                Score score{0, 0, nSize, y, x};
                for (const QRect& other : others) {
                    const QRect common = place.intersected(other);
                    if (!common.isEmpty()) {
                        ++score.nCovered;
                        score.nCoveredArea += qint64{common.width()} * common.height();
                    }
                }
                if (!bestScore || score.Before(*bestScore)) {
                    bestScore = score;
                    best = place;
                }
            }
        }
    }
    return best;
}

namespace {

// A small clock window's client area is 53 pixels high (a window 75 high with its caption of 22):
// its three lines at the size the clock's grid gives them.
constexpr int kSmallClientHeight = 75 - 22;

// Width of each clock window and the width at which the row of windows starts again, by the
// number of chosen clocks.
struct SmallWidths {
    int nWindow;
    int nRow;
};

SmallWidths SmallDisplayWidths(qsizetype nChosen)
{
    switch (nChosen) {
    case 1: return {450, 455};
    case 2: return {225, 455};
    case 3: return {150, 455};
    case 4: return {113, 458};
    case 5: return {100, 505};
    default: return {100, 606};
    }
}

}  // namespace

int SmallStripWidth(const QList<bool>& chosen)
{
    const qsizetype nChosen = chosen.count(true);
    const SmallWidths widths = SmallDisplayWidths(nChosen);
    const qsizetype nPlaces = nChosen >= 1 && nChosen <= 6 ? nChosen : 6;
    return widths.nWindow * static_cast<int>(nPlaces);
}

SmallStrip SmallStripLayout(const QList<bool>& chosen, const SmallStripMetrics& metrics)
{
    const SmallWidths widths = SmallDisplayWidths(chosen.count(true));
    const int nMenu = std::max(0, metrics.nMenuHeight);
    SmallStrip strip;
    strip.band = QRect(0, nMenu, SmallStripWidth(chosen), kSmallClientHeight);
    strip.client = QSize(strip.band.width(), nMenu + strip.band.height());
    strip.outer = strip.client.grownBy(metrics.frame);
    int xChosen = 0;
    int xOther = 0;
    for (bool bChosen : chosen) {
        int& x = bChosen ? xChosen : xOther;
        strip.clients.append(QRect(x, 0, widths.nWindow, kSmallClientHeight));
        x += widths.nWindow;
        // Wraps once a row is full. With four chosen clocks x is 339 after the third window (345 <
        // 458) and 452 after the fourth (458 >= 458), so the next starts at 0. A changed width in
        // SmallDisplayWidths has to keep this sum working.
        if (x + 6 >= widths.nRow)
            x = 0;
    }
    return strip;
}

qsizetype ScreenOfWindow(const QRect& window, const QList<QRect>& screens)
{
    const QPoint centre = window.center();
    for (qsizetype i = 0; i < screens.size(); ++i)
        if (screens[i].contains(centre))
            return i;
    // Reached only when no screen holds the centre. A later screen must overlap strictly more to
    // win, so a tie goes to the earlier one.
    qsizetype nBest = 0;
    qint64 nBestArea = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect common = screens[i].intersected(window);
        const qint64 nArea = qint64{common.width()} * common.height();
        if (nArea > nBestArea) {
            nBest = i;
            nBestArea = nArea;
        }
    }
    return nBest;
}

QList<QRect> ScreenRects(bool bAvailable)
{
    QList<QRect> rects;
    for (const QScreen* pScreen : QGuiApplication::screens())
        rects.append(bAvailable ? pScreen->availableGeometry() : pScreen->geometry());
    return rects;
}

QRect PlaceOnScreens(const QRect& kept, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return kept;
    const QRect screen = screens[ScreenOfWindow(kept, screens)];
    // Shrinking comes first, because std::clamp needs an upper bound not below the lower one. On a
    // screen of 1920 x 1080 at the origin, a window 800 wide kept at x = 1800 moves to 1920 - 800
    // = 1120.
    const QSize size = kept.size().boundedTo(screen.size());
    const int x = std::clamp(kept.x(), screen.left(), screen.left() + screen.width() - size.width());
    const int y = std::clamp(kept.y(), screen.top(), screen.top() + screen.height() - size.height());
    return {QPoint(x, y), size};
}

// Walks down one pixel at a time. At size 1 it stops without asking widthAt, so the line may still
// be wider than nRoom there.
int FittedFontPixelSize(int nWanted, int nRoom, const std::function<int(int nPixelSize)>& widthAt)
{
    int nSize = std::max(1, nWanted);
    while (nSize > 1 && widthAt(nSize) > nRoom)
        --nSize;
    return nSize;
}

CWindowArranger::CWindowArranger(QWidget& mainWindow, QMdiArea& area, const DisplayMode& mode, QObject* pParent)
    : QObject(pParent), m_mainWindow(mainWindow), m_area(area), m_mode(mode)
{
}

// Applies a pending layout change at once, so that the viewport size read next is the current one.
void CWindowArranger::SettleLayout()
{
    if (m_mainWindow.layout())
        m_mainWindow.layout()->activate();
}

void CWindowArranger::Tile()
{
    SettleLayout();
    // The plan is complete before the loop touches a window, so a change of the stacking order
    // can't disturb it. showNormal brings back the window's former geometry and must therefore
    // come before setGeometry.
    for (const auto& [pWindow, rect] : TilePlan(m_area.viewport()->size())) {
        if (pWindow->isMaximized())
            pWindow->showNormal();
        pWindow->setGeometry(rect);
    }
}

QList<QPair<QMdiSubWindow*, QRect>> CWindowArranger::TilePlan(QSize viewport) const
{
    // The windows in the order of the window system: the active one first, then down the stack.
    QList<QMdiSubWindow*> stack = m_area.subWindowList(QMdiArea::StackingOrder);
    std::reverse(stack.begin(), stack.end());
    QList<QMdiSubWindow*> windows;
    bool bIcons = false;
    int nIconHeight = 0;
    for (QMdiSubWindow* pWindow : stack) {
        if (pWindow->isHidden())
            continue;
        // Minimized windows get no tile, but the tallest sets the height of a strip kept free at
        // the bottom: with icons 30 high, a viewport 600 high is tiled as 570.
        if (pWindow->isMinimized()) {
            bIcons = true;
            nIconHeight = std::max(nIconHeight, pWindow->height());
            continue;
        }
        windows.append(pWindow);
    }
    QList<QPair<QMdiSubWindow*, QRect>> plan;
    if (windows.isEmpty())
        return plan;
    QSize area = viewport;
    if (bIcons)
        area.rheight() -= nIconHeight;
    const QList<QRect> rects = TileRects(area, static_cast<int>(windows.size()));
    for (qsizetype i = 0; i < windows.size(); ++i)
        plan.append({windows[i], rects[i]});
    return plan;
}

void CWindowArranger::RetileForNewArea(QSize oldViewport)
{
    // The clock windows' area changed its size (the notice bar came or went, the window was
    // sized): windows that were tiled are tiled again, so no row is pushed out of sight; any
    // other arrangement stays.
    if (m_mode != DisplayMode::Regular || !oldViewport.isValid() || oldViewport.isEmpty())
        return;
    // Tiled means every window stands in one place of the old tiling, whichever window it is:
    // activating a clock changes the stacking order, not the tiling. Each keeps its place.
    const QList<QPair<QMdiSubWindow*, QRect>> before = TilePlan(oldViewport);
    if (before.isEmpty())
        return;
    // Both plans hold the same windows in the same order, so the index of a place in the old
    // tiling also finds it in the new one.
    const QList<QPair<QMdiSubWindow*, QRect>> after = TilePlan(m_area.viewport()->size());
    QList<QPair<QMdiSubWindow*, QRect>> moves;
    for (const auto& entry : before) {
        QMdiSubWindow* pWindow = entry.first;
        const auto place = std::find_if(before.begin(), before.end(), [pWindow](const auto& planned) {
            return planned.second == pWindow->geometry();
        });
        // One window off its place ends the attempt before anything has moved, because the moves
        // are applied only after the whole check.
        if (pWindow->isMaximized() || place == before.end())
            return;
        moves.append({pWindow, after[std::distance(before.begin(), place)].second});
    }
    for (const auto& [pWindow, rect] : moves)
        pWindow->setGeometry(rect);
}

void CWindowArranger::Cascade()
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* pWindow : m_area.subWindowList(QMdiArea::StackingOrder))
        if (!pWindow->isHidden() && !pWindow->isMinimized())
            windows.append(pWindow);
    if (windows.isEmpty())
        return;
    SettleLayout();
    QSize minimum = kMinClockClientSize;
    // Restored before measuring, because the difference between frame and view has to be that of a
    // normal window. It is added so that the minimum holds for the view and not for the frame
    // around it.
    if (auto* pFrame = qobject_cast<CClockFrame*>(windows.front())) {
        if (pFrame->isMaximized())
            pFrame->showNormal();
        minimum += pFrame->size() - pFrame->View()->size();
    }
    const int nStep = windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front());
    const QList<QRect> rects =
        CascadeRects(m_area.viewport()->size(), nStep, minimum, static_cast<int>(windows.size()));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(rects[i]);
    }
}

void CWindowArranger::ArrangeIcons()
{
    const QRect area = m_area.viewport()->rect();
    int x = 0;
    // bottom() is the last pixel row inside: in a viewport 600 high y starts at 600, and a first
    // icon 30 high moves to 570.
    int y = area.bottom() + 1;
    int nRowHeight = 0;
    for (QMdiSubWindow* pWindow : m_area.subWindowList(QMdiArea::CreationOrder)) {
        if (!pWindow->isMinimized() || pWindow->isHidden())
            continue;
        const QSize size = pWindow->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= nRowHeight;
            nRowHeight = 0;
        }
        if (nRowHeight == 0)
            y -= size.height();
        pWindow->move(x, y);
        x += size.width();
        nRowHeight = std::max(nRowHeight, size.height());
    }
}

QRect CWindowArranger::NextNewWindowPlace(const QMdiSubWindow& window)
{
    QList<QRect> others;
    for (const QMdiSubWindow* pWindow : m_area.subWindowList())
        if (pWindow != &window && !pWindow->isHidden())
            others.append(pWindow->geometry());
    const int nStep = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    const int nBorder = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    // A border on both sides and a title bar on top: a title bar of 22 and a border of 4 add 8 to
    // the width and 30 to the height.
    const QSize minimum = kMinClockClientSize + QSize(2 * nBorder, nStep + 2 * nBorder);
    return NewWindowRect(m_area.viewport()->size(), others, nStep, minimum);
}

void CWindowArranger::FollowAreaSize()
{
    m_area.viewport()->installEventFilter(this);
}

bool CWindowArranger::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The viewport already has its new size here, so only the old one is taken from the event. The
    // event then goes on to the viewport as usual.
    if (pEvent->type() == QEvent::Resize && pWatched == m_area.viewport())
        RetileForNewArea(static_cast<QResizeEvent*>(pEvent)->oldSize());
    return QObject::eventFilter(pWatched, pEvent);
}
