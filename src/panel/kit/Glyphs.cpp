/*
 * Draws the panel's symbols from paths built in code. shapeOf builds a Shape for a Glyph out of
 * small path helpers, and each Shape holds a stroked path and a filled path on a 24-unit grid.
 * drawGlyph maps the grid's 18-unit body onto the box's shorter side, strokes the outline with a
 * pen whose width depends on the weight, and fills the solid parts with no pen. name gives each
 * glyph its design name.
 */
#include "panel/kit/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace tolvenmark {

namespace {

// Each symbol is drawn on a 24 x 24 grid: lines stroked with round ends, shapes filled. Its body spans the
// middle 18 units, which fill the box; strokes and spikes may reach a little past it, as a font's do.
constexpr double body = 18.0;
// (24 − 18) / 2: the body runs from 3 to 21 on each axis, so this much is shifted off before
// scaling.
constexpr double bodyInset = 3.0;

// Either path may be empty; drawGlyph skips an empty one.
struct Shape {
    QPainterPath stroke;
    QPainterPath fill;
};

// The angle is in radians; with y pointing down on screen, a growing angle turns clockwise.
QPointF polar(QPointF centre, double radius, double angle) {
    return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

// Each line starts its own subpath, so stroking never joins it to the previous segment.
void line(QPainterPath& path, QPointF from, QPointF to) {
    path.moveTo(from);
    path.lineTo(to);
}

// Dereferences the first point unconditionally, so the list must hold at least one point.
void polyline(QPainterPath& path, std::initializer_list<QPointF> points) {
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it) {
        path.lineTo(*it);
    }
}

Shape memorychip() {
    Shape shape;
    shape.stroke.addRoundedRect(QRectF(5, 6, 14, 12), 1.8, 1.8);
    // Three pins per side, from 2.8 to 21.2, reach just past the body like a font's strokes.
    for (const double x : {8.5, 12.0, 15.5}) {
        line(shape.stroke, {x, 2.8}, {x, 6});
        line(shape.stroke, {x, 18}, {x, 21.2});
    }
    shape.fill.addRoundedRect(QRectF(9, 10, 6, 4), 0.8, 0.8);
    return shape;
}

Shape externaldrive() {
    Shape shape;
    shape.stroke.addRoundedRect(QRectF(3, 8, 18, 9), 2.5, 2.5);
    shape.fill.addEllipse(QPointF(17, 12.5), 1.2, 1.2);
    return shape;
}

Shape internaldrive() {
    Shape shape;
    shape.stroke.addRoundedRect(QRectF(3, 7, 18, 10), 2, 2);
    line(shape.stroke, {3, 12.5}, {21, 12.5});
    shape.fill.addEllipse(QPointF(17.5, 14.8), 0.9, 0.9);
    return shape;
}

Shape clock() {
    Shape shape;
    shape.stroke.addEllipse(QPointF(12, 12), 9, 9);
    polyline(shape.stroke, {{12, 6.5}, {12, 12}, {15.5, 14}});
    return shape;
}

Shape sunMax() {
    Shape shape;
    const QPointF centre(12, 12);
    shape.stroke.addEllipse(centre, 4, 4);
    for (int i = 0; i < 8; ++i) {
        // Eight rays at 45° steps run from radius 7 to 10, leaving a gap of 3 after the disc of
        // radius 4.
        const double angle = i * std::numbers::pi / 4;
        line(shape.stroke, polar(centre, 7, angle), polar(centre, 10, angle));
    }
    return shape;
}

Shape arrowDownCircle() {
    Shape shape;
    shape.stroke.addEllipse(QPointF(12, 12), 9, 9);
    line(shape.stroke, {12, 7}, {12, 16.5});
    polyline(shape.stroke, {{8.2, 12.8}, {12, 16.6}, {15.8, 12.8}});
    return shape;
}

Shape gearshape() {
    Shape shape;
    const QPointF centre(12, 12);
    constexpr int teeth = 8;
    constexpr double outer = 10;
    constexpr double inner = 7.6;
    constexpr double step = 2 * std::numbers::pi / teeth;
    QPolygonF outline;
    for (int i = 0; i < teeth; ++i) {
        // The first tooth is centred at −90°, which on screen is straight up; each tooth climbs
        // from the inner radius at ±0.36 of a step to a flat top at ±0.18.
        const double angle = i * step - std::numbers::pi / 2;
        // A tooth spans the middle third of its step, with sloped sides.
        outline << polar(centre, inner, angle - step * 0.36) << polar(centre, outer, angle - step * 0.18)
                << polar(centre, outer, angle + step * 0.18) << polar(centre, inner, angle + step * 0.36);
    }
    // Repeating the first point closes the outline, so the stroke has no gap between the last
    // tooth and the first.
    outline << outline.first();
    shape.stroke.addPolygon(outline);
    shape.stroke.addEllipse(centre, 3.2, 3.2);
    return shape;
}

Shape moonFill() {
    Shape shape;
    QPainterPath disc;
    disc.addEllipse(QPointF(11.5, 12.5), 8.5, 8.5);
    QPainterPath bite;
    bite.addEllipse(QPointF(16.5, 8), 7.2, 7.2);
    // The offset bite is cut from the disc, leaving a filled crescent.
    shape.fill = disc.subtracted(bite);
    return shape;
}

Shape xmark() {
    Shape shape;
    line(shape.stroke, {6, 6}, {18, 18});
    line(shape.stroke, {18, 6}, {6, 18});
    return shape;
}

Shape chevronLeft() {
    Shape shape;
    polyline(shape.stroke, {{15, 4.5}, {7.5, 12}, {15, 19.5}});
    return shape;
}

Shape exclamationmarkTriangleFill() {
    Shape shape;
    QPainterPath triangle;
    triangle.moveTo(12, 2.5);
    triangle.lineTo(22.5, 20.5);
    triangle.lineTo(1.5, 20.5);
    triangle.closeSubpath();
    // Rounded corners: the outline stroked wide and round, united with the fill.
    QPainterPathStroker rounder;
    // A stroke of width 2.4 reaches 1.2 either side, so the union grows the triangle by 1.2 with
    // corners rounded to that radius.
    rounder.setWidth(2.4);
    rounder.setJoinStyle(Qt::RoundJoin);
    triangle = triangle.united(rounder.createStroke(triangle)).simplified();
    QPainterPath mark;
    mark.addRoundedRect(QRectF(10.8, 8, 2.4, 7.2), 1.2, 1.2);
    mark.addEllipse(QPointF(12, 17.6), 1.35, 1.35);
    // Cutting the bar and dot out makes the mark a hole through which the background shows, rather
    // than a second colour.
    shape.fill = triangle.subtracted(mark);
    return shape;
}

Shape checkmark() {
    Shape shape;
    polyline(shape.stroke, {{5, 12.5}, {10, 17.5}, {19, 6.5}});
    return shape;
}

Shape bell() {
    Shape shape;
    QPainterPath& p = shape.stroke;
    p.moveTo(6.5, 16.8);
    p.lineTo(6.5, 11);
    p.cubicTo(6.5, 7.6, 8.9, 5.2, 12, 5.2);
    p.cubicTo(15.1, 5.2, 17.5, 7.6, 17.5, 11);
    p.lineTo(17.5, 16.8);
    // The rim runs 2 units past each side of the open-bottomed body, and the stem rises from the
    // top of the dome.
    line(p, {4.5, 16.8}, {19.5, 16.8});
    line(p, {12, 3}, {12, 5.2});
    p.moveTo(9.8, 19.4);
    p.cubicTo(10.3, 21.4, 13.7, 21.4, 14.2, 19.4);
    return shape;
}

Shape clockArrowCirclepath() {
    Shape shape;
    QPainterPath& p = shape.stroke;
    // A circle open at the left, running back against a clock's hands into an arrowhead.
    const QRectF circle(3, 3, 18, 18);
    constexpr double start = 215;
    constexpr double sweep = 300;
    // Qt arc angles are in degrees, counterclockwise on screen: starting at 215° (lower left) and
    // sweeping 300° ends at 515°, i.e. 155° (upper left), leaving the 60° gap on the left.
    p.arcMoveTo(circle, start);
    p.arcTo(circle, start, sweep);
    const double end = (start + sweep) * std::numbers::pi / 180;
    // Sine is subtracted because screen y points down; at 155° the tip falls near (3.84, 8.2).
    const QPointF tip(12 + 9 * std::cos(end), 12 - 9 * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end)); // the way the arc runs at its end, on screen
    const QPointF across(-along.y(), along.x());
    // The two arms lie 3 units back along the arc and 2.6 to either side, meeting at the tip.
    polyline(p, {tip - 3 * along + 2.6 * across, tip, tip - 3 * along - 2.6 * across});
    polyline(p, {{12, 7.5}, {12, 12}, {15, 13.8}});
    return shape;
}

