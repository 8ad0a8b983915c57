#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where Cascade puts nWindows windows in a client area of the given size, bottom of the stack
// first: each window the same fraction (three quarters) of the area, but never smaller than
// minimum; each one nStep pixels (a title bar's height) right of and below the one before,
// starting again at the top left corner when the next one would reach past the area.
QList<QRect> CascadeRects(QSize area, int nStep, QSize minimum, int nWindows);
