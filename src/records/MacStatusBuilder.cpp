/*
 * Builds a MacStatus from one MacStatusInputs. It first sets the verdict and the verdict-only
 * fields from the reminder decision, then copies the reading's fields. Last, it writes the summary
 * line, which joins the verdict phrase with pressure, uptime and swap. The helpers map the
 * monitor's level and pressure enumerations onto MacStatus's own, case for case.
 */
#include "records/MacStatusBuilder.h"

#include "health/Formatters.h"
#include "health/StatusHeadline.h"
#include "support/Saturating.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

// Whether the reason names a culprit app alone decides between quit and restart below.
std::optional<QString> appToQuit(const ReminderReason& reason) {
    if (const AppCulprit* culprit = reason.culprit()) {
        return culprit->name;
    }
    return std::nullopt;
}

// Sets the verdict and the fields that only some verdicts carry.
void applyDecision(MacStatus& status, const MacStatusInputs& inputs) {
    // With no decision the status keeps its default verdict, allGood, and no verdict-only fields.
    if (!inputs.decision) {
        return;
    }
    if (const auto* show = inputs.decision->as<ReminderDecision::Show>()) {
        status.quitApp = appToQuit(show->reason);
        status.verdict = status.quitApp ? MacStatus::Verdict::quit : MacStatus::Verdict::restart;
        return;
    }
    // A decision that is neither Show nor Held, such as a quiet one, also leaves allGood.
    const auto* held = inputs.decision->as<ReminderDecision::Held>();
    if (!held) {
        return;
    }
    switch (held->hold) {
    case ReminderDecision::Hold::cooldown:
        status.quitApp = appToQuit(held->reason);
        status.verdict = status.quitApp ? MacStatus::Verdict::quit : MacStatus::Verdict::restart;
        // A cooldown hold reads like a shown reminder, but also records when the reminder was last
        // shown.
        status.remindedAt = inputs.lastShownAt;
        return;
    case ReminderDecision::Hold::snooze:
        status.verdict = MacStatus::Verdict::snoozed;
        // The stored snooze's end wins over the decision's own time whenever a snooze is active.
        status.snoozedUntil = inputs.activeSnooze ? inputs.activeSnooze->until : held->until;
        return;
    case ReminderDecision::Hold::quitWatch:
        status.verdict = MacStatus::Verdict::watching;
        // Watching names the app only for a QuitDidntHelp reason; for any other reason quitApp
        // stays none.
        if (const auto* didntHelp = held->reason.as<ReminderReason::QuitDidntHelp>()) {
            status.quitApp = didntHelp->app;
        }
        return;
    }
}

MacStatus::Level statusLevel(HealthLevel level) {
    switch (level) {
    case HealthLevel::green:
        return MacStatus::Level::green;
    case HealthLevel::yellow:
        return MacStatus::Level::yellow;
    case HealthLevel::red:
        return MacStatus::Level::red;
    }
    // Reached only by a value outside the enumeration, which maps to the mildest case;
    // statusPressure below does the same with normal.
    return MacStatus::Level::green;
}

MacStatus::Pressure statusPressure(MemoryPressure pressure) {
    switch (pressure) {
    case MemoryPressure::normal:
        return MacStatus::Pressure::normal;
    case MemoryPressure::warning:
        return MacStatus::Pressure::warning;
    case MemoryPressure::critical:
        return MacStatus::Pressure::critical;
    }
    return MacStatus::Pressure::normal;
}

} // namespace

MacStatus buildMacStatus(const MacStatusInputs& inputs) {
    const HealthSnapshot& snapshot = inputs.snapshot;
    MacStatus status;
    // This must run before the summary, because verdictPhrase reads the verdict, quitApp and
    // snoozedUntil that it sets.
    applyDecision(status, inputs);
    status.headline = statusHeadline(snapshot, snapshot.reason(inputs.thresholds), inputs.locale);
    status.level = statusLevel(snapshot.level(inputs.thresholds));
    status.pressure = statusPressure(snapshot.memoryPressure);
    status.uptimeSeconds = saturatingInt64(snapshot.uptime);
    status.swapUsedBytes = snapshot.swapUsed;
    status.swapTotalBytes = snapshot.swapTotal;
    status.pendingUpdate = snapshot.pendingUpdate;
    status.updatedAt = snapshot.sampledAt;
    status.checkIntervalSeconds = saturatingInt64(inputs.interval);
    // Paused means the monitor is not polling.
    status.isPaused = !inputs.isPolling;
    //: The command line's one-line status, e.g. Restart suggested: memory pressure yellow · up 12 days · swap 5.3 GB
    status.summary = localized("MacStatus", "%1: %2 · up %3 · swap %4")
                         .arg(status.verdictPhrase(inputs.activeSnooze, inputs.now, inputs.calendar, inputs.locale),
                              summaryPhrase(*status.pressure), formatUptime(snapshot.uptime, inputs.locale),
                              formatMemoryBytes(snapshot.swapUsed, inputs.locale));
    // The summary formats the snapshot's own uptime and swap, not the converted uptimeSeconds and
    // swapUsedBytes fields.
    return status;
}

} // namespace tolvenmark
