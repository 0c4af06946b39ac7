/*
 * Renders a reminder decision for the log and reaches the reason inside it. The text names the
 * hold kind and holds the reason's own text, or reads "quiet" when neither case applies.
 */
#include "reminders/ReminderDecision.h"

#include <QDateTime>

namespace tolvenmark {

std::string_view name(ReminderDecision::Hold hold) {
    switch (hold) {
    case ReminderDecision::Hold::cooldown:
        return "cooldown";
    case ReminderDecision::Hold::snooze:
        return "snooze";
    case ReminderDecision::Hold::quitWatch:
        return "quitWatch";
    }
    return "unknown";
}

// The pointer aims into this decision's own variant, so it is valid only while the decision lives
// unchanged.
const ReminderReason* ReminderDecision::reason() const {
    if (const auto* held = as<Held>()) {
        return &held->reason;
    }
    if (const auto* show = as<Show>()) {
        return &show->reason;
    }
    return nullptr;
}

std::string ReminderDecision::text() const {
    if (const auto* held = as<Held>()) {
        return "held(" + held->reason.text() + ", hold: " + std::string(name(held->hold)) +
               ", until: " + logText(held->until) + ")";
    }
    if (const auto* show = as<Show>()) {
        return "show(" + show->reason.text() + ")";
    }
    return "quiet";
}

} // namespace tolvenmark