Shape lock() {
    Shape shape;
    shape.fill.addRoundedRect(QRectF(5.5, 10.5, 13, 10), 2, 2);
    QPainterPath& p = shape.stroke;
    p.moveTo(8.5, 10.5);
    p.lineTo(8.5, 7.5);
    // Around centre (12, 7.5) with radius 3.5, from the left point over the top to the right
    // point; the two straight lines join it to the body's top edge at 10.5.
    p.arcTo(QRectF(8.5, 4, 7, 7), 180, -180);
    p.lineTo(15.5, 10.5);
    return shape;
}

Shape network() {
    Shape shape;
    QPainterPath& p = shape.stroke;
    p.addEllipse(QPointF(12, 12), 9, 9);
    // The narrow ellipse stands for the meridians; the two shorter lines sit near the circle's
    // edge at 7.3 and 16.7.
    p.addEllipse(QPointF(12, 12), 4, 9);
    line(p, {3, 12}, {21, 12});
    line(p, {5, 7.3}, {19, 7.3});
    line(p, {5, 16.7}, {19, 16.7});
    return shape;
}

Shape minusCircleFill() {
    Shape shape;
    QPainterPath disc;
    disc.addEllipse(QPointF(12, 12), 9.5, 9.5);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(7, 10.9, 10, 2.2), 1.1, 1.1);
    shape.fill = disc.subtracted(bar);
    return shape;
}

