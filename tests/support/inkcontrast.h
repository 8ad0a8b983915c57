#pragma once

// The contrast of a painted text: the ground is the commonest colour of the area, the ink the
// colour of highest contrast to it among colours that cover at least a few pixels (the cores of
// the letters, not a stray dot).

#include <algorithm>
#include <map>

#include <QColor>
#include <QImage>
#include <QRect>

#include "platform/fonts.h"

struct InkReading {
    QColor ground;  // the colour of most pixels
    QColor ink;     // the colour that stands out most from it
    double ratio = 0;
};

inline InkReading MeasureInk(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    InkReading m;
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    m.ground = QColor::fromRgb(commonest->first);
    for (const auto& [rgb, nCount] : counts) {
        const double ratio = ContrastRatio(QColor::fromRgb(rgb), m.ground);
        if (nCount >= 4 && ratio > m.ratio) {
            m.ratio = ratio;
            m.ink = QColor::fromRgb(rgb);
        }
    }
    return m;
}
