/*
 * Keeps "Status.json" in step with the monitor and the reminder scheduler, and serves the actions.
 * The first call to start clears what interrupted saves left behind, connects refresh to every
 * signal whose data build reads, and writes at once. refresh writes only when the built status
 * differs from m_written. Because m_written changes only on a successful write, a failed write is
 * retried on the next change. spokenSummary and snooze use the same injected clock, calendar and
 * locale that build uses.
 */
#include "records/MacStatusReporter.h"

#include "health/Formatters.h"
#include "health/HealthMonitor.h"
#include "records/MacStatusBuilder.h"
#include "records/MacStatusFile.h"
#include "records/RecordFile.h"
#include "records/ReminderControl.h"
#include "support/ChangeObserver.h"
#include "support/Log.h"
#include "support/Text.h"

namespace tolvenmark {

// Left empty, the clock falls back to systemNow, and the locale to a QLocale() made anew at each
// call, so it tracks the current default locale.
MacStatusReporter::MacStatusReporter(HealthMonitor& health, ReminderControl& reminders, std::optional<QString> file,
                                     Dependencies dependencies, QObject* parent)
    : QObject(parent), m_health(&health), m_reminders(&reminders), m_file(std::move(file)),
      m_now(dependencies.now ? std::move(dependencies.now) : systemNow), m_calendar(std::move(dependencies.calendar)),
      m_locale(dependencies.locale ? std::move(dependencies.locale) : [] { return QLocale(); }) {}

void MacStatusReporter::start() {
    // A second call would connect the observers again and refresh twice per change.
    if (m_isStarted) {
        return;
    }
    m_isStarted = true;
    // Nothing ever loads the status, so nothing else takes away what an interrupted write left.
    if (m_file) {
        removeInterruptedSaves(m_file->path(), logStatus());
    }
    // Everything build() reads that can change.
    observe(this, [this] { refresh(); })
        .watch(m_health, &HealthMonitor::snapshotChanged)
        .watch(m_health, &HealthMonitor::thresholdsChanged)
        .watch(m_health, &HealthMonitor::intervalChanged)
        .watch(m_health, &HealthMonitor::isPollingChanged)
        .watch(m_reminders, &ReminderControl::decisionChanged)
        .watch(m_reminders, &ReminderControl::engineChanged);
    // Before the monitor's first reading build gives none, so nothing is written until a snapshot
    // arrives and signals.
    refresh();
}

std::optional<MacStatus> MacStatusReporter::build() const {
    const auto& snapshot = m_health->snapshot();
    if (!snapshot) {
        return std::nullopt;
    }
    // The clock and locale are called on every build, so each status carries the time and locale
    // of that moment.
    return buildMacStatus(MacStatusInputs{*snapshot, m_health->thresholds(), m_health->interval(),
                                          m_health->isPolling(), m_reminders->decision(), m_reminders->activeSnooze(),
                                          m_reminders->engine().state.lastShownAt, m_now(), m_calendar, m_locale()});
}

void MacStatusReporter::refresh() {
    const auto status = build();
    // The defaulted comparison covers every field, updatedAt and summary included, so each new
    // sample time writes the file again.
    if (!status || status == m_written) {
        return;
    }
    write(*status);
}

bool MacStatusReporter::write(const MacStatus& status) {
    if (!m_file) {
        return false;
    }
    if (!saveTextFile(
            *m_file, [&status] { return encodeMacStatus(status); }, logStatus(), "Couldn't write the status")) {
        return false;
    }
    // Recorded only after success; a failed write leaves the previous value, so the next refresh
    // tries again.
    m_written = status;
    return true;
}

std::optional<QString> MacStatusReporter::spokenSummary(const MacStatus& status) const {
    if (!status.uptimeSeconds || !status.pressure || !status.swapUsedBytes) {
        return std::nullopt;
    }
    const QLocale locale = m_locale();
    // The phrase uses the scheduler's active snooze now, not only the status's snoozedUntil, so a
    // snoozed status describes the current snooze.
    const QString verdict = status.verdictPhrase(m_reminders->activeSnooze(), m_now(), m_calendar, locale);
    //: What Get Mac Health says in Shortcuts, e.g. Up 12 days. Memory pressure yellow, swap 5.3 GB. Restart suggested.
    return localized("MacStatusReporter", "Up %1. %2, swap %3. %4.")
        .arg(formatUptime(static_cast<double>(*status.uptimeSeconds), locale), sentencePhrase(*status.pressure),
             formatMemoryBytes(*status.swapUsedBytes, locale), verdict);
}

QString MacStatusReporter::snooze(SnoozeDuration duration) {
    const SnoozeOption option = snoozeOption(duration);
    m_reminders->snooze(option);
    // Read after snoozing, so the reply describes what the scheduler actually stored.
    const std::optional<Snooze> active = m_reminders->activeSnooze();
    // The scheduler reports no snooze only when it already ended; say what this option would have made.
    const Snooze snooze = active ? *active : Snooze::make(option, m_now(), m_reminders->engine().rules, m_calendar);
    return snoozePhrase(snooze, m_now(), m_calendar, m_locale());
}

} // namespace tolvenmark
