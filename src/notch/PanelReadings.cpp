/*
 * Reads the hover panel's inputs in one pass from the health monitor, the tuning, the scheduler,
 * the quitter and the restarter. It also names the signals that should prompt a host to read
 * again, derives a reminder card's inputs from those readings, and picks a card's glow tint by its
 * concrete type. The pattern is to watch the sources, then call readPanelInputs again whenever one
 * of them fires.
 */
#include "notch/PanelReadings.h"

#include "actions/AppQuitter.h"
#include "actions/SystemRestart.h"
#include "health/HealthMonitor.h"
#include "notch/NotchTuning.h"
#include "panel/banner/RestartPayoffBanner.h"
#include "panel/hover/PressureDaySlots.h"
#include "records/PressureDayRecorder.h"
#include "support/ChangeObserver.h"

namespace tolvenmark {

HoverPanelInputs readPanelInputs(const PanelSources& sources, bool withPressureDay) {
    const HealthMonitor& health = sources.health;
    HoverPanelInputs readings;
    // Snapshot, level and reason go through the tuning, so its override replaces the monitor's own
    // values here.
    readings.snapshot = sources.tuning.snapshot(health);
    readings.level = sources.tuning.level(health);
    readings.reason = sources.tuning.reason(health);
    readings.thresholds = health.thresholds();
    // A null recorder is passed when withPressureDay is false, and no pressure is passed when
    // there is no snapshot.
    readings.pressureDay =
        pressureDaySlots(withPressureDay ? sources.pressureDay : nullptr,
                         readings.snapshot ? std::optional(readings.snapshot->memoryPressure) : std::nullopt);
    // Both scheduler callbacks are optional, and an unset one leaves its field at the default.
    if (sources.reminders.quitCandidate) {
        readings.culprit = sources.reminders.quitCandidate();
    }
    if (sources.reminders.activeSnooze) {
        readings.snooze = sources.reminders.activeSnooze();
    }
    readings.stuckQuit = sources.quitter.overdueTarget();
    readings.restartProblem = sources.restarter.problem();
    readings.restartWaiting = sources.restarter.waitingFor();
    return readings;
}

void watchPanelSources(ChangeObserver& observer, const PanelSources& sources) {
    if (sources.pressureDay) {
        observer.watch(sources.pressureDay, &PressureDayRecorder::dayChanged);
    }
    observer.watch(&sources.health, &HealthMonitor::snapshotChanged)
        .watch(&sources.health, &HealthMonitor::levelChanged)
        .watch(&sources.health, &HealthMonitor::thresholdsChanged)
        .watch(&sources.tuning, &NotchTuning::readingsOverrideChanged)
        .watch(&sources.restarter, &SystemRestart::problemChanged)
        .watch(&sources.restarter, &SystemRestart::waitingForChanged)
        .watch(&sources.quitter, &AppQuitter::overdueTargetChanged);
}

ReminderCardInputs reminderCardInputs(const Reminder& reminder, const HoverPanelInputs& readings) {
    return {reminder, readings.level, readings.snapshot, readings.thresholds, readings.pressureDay};
}

// Each card type is tried in turn, and any other widget, or a null one, gives no tint.
std::optional<GlowTint> cardGlowTint(const QWidget* card) {
    if (const auto* hover = qobject_cast<const HoverPanel*>(card)) {
        return hover->glowTint();
    }
    if (const auto* reminder = qobject_cast<const ReminderCard*>(card)) {
        return reminder->glowTint();
    }
    if (const auto* payoff = qobject_cast<const RestartPayoffBanner*>(card)) {
        return payoff->glowTint();
    }
    return std::nullopt;
}

} // namespace tolvenmark
