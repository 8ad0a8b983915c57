#include "app/arrange.h"

#include <algorithm>
#include <cmath>

QList<QRect> CascadeRects(QSize area, int nStep, QSize minimum, int nWindows)
{
    const QSize size(std::max(area.width() * 3 / 4, minimum.width()),
                     std::max(area.height() * 3 / 4, minimum.height()));
    nStep = std::max(nStep, 1);
    QList<QRect> rects;
    int k = 0;
    for (int i = 0; i < nWindows; ++i, ++k) {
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

namespace {

constexpr int kSmallFrameHeight = 97;
// A small clock window is 75 pixels high with its caption of 22: a client area of 53.
constexpr int kSmallClientHeight = 75 - 22;

// Width of each clock window and of the main window, by the number of chosen clocks.
struct SmallWidths {
    int nWindow;
    int nFrame;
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

SmallStrip SmallStripLayout(const QList<bool>& chosen)
{
    const SmallWidths widths = SmallDisplayWidths(chosen.count(true));
    SmallStrip strip{QSize(widths.nFrame, kSmallFrameHeight), {}};
    int xChosen = 0;
    int xOther = 0;
    for (bool bChosen : chosen) {
        int& x = bChosen ? xChosen : xOther;
        strip.clients.append(QRect(x, 0, widths.nWindow, kSmallClientHeight));
        x += widths.nWindow;
        if (x + 6 >= widths.nFrame)
            x = 0;
    }
    return strip;
}
