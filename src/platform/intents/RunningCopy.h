#pragma once

#include "platform/intents/IntentHandlers.h"

#include <chrono>
#include <expected>

class QDBusConnection;

namespace tolvenmark {

enum class ActivationFailure {
    noBus,        // no session bus to reach the running copy through
    notAnswering, // nothing owns the application's name, or its owner did not answer
};

// Asks the copy of the application that already runs for this user to come forward, as a launcher opening the
// application again does: org.freedesktop.Application.Activate at the application's bus name and object path,
// with what this start's launcher handed on. A copy that is still starting may not own its name yet: it is asked
// again until `patience` ran out. Blocking, each call bounded; for a process that does nothing else.
std::expected<void, ActivationFailure> activateRunningCopy(const QDBusConnection& bus,
                                                           std::chrono::milliseconds patience,
                                                           const LaunchActivation& activation = {});

} // namespace tolvenmark
