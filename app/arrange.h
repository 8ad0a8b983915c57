#pragma once

#include <QList>
#include <QRect>
#include <QSize>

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

// The small display: the main window's outer size, and where each clock window's client area
// lies in the strip (the caption goes above the strip's top edge). The windows come in the
// order they are laid out (the active one first, then down the stack), each marked whether its
// clock is among the chosen ones. The chosen ones share the strip's width side by side; the
// others wait behind them in a row of their own, at the same places.
struct SmallStrip {
    QSize frame;
    QList<QRect> clients;
};
SmallStrip SmallStripLayout(const QList<bool>& chosen);
