/*
 * Builds the outlines and sizes of the black notch shape. notchGeometry turns a content size into
 * the shape's size, corner radii, shadow and content rectangle for the resting, glance or expanded
 * group. notchOutline then draws either the notch path or the pill path in a rectangle of that
 * size. restingContentSize gives the content size that the resting state passes in.
 */
#include "notch/NotchShape.h"

#include <algorithm>

namespace tolvenmark {

namespace {

// Heights of the health line's row: 1 above the line, the line, 1.5 below.
constexpr double lineAbove = 1;
constexpr double lineThickness = 2.5;
constexpr double lineBelow = 1.5;
constexpr double pillHeight = 22;
constexpr double pillLine = 24;
constexpr double pillLinePadding = 12;
constexpr double cardPadding = 15;

} // namespace

QPainterPath notchShapePath(const QRectF& r, double t, double b) {
    QPainterPath path(r.topLeft());
    // The top-left flare curves from the rectangle's corner to a point t across and t down, so the
    // body starts t inside the left edge.
    path.quadTo(QPointF(r.left() + t, r.top()), QPointF(r.left() + t, r.top() + t));
    path.lineTo(r.left() + t, r.bottom() - b);
    path.quadTo(QPointF(r.left() + t, r.bottom()), QPointF(r.left() + t + b, r.bottom()));
    // The bottom edge spans the width less 2t + 2b: 200 wide with t 6 and b 14 leaves 160.
    path.lineTo(r.right() - t - b, r.bottom());
    path.quadTo(QPointF(r.right() - t, r.bottom()), QPointF(r.right() - t, r.bottom() - b));
    path.lineTo(r.right() - t, r.top() + t);
    path.quadTo(QPointF(r.right() - t, r.top()), r.topRight());
    path.closeSubpath();
    return path;
}

QPainterPath pillShapePath(const QRectF& rect, double radius) {
    QPainterPath path;
    // The radius is capped at half the smaller side: 22 high with radius 20 gives 11, a capsule.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

QSizeF restingContentSize(const NotchPlacement::Shape& shape) {
    if (shape.notchSize) {
        // A notch's own size plus a 5-high row for the line: 200 × 32 gives 200 × 37.
        return {shape.notchSize->width(), shape.notchSize->height() + lineAbove + lineThickness + lineBelow};
    }
    // Pill: 24 for the line plus 12 on either side, so 48 × 22.
    return {pillLine + 2 * pillLinePadding, pillHeight};
}

NotchGeometry notchGeometry(const NotchPlacement::Shape& shape, NotchContentKind kind, QSizeF content) {
    NotchGeometry geometry;
    const bool expanded = kind == NotchContentKind::expanded;
    geometry.shadowOpacity = expanded ? 0.35 : 0;
    if (shape.notchSize) {
        const double h = shape.notchSize->height();
        geometry.topCornerRadius = expanded ? 15 : 6;
        geometry.bottomCornerRadius = expanded ? 20 : 14;
        const double t = geometry.topCornerRadius;
        // Collapsed notch shapes take the content as it is; the top radius is added on each side
        // for the flares.
        QSizeF inner = content;
        QPointF at(t, 0);
        if (expanded) {
            // Expanded, the card is padded by 15 left, right and below and sits under the notch's
            // own height: content 300 × 200 under a 32-high notch gives inner 330 × 247, size 360
            // × 247 with t 15, and content at (30, 32).
            inner = QSizeF(content.width() + 2 * cardPadding, h + content.height() + cardPadding);
            at += QPointF(cardPadding, h);
        }
        geometry.size = QSizeF(inner.width() + 2 * t, inner.height());
        geometry.content = QRectF(at, content);
        return geometry;
    }
    geometry.topCornerRadius = expanded ? 20 : 11;
    geometry.bottomCornerRadius = geometry.topCornerRadius;
    if (expanded) {
        // Expanded pill: 15 padding all round, with content at (15, 15).
        geometry.size = content + QSizeF(2 * cardPadding, 2 * cardPadding);
        geometry.content = QRectF(QPointF(cardPadding, cardPadding), content);
    } else {
        geometry.size = QSizeF(content.width(), pillHeight);
        // A collapsed pill is 22 high with its content centred: content 16 high sits at y 3.
        geometry.content = QRectF(QPointF(0, (pillHeight - content.height()) / 2), content);
    }
    return geometry;
}

QPainterPath notchOutline(const NotchPlacement::Shape& shape, const QRectF& rect, double topCornerRadius,
                          double bottomCornerRadius) {
    return shape.notchSize ? notchShapePath(rect, topCornerRadius, bottomCornerRadius)
                           : pillShapePath(rect, topCornerRadius);
}

} // namespace tolvenmark
