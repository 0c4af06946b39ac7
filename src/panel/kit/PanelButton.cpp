/*
 * Adds hover, press and focus behaviour to QAbstractButton. Hover events set a flag that eases
 * m_hover between 0 and 1, the pressed and released signals ease m_scale, and focus events pass
 * their reasons to the FocusRing. Both motion values and Surface changes repaint, and hiding snaps
 * everything back to rest.
 */
#include "panel/kit/PanelButton.h"

#include "panel/kit/Surface.h"

#include <QFocusEvent>
#include <QHoverEvent>

namespace tolvenmark {

namespace {

constexpr Timing buttonMotion{Curve::easeOut, 0.12};

} // namespace

PanelButton::PanelButton(Surface& surface, double pressedScale, QWidget* parent)
    : QAbstractButton(parent), m_surface(surface), m_pressedScale(pressedScale), m_hover(0.0, this),
      m_scale(1.0, this) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    repaintOnChange(surface, this);
    connect(&m_hover, &MotionValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_scale, &MotionValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::pressed, this,
            [this] { m_scale.animateTo(m_surface.reducesMotion() ? 1.0 : m_pressedScale, buttonMotion); });
    connect(this, &QAbstractButton::released, this, [this] { m_scale.animateTo(1.0, buttonMotion); });
}

void PanelButton::setHovering(bool hovering) {
    if (hovering == m_isHovering) {
        return;
    }
    m_isHovering = hovering;
    // Hover colours ease even under Reduce Motion: they do not move anything.
    m_hover.animateTo(hovering ? 1.0 : 0.0, buttonMotion);
}

void PanelButton::takeFocus() {
    m_ring.request();
    setFocus(Qt::OtherFocusReason);
}

bool PanelButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // Only points inside hitButton count, so the pointer can be over the widget yet off its
        // hit area and not hovering.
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

void PanelButton::focusInEvent(QFocusEvent* event) {
    m_ring.focusIn(event->reason());
    QAbstractButton::focusInEvent(event);
}

void PanelButton::focusOutEvent(QFocusEvent* event) {
    m_ring.focusOut(event->reason());
    QAbstractButton::focusOutEvent(event);
}

void PanelButton::hideEvent(QHideEvent* event) {
    // Jumping instead of animating lets the next showing start at rest; clearing the flag keeps
    // the next HoverEnter from being ignored as a repeat.
    m_isHovering = false;
    m_hover.jumpTo(0.0);
    m_scale.jumpTo(1.0);
    QAbstractButton::hideEvent(event);
}

} // namespace tolvenmark