// An unlisted value gives an empty Shape, so drawGlyph draws nothing for it.
Shape shapeOf(Glyph glyph) {
    switch (glyph) {
    case Glyph::memorychip:
        return memorychip();
    case Glyph::externaldrive:
        return externaldrive();
    case Glyph::internaldrive:
        return internaldrive();
    case Glyph::clock:
        return clock();
    case Glyph::sunMax:
        return sunMax();
    case Glyph::arrowDownCircle:
        return arrowDownCircle();
    case Glyph::gearshape:
        return gearshape();
    case Glyph::moonFill:
        return moonFill();
    case Glyph::xmark:
        return xmark();
    case Glyph::chevronLeft:
        return chevronLeft();
    case Glyph::exclamationmarkTriangleFill:
        return exclamationmarkTriangleFill();
    case Glyph::checkmark:
        return checkmark();
    case Glyph::bell:
        return bell();
    case Glyph::clockArrowCirclepath:
        return clockArrowCirclepath();
    case Glyph::lock:
        return lock();
    case Glyph::network:
        return network();
    case Glyph::minusCircleFill:
        return minusCircleFill();
    }
    return {};
}

double strokeWidth(GlyphWeight weight) {
    switch (weight) {
    case GlyphWeight::regular:
        return 1.9;
    case GlyphWeight::semibold:
        return 2.3;
    case GlyphWeight::bold:
        return 2.7;
    }
    return 1.9;
}

} // namespace

// Each result is a string literal with static storage, so the view stays valid after the call.
std::string_view name(Glyph glyph) {
    switch (glyph) {
    case Glyph::memorychip:
        return "memorychip";
    case Glyph::externaldrive:
        return "externaldrive";
    case Glyph::internaldrive:
        return "internaldrive";
    case Glyph::clock:
        return "clock";
    case Glyph::sunMax:
        return "sun.max";
    case Glyph::arrowDownCircle:
        return "arrow.down.circle";
    case Glyph::gearshape:
        return "gearshape";
    case Glyph::moonFill:
        return "moon.fill";
    case Glyph::xmark:
        return "xmark";
    case Glyph::chevronLeft:
        return "chevron.left";
    case Glyph::exclamationmarkTriangleFill:
        return "exclamationmark.triangle.fill";
    case Glyph::checkmark:
        return "checkmark";
    case Glyph::bell:
        return "bell";
    case Glyph::clockArrowCirclepath:
        return "clock.arrow.circlepath";
    case Glyph::lock:
        return "lock";
    case Glyph::network:
        return "network";
    case Glyph::minusCircleFill:
        return "minus.circle.fill";
    }
    return "unknown";
}

// For a 12 × 16 box: side 12, the origin moves to the centred 12-square, the scale is 12/18, and
// the grid's 3…21 body fills that square.
void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color, GlyphWeight weight) {
    const double side = std::min(box.width(), box.height());
    // An empty or inverted box draws nothing and leaves the painter untouched.
    if (side <= 0) {
        return;
    }
    const Shape shape = shapeOf(glyph);
    // Save and restore keep the transform, pen, brush and antialiasing local to this glyph.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center() - QPointF(side / 2, side / 2));
    painter.scale(side / body, side / body);
    painter.translate(-bodyInset, -bodyInset);
    if (!shape.stroke.isEmpty()) {
        painter.setPen(QPen(color, strokeWidth(weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape.stroke);
    }
    // Fills are drawn after strokes and without a pen, so solid parts keep their exact outline on
    // top of any stroke.
    if (!shape.fill.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(shape.fill);
    }
    painter.restore();
}

} // namespace tolvenmark
