/*
 * The setters store a new value and emit their change signal only when it differs from the stored
 * one, using one shared compare-and-assign helper. raiseGeneration always bumps the count and
 * always notifies.
 */
#include "notch/MenuBarPopoverModel.h"

#include <utility>

namespace tolvenmark {

namespace {

// Returns whether the member changed. On an equal value the member keeps its old state and the
// caller emits nothing. T needs operator==.
template <class T> bool assign(T& member, T value) {
    if (member == value) {
        return false;
    }
    member = std::move(value);
    return true;
}

} // namespace

void MenuBarPopoverModel::setReminder(std::optional<Reminder> reminder) {
    if (assign(m_reminder, std::move(reminder))) {
        Q_EMIT reminderChanged();
    }
}

void MenuBarPopoverModel::setPayoff(std::optional<RestartPayoff> payoff) {
    if (assign(m_payoff, std::move(payoff))) {
        Q_EMIT payoffChanged();
    }
}

void MenuBarPopoverModel::setHello(std::optional<Hello> hello) {
    if (assign(m_hello, std::move(hello))) {
        Q_EMIT helloChanged();
    }
}

void MenuBarPopoverModel::setShown(bool shown) {
    if (assign(m_isShown, shown)) {
        Q_EMIT isShownChanged();
    }
}

void MenuBarPopoverModel::raiseGeneration() {
    ++m_generation;
    Q_EMIT generationChanged();
}

} // namespace tolvenmark
