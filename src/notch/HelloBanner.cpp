/*
 * Builds the hello card: a ScrubHeader with the title and the place's line beside a PlaceMark, in
 * a horizontal PanelStack at a fixed 300 width. The header's width and height are fixed in the
 * constructor, so the card's height is the taller of the header and the mark. setLevel cross-fades
 * one colour through m_change, and applyColor pushes the mixed colour to the header's dot and the
 * mark at each step.
 */
#include "notch/HelloBanner.h"

#include "notch/NotchGlyph.h"
#include "panel/header/ScrubHeader.h"
#include "panel/header/ScrubLine.h"
#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Colors.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Shapes.h"
#include "panel/kit/Surface.h"

#include <QPainter>
#include <algorithm>

namespace tolvenmark {

namespace {

// The level's line drawn in every mark, 16 by 2.5.
constexpr QSizeF levelLine{16, 2.5};
constexpr double markTop = 3; // the mark is padded down to the headline's first line

// A rectangle with square top corners and round bottom ones.
QPainterPath hangingRect(const QRectF& rect, double radius) {
    // Traces clockwise from the top-left. Each bottom corner is a quadratic curve with the corner
    // as its control point, so radius sets how far from the corner the rounding begins.
    QPainterPath path(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(rect.right(), rect.bottom() - radius);
    path.quadTo(rect.bottomRight(), QPointF(rect.right() - radius, rect.bottom()));
    path.lineTo(rect.left() + radius, rect.bottom());
    path.quadTo(rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - radius));
    path.closeSubpath();
    return path;
}

// Centred horizontally on centreX, with its top edge at top; it is not centred vertically.
QRectF centredAt(double centreX, double top, QSizeF size) {
    return QRectF(centreX - size.width() / 2, top, size.width(), size.height());
}

} // namespace

HelloBanner::HelloBanner(Surface& surface, Hello hello, HealthLevel level, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_hello(hello), m_level(level), m_change(1.0) {
    const QColor color = levelColor(level);
    m_from = m_to = color;
    m_header = new ScrubHeader(surface, Hello::title(), color, new ScrubLine(surface, helloLine(hello.place)));
    m_mark = new PlaceMark(surface, hello.place, color);
    auto* stack = new PanelStack(Qt::Horizontal, this);
    stack->setSpacing(12);
    stack->setCrossAlignment(PanelStack::Alignment::leading);
    stack->addWidget(m_header);
    stack->addStretch();
    stack->addWidget(m_mark);
    setFixedWidth(cardWidth);
    // The header takes what the spacer's two gaps and the mark leave, so its line wraps there.
    m_header->setFixedWidth(cardWidth - 2 * 12 - 54);
    // With a 300 card the header is 300 − 24 − 54 = 222 wide. Its height follows the line wrapped
    // at that width and stays fixed, which is what heightForWidth reads.
    m_header->setFixedHeight(m_header->heightForWidth(m_header->width()));
    // Every step of the fade repaints both the dot and the mark.
    connect(&m_change, &MotionValue::valueChanged, this, &HelloBanner::applyColor);
}

void HelloBanner::setLevel(HealthLevel level) {
    if (level == m_level) {
        return;
    }
    m_level = level;
    // Starts from the colour shown now, so a change in mid-fade continues without a jump.
    m_from = shownColor();
    m_to = levelColor(level);
    // When hidden or under Reduce Motion, the new colour is applied at once instead of fading.
    if (m_surface.reducesMotion() || !isVisible()) {
        m_from = m_to;
        m_change.jumpTo(1.0);
        applyColor();
        return;
    }
    m_change.jumpTo(0.0);
    // Ease-out over 0.32 s, from 0 back up to 1.
    m_change.animateTo(1.0, Timing{Curve::easeOut, 0.32});
}

QSize HelloBanner::sizeHint() const {
    return {cardWidth, heightForWidth(cardWidth)};
}

// Ignores the width asked for, because the card's width is fixed.
int HelloBanner::heightForWidth(int) const {
    return std::max(m_header->height(), m_mark->sizeHint().height());
}

QColor HelloBanner::shownColor() const {
    return mixColors(m_from, m_to, m_change.value());
}

void HelloBanner::applyColor() {
    m_header->setDotColor(shownColor());
    m_mark->setColor(shownColor());
}

PlaceMark::PlaceMark(Surface& surface, WelcomePlace place, QColor color, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_place(place), m_color(std::move(color)) {
    hideFromAccessibility(this);
    repaintOnChange(surface, this);
}

void PlaceMark::setColor(QColor color) {
    if (color != m_color) {
        m_color = std::move(color);
        update();
    }
}

void PlaceMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // 27 is half of the mark's 54 width, so every shape is centred in it.
    const double centre = 27;
    const QColor tone = m_surface.ink(0.16);
    switch (m_place) {
    case WelcomePlace::notch: {
        painter.fillPath(hangingRect(centredAt(centre, markTop, {50, 14}), 5), tone);
        painter.fillPath(capsulePath(centredAt(centre, markTop + 14 + 2, levelLine)), m_color);
        break;
    }
    case WelcomePlace::pill: {
        const QRectF pill = centredAt(centre, markTop, {34, 14});
        painter.fillPath(capsulePath(pill), tone);
        // Pill: the line is centred inside the 34 × 14 pill, at 10 − 1.25 = 8.75.
        painter.fillPath(capsulePath(centredAt(centre, pill.center().y() - levelLine.height() / 2, levelLine)),
                         m_color);
        break;
    }
    case WelcomePlace::menuBar: {
        QPen pen(m_surface.ink(0.85), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(notchGlyphPath(centredAt(centre, markTop, {22, 7})), pen);
        painter.fillPath(capsulePath(centredAt(centre, markTop + 7 + 3, levelLine)), m_color);
        break;
    }
    }
}

} // namespace tolvenmark
