/*
 * Decides which notch state to draw and how the change to it moves. desiredNotchState maps what
 * the presenters show to one state. notchAnimation combines itemChanged and isCollapsing to pick
 * one of four tuned motions, or the reduced one. The helpers pull the reminder or payoff out of a
 * state, so states of different kinds can be compared by their item.
 */
#include "notch/NotchStateRules.h"

#include "notch/NotchTuning.h"

namespace tolvenmark {

namespace {

const Reminder* reminderOf(const NotchState& state) {
    if (const auto* banner = std::get_if<NotchState::Banner>(&state.value)) {
        return &banner->reminder;
    }
    if (const auto* panel = std::get_if<NotchState::ReminderPanel>(&state.value)) {
        return &panel->reminder;
    }
    if (const auto* glance = std::get_if<NotchState::Glance>(&state.value)) {
        return &glance->reminder;
    }
    return nullptr;
}

const RestartPayoff* payoffOf(const NotchState& state) {
    const auto* payoff = std::get_if<NotchState::Payoff>(&state.value);
    return payoff ? &payoff->payoff : nullptr;
}

bool isCollapsed(const NotchState& state) {
    return state.is<NotchState::Glance>() || state.is<NotchState::Resting>();
}

} // namespace

NotchState desiredNotchState(const NotchShown& shown) {
    if (shown.reminder) {
        switch (shown.style) {
        case ReminderStyle::banner:
            return {NotchState::Banner{*shown.reminder}};
        case ReminderStyle::panel:
            return {NotchState::ReminderPanel{*shown.reminder}};
        case ReminderStyle::glance:
            // A glance opened by the pointer becomes the reminder panel for the same reminder.
            if (shown.isExpanded) {
                return {NotchState::ReminderPanel{*shown.reminder}};
            }
            return {NotchState::Glance{*shown.reminder}};
        }
    }
    if (shown.payoff) {
        return {NotchState::Payoff{*shown.payoff}};
    }
    if (shown.hello) {
        return {NotchState::HelloCard{*shown.hello}};
    }
    if (shown.isExpanded) {
        return {NotchState::HoverPanel{}};
    }
    return {NotchState::Resting{}};
}

bool isCollapsing(const NotchState& from, const NotchState& to) {
    if (from.is<NotchState::Resting>()) {
        return false;
    }
    // From a glance only resting counts as folding; from an expanded state either collapsed state
    // does; from resting nothing does.
    if (from.is<NotchState::Glance>()) {
        return to.is<NotchState::Resting>();
    }
    return isCollapsed(to);
}

bool itemChanged(const NotchState& from, const NotchState& to) {
    const Reminder* fromReminder = reminderOf(from);
    const Reminder* toReminder = reminderOf(to);
    if (fromReminder || toReminder) {
        // A reminder on either side decides: it is a change unless both carry equal reminders, so
        // a banner that turns into a panel for the same reminder is not a change.
        return !(fromReminder && toReminder && *fromReminder == *toReminder);
    }
    const RestartPayoff* fromPayoff = payoffOf(from);
    const RestartPayoff* toPayoff = payoffOf(to);
    if (fromPayoff && toPayoff) {
        return !(*fromPayoff == *toPayoff);
    }
    // A payoff on one side only is a change; states with neither, such as hello to resting, count
    // as unchanged.
    return (fromPayoff != nullptr) != (toPayoff != nullptr);
}

Motion notchAnimation(const NotchState& from, const NotchState& to, const NotchTuning& tuning, bool reducesMotion) {
    if (reducesMotion) {
        return reducedMotion;
    }
    const bool changed = itemChanged(from, to);
    const bool collapsing = isCollapsing(from, to);
    if (changed) {
        // Banner to resting changes the item and collapses, so it shrinks; hover panel to resting
        // only closes.
        return collapsing ? tuning.shrinkAnimation() : tuning.dropAnimation();
    }
    return collapsing ? tuning.closeAnimation() : tuning.openAnimation();
}

} // namespace tolvenmark
