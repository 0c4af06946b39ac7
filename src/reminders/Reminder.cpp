/*
 * Gives text names for reminder signals and update offers, and builds a reminder's screen-reader
 * label from its headline and line.
 */
#include "reminders/Reminder.h"

#include "support/Text.h"

namespace tolvenmark {

std::string_view name(ReminderSignal signal) {
    switch (signal) {
    case ReminderSignal::pressure:
        return "pressure";
    case ReminderSignal::swap:
        return "swap";
    case ReminderSignal::uptime:
        return "uptime";
    case ReminderSignal::awake:
        return "awake";
    }
    return "pressure";
}

const QString& UpdateOffer::update() const {
    // Both alternatives hold an `update` field, so the one generic lambda reads it whichever case
    // is held.
    return std::visit([](const auto& offer) -> const QString& { return offer.update; }, value);
}

std::string_view UpdateOffer::name() const {
    return is<Suggested>() ? "suggested" : "instead";
}

QString Reminder::accessibilityLabel() const {
    const bool endsSentence = headline.isEmpty() || headline.endsWith(QLatin1Char('.')) ||
                              headline.endsWith(QLatin1Char('?')) || headline.endsWith(QLatin1Char('!'));
    // An empty headline, or one already ending in ., ? or !, is joined by a plain space; any other
    // goes through "%1. %2", so "Swap at 6 GB" reads "Swap at 6 GB. 9 days running. …".
    if (endsSentence) {
        return headline + QLatin1Char(' ') + line;
    }
    //: VoiceOver, a reminder's headline then its line, e.g. Swap at 6 GB. 9 days running. Restart now?
    return localized("Reminder", "%1. %2").arg(headline, line);
}

} // namespace tolvenmark
