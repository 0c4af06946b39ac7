#pragma once

#include <QPainterPath>
#include <QRectF>

namespace tolvenmark {

// A capsule: a rectangle with fully rounded ends (a narrow capsule becomes a small pill, never a blot).
QPainterPath capsulePath(const QRectF& rect);
QPainterPath roundedRectPath(const QRectF& rect, double radius);

} // namespace tolvenmark
