#pragma once

#include <QString>
#include <QVariantMap>
#include <expected>
#include <functional>

namespace tolvenmark {

// Why an action gave no answer.
struct IntentError {
    enum class Kind {
        invalidArgs, // the caller's input names nothing the action knows; nothing changed
        noReading,   // no reading of the machine exists
        unavailable, // the app could not answer (it is shutting down)
    };
    Kind kind = Kind::unavailable;
    QString message; // for the caller, in the user's language; may be empty for unavailable

    bool operator==(const IntentError&) const = default;
};

// The machine's health: the entity's properties under their names, and the sentence to say with them.
struct HealthAnswer {
    QVariantMap properties;
    QString dialog;
};

using HealthResult = std::expected<HealthAnswer, IntentError>;
// Called once, now or from a later main-thread task.
using HealthReply = std::function<void(HealthResult)>;

// The three actions as the bus service calls them, on the main thread.
struct IntentHandlers {
    std::function<void(HealthReply)> getMacHealth;
    std::function<void(HealthReply)> checkNow;
    // The confirmation; `duration` is the caller's text.
    std::function<std::expected<QString, IntentError>(const QString& duration)> snoozeReminders;
};

} // namespace tolvenmark
