#pragma once

#include "notch/NotchPlacement.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

namespace tolvenmark {

// The outline that hugs the notch: top corners that flare outwards by `topCornerRadius` and rounded bottom
// corners; the body between the flares is the width less twice the top radius.
QPainterPath notchShapePath(const QRectF& rect, double topCornerRadius, double bottomCornerRadius);

// The pill's outline: a rounded rectangle (a capsule while the radius reaches half the height).
QPainterPath pillShapePath(const QRectF& rect, double radius);

// The black shape for one state group and what it holds: its size, corner radii and shadow, and where the
// content sits inside it.
struct NotchGeometry {
    QSizeF size;
    double topCornerRadius = 0; // the pill's one radius
    double bottomCornerRadius = 0;
    double shadowOpacity = 0;
    QRectF content; // in the shape's coordinates

    bool operator==(const NotchGeometry&) const = default;
};

enum class NotchContentKind { resting, glance, expanded };

// `content` is the size of what the state shows: the resting line's row, the glance (with the line's row
// under it on a notch), or the card.
NotchGeometry notchGeometry(const NotchPlacement::Shape& shape, NotchContentKind kind, QSizeF content);

// The resting content: the line's row under a notch of `notch` size, or in the pill.
QSizeF restingContentSize(const NotchPlacement::Shape& shape);

// The outline of either shape in `rect`.
QPainterPath notchOutline(const NotchPlacement::Shape& shape, const QRectF& rect, double topCornerRadius,
                          double bottomCornerRadius);

} // namespace tolvenmark
