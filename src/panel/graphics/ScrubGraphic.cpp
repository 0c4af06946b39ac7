/*
 * Routes Qt hover events to a scrubbable graphic. Enter and move events inside the hover area call
 * the subclass's hoverMoved, which writes the scrub. A position outside that area, or leaving the
 * widget, clears the scrub only when its target is the graphic's own. Every scrub change repaints
 * the graphic, so it can draw its scrubbed state.
 */
#include "panel/graphics/ScrubGraphic.h"

#include "panel/kit/PanelStack.h"
#include "panel/kit/Surface.h"

#include <QHoverEvent>

namespace tolvenmark {

ScrubGraphic::ScrubGraphic(Surface& surface, ScrubState& scrub, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_scrub(scrub) {
    // Without this attribute Qt sends no HoverEnter, HoverMove or HoverLeave events, so event()
    // would never see the pointer.
    setAttribute(Qt::WA_Hover);
    repaintOnChange(surface, this);
    connect(&scrub, &ScrubState::changed, this, qOverload<>(&QWidget::update));
}

void ScrubGraphic::hoverAt(QPointF position) {
    // A pointer inside the widget but outside a narrower hover area counts as leaving, so the
    // scrub clears without waiting for HoverLeave.
    if (hoverRect().contains(position)) {
        hoverMoved(position);
    } else {
        hoverEnded();
    }
}

void ScrubGraphic::hoverEnded() {
    m_scrub.clearIf([this](const Scrub::Target& target) { return isOwn(target); });
}

QRectF ScrubGraphic::drawingRect() const {
    return QRectF(rect()).marginsRemoved(overhangOf(this).toMarginsF());
}

QRectF ScrubGraphic::hoverRect() const {
    return rect();
}

bool ScrubGraphic::isScrubbed() const {
    return m_scrub.value() && isOwn(m_scrub.value()->target);
}

GraphicStyle ScrubGraphic::style() const {
    return {m_surface.ink(), m_surface.contrast(), m_surface.colorScheme()};
}

bool ScrubGraphic::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        hoverAt(static_cast<QHoverEvent*>(event)->position());
        // Returning true marks the hover event as handled here instead of passing it on to
        // QWidget::event.
        return true;
    case QEvent::HoverLeave:
        hoverEnded();
        return true;
    default:
        return QWidget::event(event);
    }
}

} // namespace tolvenmark
