/*
 * Builds rounded-rectangle paths; a capsule's radius is half the shorter side, and a rectangle
 * without positive width and height gives an empty path.
 */
#include "panel/kit/Shapes.h"

#include <algorithm>

namespace tolvenmark {

QPainterPath capsulePath(const QRectF& rect) {
    const double radius = std::min(rect.width(), rect.height()) / 2;
    return roundedRectPath(rect, radius);
}

QPainterPath roundedRectPath(const QRectF& rect, double radius) {
    QPainterPath path;
    if (rect.width() > 0 && rect.height() > 0) {
        path.addRoundedRect(rect, radius, radius);
    }
    return path;
}

} // namespace tolvenmark
