/*
 * Turns the reporter's status into answers for the scriptable actions, and wraps those actions as
 * the bus service's handlers. GetMacHealth answers at once when a status can be built. Otherwise
 * it polls, as CheckNow always does, and answers from a task queued with runSoon, so the answer is
 * built only after the work the poll queued has run. Each handler fetches the reporter from the
 * provider when it runs. It then converts a MacHealthResult into the intent's HealthResult,
 * turning noReading into an IntentError of that kind with its message.
 */
#include "records/MacHealthActions.h"

#include "health/HealthMonitor.h"
#include "records/MacStatusReporter.h"
#include "support/MainThreadTask.h"
#include "support/RawValue.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

const QString pollReason = QStringLiteral("shortcut");

MacHealthResult answerFrom(const MacStatusReporter& reporter, const std::optional<MacStatus>& status) {
    // A missing status, and a status that MacHealth::make rejects, both end as noReading.
    const auto health = status ? MacHealth::make(*status) : std::nullopt;
    if (!health) {
        return std::unexpected(MacHealthError::noReading());
    }
    // When spokenSummary gives none, the answer carries an empty dialog rather than failing.
    return MacHealthAnswer{*health, reporter.spokenSummary(*status).value_or(QString())};
}

// One reading now; the answer after the tasks the reading queued.
void pollThenAnswer(MacStatusReporter& reporter, MacHealthReply reply) {
    reporter.health().poll(pollReason, false);
    // The status is built inside the task, not here, so it includes what the poll's queued work
    // changed; the reporter is also the task's context object.
    runSoon(&reporter, [&reporter, reply = std::move(reply)] { reply(answerFrom(reporter, reporter.build())); });
}

HealthResult toIntent(const MacHealthResult& result) {
    if (!result) {
        return std::unexpected(IntentError{IntentError::Kind::noReading, result.error().message()});
    }
    return HealthAnswer{result->value.properties(), result->dialog};
}

template <class Action> std::function<void(HealthReply)> healthHandler(std::function<MacStatusReporter*()> provider) {
    return [provider = std::move(provider)](HealthReply reply) {
        MacStatusReporter* reporter = provider();
        if (!reporter) {
            return; // the dropped reply answers the caller
        }
        // The adapter converts each result before handing it on, so Action::perform stays unaware
        // of the intent types.
        Action::perform(*reporter, [reply = std::move(reply)](MacHealthResult result) { reply(toIntent(result)); });
    };
}

} // namespace

void GetMacHealth::perform(MacStatusReporter& reporter, MacHealthReply reply) {
    if (auto status = reporter.build()) {
        reply(answerFrom(reporter, status));
        return;
    }
    pollThenAnswer(reporter, std::move(reply));
}

void CheckNow::perform(MacStatusReporter& reporter, MacHealthReply reply) {
    pollThenAnswer(reporter, std::move(reply));
}

QString SnoozeReminders::perform(MacStatusReporter& reporter, SnoozeDuration duration) {
    return reporter.snooze(duration);
}

IntentHandlers intentHandlers(std::function<MacStatusReporter*()> reporter) {
    IntentHandlers handlers;
    handlers.getMacHealth = healthHandler<GetMacHealth>(reporter);
    handlers.checkNow = healthHandler<CheckNow>(reporter);
    handlers.snoozeReminders = [reporter](const QString& text) -> std::expected<QString, IntentError> {
        // Only the raw names of allSnoozeDurations are accepted; any other text gives none.
        const auto duration = caseWithRawValue(allSnoozeDurations, text.toStdString());
        if (!duration) {
            //: Error answered to a script that asked for a snooze duration that does not exist
            return std::unexpected(IntentError{
                IntentError::Kind::invalidArgs,
                localized("MacHealthActions", "Unknown snooze duration “%1”: use oneHour, tonight or tomorrow.")
                    .arg(text)});
        }
        // The argument is checked before the reporter is fetched, so a bad duration reports
        // invalidArgs even when no reporter is there.
        MacStatusReporter* target = reporter();
        if (!target) {
            return std::unexpected(IntentError{IntentError::Kind::unavailable, {}});
        }
        return SnoozeReminders::perform(*target, *duration);
    };
    return handlers;
}

} // namespace tolvenmark
