#pragma once

#include "panel/kit/Shapes.h"

#include <QColor>
#include <QRectF>
#include <QSize>

class QPainter;

namespace tolvenmark {

// Shared by the bars: 6 pt high, their hover area grown by 7 pt above and below (the dashes by 5).
inline constexpr double barHeight = 6;
inline constexpr int barHoverGrowth = 7;

QSize barSizeHint(int hoverGrowth);

// A tick 1 pt wide and 12 pt high, centred on the bar at `fraction` of its width.
void paintTick(QPainter& painter, const QRectF& bar, double fraction, const QColor& color);

} // namespace tolvenmark
