/*
 * Each input change cancels any pending step. Unless the hover is held or already settled, it then
 * schedules one delayed switch of intent. settle applies the switch and notifies onChange only on
 * a real change, and setExpanded overrides at once.
 */
#include "notch/NotchHover.h"

namespace tolvenmark {

NotchHover::NotchHover(Seconds expandDelay, Seconds collapseGrace, NotchSchedule schedule)
    : m_expandDelay(std::move(expandDelay)), m_collapseGrace(std::move(collapseGrace)),
      m_schedule(schedule ? std::move(schedule) : notchSchedule(m_context.get())) {}

NotchHover::~NotchHover() {
    cancelPending();
}

void NotchHover::setPointerInside(bool inside) {
    if (inside == m_isPointerInside) {
        return;
    }
    m_isPointerInside = inside;
    evaluate();
}

void NotchHover::setHeld(bool held) {
    if (held == m_isHeld) {
        return;
    }
    m_isHeld = held;
    evaluate();
}

void NotchHover::setExpanded(bool expanded) {
    // Any pending step is dropped, even when the intent already matches.
    cancelPending();
    if (expanded == m_isExpanded) {
        return;
    }
    m_isExpanded = expanded;
    if (onChange) {
        onChange(expanded);
    }
}

void NotchHover::evaluate() {
    cancelPending();
    if (m_isHeld) {
        return;
    }
    // Only a change of intent is scheduled: inside and expanded, or outside and collapsed, is settled.
    if (m_isPointerInside == m_isExpanded) {
        return;
    }
    const bool expand = m_isPointerInside;
    const double delay = expand ? m_expandDelay() : m_collapseGrace();
    // The weak pointer stops a task that outlives m_alive from touching this object.
    m_cancelPending = m_schedule(delay, [this, expand, alive = std::weak_ptr<int>(m_alive)] {
        if (alive.lock()) {
            settle(expand);
        }
    });
}

void NotchHover::cancelPending() {
    if (m_cancelPending) {
        m_cancelPending->cancel();
    }
    m_cancelPending.reset();
}

void NotchHover::settle(bool expanded) {
    m_cancelPending.reset(); // it ran: nothing to cancel
    if (expanded == m_isExpanded) {
        return;
    }
    m_isExpanded = expanded;
    if (onChange) {
        onChange(expanded);
    }
}

} // namespace tolvenmark
