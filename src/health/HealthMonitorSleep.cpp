/*
 * Takes a note of the machine when it goes to sleep, and after a long enough sleep compares memory
 * pressure and swap from before it with after it, publishing the result as an AfterSleep
 * comparison. noteSleep stores the state before; checkAfterWake uses that note up, compares at the
 * wake and schedules a second look. checkLater redoes the after-side of the same comparison and
 * keeps its before-side.
 */
#include "health/HealthMonitor.h"
#include "support/Observable.h"

#include <QPointer>
#include <cmath>
#include <limits>
#include <utility>

namespace tolvenmark {

namespace {

// Truncates toward zero, so 119 s gives 1; a non-finite span gives 0 so the cast to an integer
// never sees infinity or NaN.
long long wholeMinutes(double seconds) {
    return std::isfinite(seconds) ? static_cast<long long>(std::trunc(seconds / 60.0)) : 0;
}

} // namespace

// A sleep within five minutes of a wake drops that wake's later look.
void HealthMonitor::noteSleep() {
    m_laterCheck.cancel();
    // Empties the handle, so checkLater's own reset and a later cancel act on no task.
    m_laterCheck = {};
    // With no snapshot there is no swap figure to compare against, so no note is taken.
    if (!m_snapshot) {
        return;
    }
    // Pressure is the pressure monitor's current level, but swap comes from the latest snapshot,
    // which may be older than this moment.
    m_asleepSince = AsleepSince{m_now(), m_memoryPressure->pressure(), m_snapshot->swapUsed};
}

void HealthMonitor::checkAfterWake() {
    // Exchanging clears the note, so each sleep is compared at most once, even when the wake turns
    // out too short below.
    const std::optional<AsleepSince> asleep = std::exchange(m_asleepSince, std::nullopt);
    if (!asleep) {
        return;
    }
    const Date t = m_now();
    // A sleep shorter than longSleep is dropped, and its note is already gone.
    if (t.since(asleep->date) < longSleep) {
        return;
    }
    // With no snapshot yet, minus infinity makes the poll below always run.
    const Date lastSampled = m_snapshot ? m_snapshot->sampledAt : Date{-std::numeric_limits<double>::infinity()};
    if (lastSampled < t) {
        poll(QStringLiteral("after sleep"));
    }
    // The poll can fail to produce a snapshot, so this is checked again after it.
    if (!m_snapshot) {
        return;
    }
    // Cleared here so that only apps opened after this wake hold back the later look.
    m_appOpenedSinceWake = false;
    // The wake time fills both the wake field and the checked-at field; checkLater later moves
    // only the checked-at field.
    const AfterSleep comparison{asleep->date,         t, asleep->pressure, asleep->swap, m_snapshot->memoryPressure,
                                m_snapshot->swapUsed, t};
    // Emits afterSleepChanged only when the comparison differs from the stored one.
    assignIfChanged(m_afterSleep, comparison, this, &HealthMonitor::afterSleepChanged);
    qCInfo(logHealth, "After %lld min asleep: pressure %d → %d, swap %llu → %llu bytes",
           wholeMinutes(t.since(asleep->date)), rawValue(comparison.pressureBefore), rawValue(comparison.pressureAfter),
           static_cast<unsigned long long>(comparison.swapBefore),
           static_cast<unsigned long long>(comparison.swapAfter));

    m_laterCheck.cancel();
    QPointer<HealthMonitor> self(this);
    // The QPointer lets the task do nothing if the monitor is destroyed before it fires.
    m_laterCheck = m_scheduling.afterThroughSuspend(laterCheckDelay, [self] {
        if (self) {
            self->checkLater();
        }
    });
}

// A look five minutes into the wake, unless the machine or its displays slept again or the user started an
// app meanwhile: what the user opened is not what grew overnight.
void HealthMonitor::checkLater() {
    // The task has fired, so its handle is cleared.
    m_laterCheck = {};
    // Nothing to refine when no comparison was made at the wake, or when polling stopped.
    if (!m_afterSleep || !m_isPolling) {
        return;
    }
    if (m_appOpenedSinceWake) {
        qCInfo(logHealth, "An app was opened since the wake; keeping the check at wake");
        return;
    }
    // A fresh poll; only the after-side and checkedAt change below, so pressureBefore and
    // swapBefore still describe the moment of sleep.
    poll(QStringLiteral("after sleep"));
    if (!m_snapshot) {
        return;
    }
    AfterSleep comparison = *m_afterSleep;
    comparison.pressureAfter = m_snapshot->memoryPressure;
    comparison.swapAfter = m_snapshot->swapUsed;
    comparison.checkedAt = m_snapshot->sampledAt;
    assignIfChanged(m_afterSleep, comparison, this, &HealthMonitor::afterSleepChanged);
    qCInfo(logHealth, "5 min after the wake: pressure %d → %d, swap %llu → %llu bytes",
           rawValue(comparison.pressureBefore), rawValue(comparison.pressureAfter),
           static_cast<unsigned long long>(comparison.swapBefore),
           static_cast<unsigned long long>(comparison.swapAfter));
}

} // namespace tolvenmark
