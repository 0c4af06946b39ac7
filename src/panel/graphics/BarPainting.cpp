/*
 * Shared bar geometry: a 200 pt wide hint whose height adds the hover growth twice, and a 1×12
 * tick centred at a fraction of the bar's width.
 */
#include "panel/graphics/BarPainting.h"

#include <QPainter>
#include <cmath>

namespace tolvenmark {

QSize barSizeHint(int hoverGrowth) {
    return {200, static_cast<int>(barHeight) + 2 * hoverGrowth};
}

void paintTick(QPainter& painter, const QRectF& bar, double fraction, const QColor& color) {
    const double x = bar.left() + bar.width() * fraction;
    painter.fillRect(QRectF(x - 0.5, bar.center().y() - 6, 1, 12), color);
}

} // namespace tolvenmark
