#include "panel/stats/AppMenuButton.h"

#include "panel/kit/Colors.h"
#include "panel/kit/Glyphs.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Surface.h"
#include "support/Text.h"

#include <QHoverEvent>
#include <QPainter>

namespace tolvenmark {

namespace {

constexpr double gearSize = 22;
constexpr double symbolSize = 12;
// The ring is 3 pt wide on a circle 1.5 pt outside the gear: it reaches 3 pt past it.
constexpr int ringReach = 3;
constexpr Timing hoverMotion{Curve::easeOut, 0.12};

} // namespace

AppMenuButton::AppMenuButton(Surface& surface, std::function<void(QRect)> action, QWidget* parent)
    : QAbstractButton(parent), m_surface(surface), m_action(std::move(action)), m_hover(0.0, this), m_scale(1.0, this) {
    setOverhang(this, QMargins(ringReach, ringReach, ringReach, ringReach));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    //: VoiceOver label for the hover panel's gear, which opens a menu
    setAccessibleName(localized("AppMenuButton", "More"));
    repaintOnChange(surface, this);
    connect(&m_hover, &MotionValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_scale, &MotionValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::pressed, this, [this] { pressedChanged(true); });
    connect(this, &QAbstractButton::released, this, [this] { pressedChanged(false); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            m_action(globalFrame());
        }
    });
}

QRectF AppMenuButton::gearRect() const {
    return {ringReach, ringReach, gearSize, gearSize};
}

QRect AppMenuButton::globalFrame() const {
    if (!m_isLaidOut) {
        return {};
    }
    const QRect gear = gearRect().toRect();
    return {mapToGlobal(gear.topLeft()), gear.size()};
}

QSize AppMenuButton::sizeHint() const {
    const int side = static_cast<int>(gearSize) + 2 * ringReach;
    return {side, side};
}

void AppMenuButton::setHovering(bool hovering) {
    if (hovering == m_isHovering) {
        return;
    }
    m_isHovering = hovering;
    // Hover colours ease even under Reduce Motion: they do not move anything.
    m_hover.animateTo(hovering ? 1.0 : 0.0, hoverMotion);
}

void AppMenuButton::pressedChanged(bool pressed) {
    const double target = pressed && !m_surface.reducesMotion() ? 0.92 : 1.0;
    m_scale.animateTo(target, hoverMotion);
}

bool AppMenuButton::hitButton(const QPoint& position) const {
    const QRectF gear = gearRect();
    const QPointF offset = QPointF(position) - gear.center();
    return offset.x() * offset.x() + offset.y() * offset.y() <= gear.width() * gear.width() / 4;
}

bool AppMenuButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setHovering(hitButton(static_cast<QHoverEvent*>(event)->position().toPoint()));
        break;
    case QEvent::HoverLeave:
        setHovering(false);
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void AppMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF gear = gearRect();
    painter.translate(gear.center());
    painter.scale(m_scale.value(), m_scale.value());
    painter.translate(-gear.center());

    const double hover = m_hover.value();
    if (hover > 0) {
        const double circle = m_surface.panelSurface() == PanelSurface::notch ? 0.13 : 0.1;
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_surface.ink(circle * hover));
        painter.drawEllipse(gear);
    }
    const QRectF symbol(gear.center() - QPointF(symbolSize / 2, symbolSize / 2), QSizeF(symbolSize, symbolSize));
    drawGlyph(painter, Glyph::gearshape, symbol, m_surface.ink(0.4 + (0.85 - 0.4) * hover));
    if (m_hasKeyboardFocus && hasFocus()) {
        painter.setPen(QPen(m_surface.focusRing(), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(gear.adjusted(-1.5, -1.5, 1.5, 1.5));
    }
}

void AppMenuButton::resizeEvent(QResizeEvent* event) {
    m_isLaidOut = true;
    QAbstractButton::resizeEvent(event);
}

void AppMenuButton::focusInEvent(QFocusEvent* event) {
    // Only keyboard focus shows the ring, as a click gives none.
    m_hasKeyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                         event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void AppMenuButton::focusOutEvent(QFocusEvent* event) {
    m_hasKeyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void AppMenuButton::hideEvent(QHideEvent* event) {
    // A new showing starts at rest.
    m_isHovering = false;
    m_hover.jumpTo(0.0);
    m_scale.jumpTo(1.0);
    QAbstractButton::hideEvent(event);
}

} // namespace tolvenmark
