/*
 * Holds the card's current scrub and signals each change. When a graphic's hover ends,
 * afterHoverEnded drops the scrub only if its target belongs to that graphic and otherwise keeps
 * it, so a read-out written by another graphic survives.
 */
#include "panel/graphics/Scrub.h"

namespace tolvenmark {

ScrubState::ScrubState(QObject* parent) : QObject(parent) {}

void ScrubState::set(std::optional<Scrub> scrub) {
    // An equal value emits nothing, so repeated hover moves over the same target cause no extra
    // signals.
    if (scrub == m_value) {
        return;
    }
    m_value = std::move(scrub);
    Q_EMIT changed();
}

void ScrubState::clearIf(const std::function<bool(const Scrub::Target&)>& isOwn) {
    set(afterHoverEnded(m_value, isOwn));
}

std::optional<Scrub> afterHoverEnded(const std::optional<Scrub>& current,
                                     const std::function<bool(const Scrub::Target&)>& isOwn) {
    if (current && isOwn(current->target)) {
        return std::nullopt;
    }
    return current;
}

} // namespace tolvenmark
