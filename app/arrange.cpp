#include "app/arrange.h"

#include <algorithm>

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
