#pragma once

#include <QString>
#include <QVariantMap>
#include <expected>
#include <functional>
#include <optional>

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

// What the launcher that opened the running application again handed on with it: the platform data of
// org.freedesktop.Application.Activate.
struct LaunchActivation {
    // "desktop-startup-id": the launch's freedesktop startup-notification id (X11), which lets the window that
    // answers the launch take the focus.
    std::optional<QString> startupId;

    bool operator==(const LaunchActivation&) const = default;
};

// The platform data of an Activate call, and what a call's platform data says; what it does not know is left out.
QVariantMap platformData(const LaunchActivation& activation);
LaunchActivation launchActivation(const QVariantMap& platformData);

// The three actions as the bus service calls them, on the main thread.
struct IntentHandlers {
    std::function<void(HealthReply)> getMacHealth;
    std::function<void(HealthReply)> checkNow;
    // The confirmation; `duration` is the caller's text.
    std::function<std::expected<QString, IntentError>(const QString& duration)> snoozeReminders;
    // The application was opened again while it runs (org.freedesktop.Application.Activate); runs on a later
    // turn of the main loop, after the caller was answered. Empty: the interface is not offered.
    std::function<void(const LaunchActivation&)> activate;
};

} // namespace tolvenmark
