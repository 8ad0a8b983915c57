#pragma once

#include <functional>

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;
class QWidget;
enum class DisplayMode;

// Where Cascade puts nWindows windows in a client area of the given size, bottom of the stack
// first: each window the same fraction (three quarters) of the area, but never smaller than
// minimum; each one nStep pixels (a title bar's height) right of and below the one before,
// starting again at the top left corner when the next one would reach past the area.
QList<QRect> CascadeRects(QSize area, int nStep, QSize minimum, int nWindows);

// Where Tile puts nWindows windows side by side in a client area of the given size, in the
// order of the stack (the active one first): floor(sqrt(n)) rows in n / rows columns, filled
// column by column from the left; the last column takes the windows left over in rows of its
// own height.
QList<QRect> TileRects(QSize area, int nWindows);

// Where a new window goes in a client area of the given size, among the windows already there:
// the place that covers the fewest of them, and of those the one that hides the least of them;
// then the largest of three quarters of the area, half of it and minimum; then the highest, then
// the leftmost. Places are tried at the corner, nStep apart down the diagonal, and beside and
// below each window, inside the area unless the area is smaller than the window.
QRect NewWindowRect(QSize area, const QList<QRect>& others, int nStep, QSize minimum);

// The small display: the main window's client area holds the menu bar and, under it, the band of
// clock windows, and nothing more; each clock window's client area lies in the band, its caption
// above the band's top edge. The windows come in the order they are laid out (the active one
// first, then down the stack), each marked whether its clock is among the chosen ones. The chosen
// ones share the strip's width side by side; the others wait behind them in a row of their own, at
// the same places. The size comes from the client area and the menu bar alone: the frame a window
// manager draws around the window (a title bar, borders, a shadow) lies outside it, whatever its
// size, and only adds to the outer size.
struct SmallStripMetrics {
    int nMenuHeight = 0;  // the menu bar's height at the strip's width (SmallStripWidth)
    QMargins frame;       // the window manager's frame around the client area, as far as known
};
struct SmallStrip {
    QSize client;          // the main window's client area: the menu bar over the band
    QSize outer;           // with the window manager's frame
    QRect band;            // the band of clocks in the client area
    QList<QRect> clients;  // each clock window's client area, in band coordinates
};
// The band's width: the chosen clocks side by side (six places when none is chosen).
int SmallStripWidth(const QList<bool>& chosen);
SmallStrip SmallStripLayout(const QList<bool>& chosen, const SmallStripMetrics& metrics);

// The screen a window is on, of screens (the primary first; not empty): the one that holds the
// window's centre, else the one it overlaps most, else the first.
qsizetype ScreenOfWindow(const QRect& window, const QList<QRect>& screens);
// The screens' rectangles on the desktop, the primary first: whole, or without the panels.
QList<QRect> ScreenRects(bool bAvailable = false);
// A place kept from an earlier run, put back on a screen that exists now: on the screen it was
// on, else on the first; made no larger than that screen and moved inside it.
QRect PlaceOnScreens(const QRect& kept, const QList<QRect>& screens);

// The largest pixel size, from nWanted down to 1, at which a line is no wider than nRoom pixels;
// widthAt gives the line's width at a pixel size (the font's metrics). A line never grows.
int FittedFontPixelSize(int nWanted, int nRoom, const std::function<int(int nPixelSize)>& widthAt);

// The arrangements of the clock windows in the main window's client area: Tile, Cascade, Arrange
// Icons, the place of a new window, and tiled windows tiled again when the area changes its size
// in the regular display.
class CWindowArranger : public QObject {
    Q_OBJECT
public:
    // mainWindow's layout is settled before each arrangement; mode is the display mode.
    CWindowArranger(QWidget& mainWindow, QMdiArea& area, const DisplayMode& mode, QObject* pParent = nullptr);

    void Tile();
    // Each clock window three quarters of the client area (never too small for its three lines),
    // one title bar apart.
    void Cascade();
    void ArrangeIcons();
    // Where a new child window goes: where it covers the fewest of the clock windows already in
    // the client area (NewWindowRect).
    QRect NextNewWindowPlace(const QMdiSubWindow& window);
    // From now on a new size of the client area tiles tiled windows again.
    void FollowAreaSize();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Where Tile puts each window that it arranges, in a client area of that size.
    QList<QPair<QMdiSubWindow*, QRect>> TilePlan(QSize viewport) const;
    // Tiles the windows again for the client area's new size, when they were tiled for the old.
    void RetileForNewArea(QSize oldViewport);
    void SettleLayout();

    QWidget& m_mainWindow;
    QMdiArea& m_area;
    const DisplayMode& m_mode;
};
