#pragma once

#include "platform/intents/IntentHandlers.h"
#include "records/MacHealth.h"

#include <QString>
#include <expected>
#include <functional>

namespace tolvenmark {

class MacStatusReporter;

// The health and the sentence that goes with it.
struct MacHealthAnswer {
    MacHealth value;
    QString dialog;
};

using MacHealthResult = std::expected<MacHealthAnswer, MacHealthError>;
using MacHealthReply = std::function<void(MacHealthResult)>;

// The scriptable actions. Main thread only. An action that takes a reading answers from a main-thread task queued
// after it, so that the observers of the new snapshot (the status file among them) have run first; that answer
// is dropped with the reporter if it goes first.

// Answers from the last reading; takes one only when there is none yet.
struct GetMacHealth {
    static void perform(MacStatusReporter& reporter, MacHealthReply reply);
};

// Always takes a new reading first.
struct CheckNow {
    static void perform(MacStatusReporter& reporter, MacHealthReply reply);
};

// Snoozes the reminders and says until when; cannot fail.
struct SnoozeReminders {
    static QString perform(MacStatusReporter& reporter, SnoozeDuration duration = SnoozeDuration::oneHour);
};

// The actions as the bus service calls them, each reaching the reporter through `reporter` at the moment it
// runs; `reporter` keeps nothing alive and may return none.
IntentHandlers intentHandlers(std::function<MacStatusReporter*()> reporter);

} // namespace tolvenmark
