#include "notch/NotchGlyph.h"

#include <QLineF>
#include <cmath>
#include <numbers>

namespace tolvenmark {

void addTangentArc(QPainterPath& path, QPointF corner, QPointF toward, double radius) {
    const QPointF start = path.currentPosition();
    const QLineF in(corner, start);
    const QLineF out(corner, toward);
    // The angle at the corner between the two lines; straight or degenerate lines get no arc.
    const double between = in.angleTo(out) * std::numbers::pi / 180;
    const double half = std::remainder(between, 2 * std::numbers::pi) / 2;
    if (radius <= 0 || in.length() == 0 || out.length() == 0 || std::abs(std::sin(half)) < 1e-9) {
        path.lineTo(corner);
        return;
    }
    const double reach = radius / std::abs(std::tan(half));
    const QPointF first = corner + (start - corner) / in.length() * reach;
    const QPointF second = corner + (toward - corner) / out.length() * reach;
    // The centre lies on the bisector, radius / sin(half) from the corner.
    const QPointF bisector = ((first - corner) + (second - corner)) / 2;
    const double bisectorLength = std::hypot(bisector.x(), bisector.y());
    const QPointF centre = corner + bisector / bisectorLength * (radius / std::abs(std::sin(half)));
    path.lineTo(first);
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Qt's angles are counter-clockwise with y up; ours grow downwards, hence the minus signs.
    const double startAngle = std::atan2(-(first.y() - centre.y()), first.x() - centre.x()) * 180 / std::numbers::pi;
    const double endAngle = std::atan2(-(second.y() - centre.y()), second.x() - centre.x()) * 180 / std::numbers::pi;
    double sweep = std::remainder(endAngle - startAngle, 360.0);
    path.arcTo(circle, startAngle, sweep);
}

QPainterPath notchGlyphPath(const QRectF& rect) {
    const double span = 0.42 * rect.width();
    const double radius = 0.5 * rect.height();
    const double left = rect.center().x() - span / 2;
    const double right = rect.center().x() + span / 2;
    QPainterPath path(rect.topLeft());
    path.lineTo(left, rect.top());
    addTangentArc(path, QPointF(left, rect.bottom()), QPointF(rect.center().x(), rect.bottom()), radius);
    addTangentArc(path, QPointF(right, rect.bottom()), QPointF(right, rect.top()), radius);
    path.lineTo(right, rect.top());
    path.lineTo(rect.topRight());
    return path;
}

} // namespace tolvenmark
