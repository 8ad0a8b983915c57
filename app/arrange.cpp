/*
 * Works out window positions as plain geometry: sizes and counts go in, rectangles come out, and
 * no window is touched. Each list of rectangles follows the caller's window order. For the small
 * display one width table sets both the strip's total width and the places inside it, so its two
 * columns must stay in step.
 */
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
        // In an 800 by 600 area with a step of 20 and a small minimum, windows are 600 by 450; the
        // ninth would end at 160 + 450 = 610, so it goes back to the corner.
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
    // Seven windows give 2 rows and 7 / 2 = 3 columns: two columns of 2, then 3 windows in the
    // last. Rows never exceed windows, so there is at least one column to divide by.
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
    // With none or more than six chosen there are six places, matching the table's default row.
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
        // The 6 pixels make the row end right after its last place: with four chosen, 339 + 6
        // stays below 458, but 452 + 6 reaches it and the next window starts at 0.
        if (x + 6 >= widths.nRow)
            x = 0;
    }
    return strip;
}

// Tries each size in turn and stops at 1 even if the line is still too wide.
int FittedFontPixelSize(int nWanted, int nRoom, const std::function<int(int nPixelSize)>& widthAt)
{
    int nSize = std::max(1, nWanted);
    while (nSize > 1 && widthAt(nSize) > nRoom)
        --nSize;
    return nSize;
}
