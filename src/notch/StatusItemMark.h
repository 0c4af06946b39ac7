#pragma once

#include "health/HealthLevel.h"

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace tolvenmark {

// The menu-bar mode's picture: the notch glyph stroked in the desktop's text colour over the health line in
// the level's colour, at full strength, centred in a square. Drawn for a 22-pixel square as 16 × 3.5 with
// 3.5 between glyph and line, the line 10 wide; other squares scale it.
void drawStatusItemMark(QPainter& painter, const QRectF& square, const QColor& ink, HealthLevel level,
                        double lineThickness);

// The picture at 16, 22, 24 and 32 pixels, each at pixel ratios 1 and 2.
QIcon statusItemIcon(HealthLevel level, const QColor& ink, double lineThickness);

} // namespace tolvenmark
