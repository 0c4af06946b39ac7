#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace tolvenmark {

// A line drawing of a notch, to be stroked: a flat top edge that dips into a rounded notch in the middle,
// 0.42 of the width wide and as deep as the rectangle, its corners of half the height. Open.
QPainterPath notchGlyphPath(const QRectF& rect);

// From the path's current point towards `corner`, turning there towards `toward` along an arc of `radius`
// tangent to both lines (QPainterPath has no such arc): a line to the first tangent point, then the arc.
void addTangentArc(QPainterPath& path, QPointF corner, QPointF toward, double radius);

} // namespace tolvenmark
