#include "health/HealthMonitor.h"

#include <QPointer>

namespace tolvenmark {

// The scan runs off the main thread and touches nothing of the monitor; the reading stays in progress
// (pressure events are dropped) until the completion has applied it.
void HealthMonitor::scanOffMain(ReadingInFlight reading, MemoryPressure pressureAtStart) {
    auto backgroundSeconds = std::make_shared<double>(0);
    auto scan = [appScan = m_appScan, clock = m_durationClock, at = reading.sampledAt, pressureAtStart,
                 backgroundSeconds] {
        const double began = clock();
        ScanRecord record = appScan(at, pressureAtStart);
        *backgroundSeconds = clock() - began;
        return record;
    };
    QPointer<HealthMonitor> self(this);
    m_runScanOffMain(std::move(scan), [self, reading = std::move(reading), backgroundSeconds](ScanRecord record) {
        if (self) {
            self->finishOffMainRead(reading, record, *backgroundSeconds);
        }
    });
}

// A scan is stale when polling paused meanwhile or a newer scan started: it is dropped whole. A scan that
// is current is recorded, but its snapshot is applied only when no later reading was applied while it ran
// (a "check now" without a scan of its own): the monitor never goes back to an older reading.
void HealthMonitor::finishOffMainRead(ReadingInFlight reading, const ScanRecord& record, double backgroundSeconds) {
    const double began = m_durationClock();
    if (m_isPolling && m_appMemoryReadAt == reading.sampledAt) {
        if (record) {
            record();
        }
        if (m_snapshot && m_snapshot->sampledAt > reading.sampledAt) {
            qCDebug(logHealth, "Poll (%s) kept the later snapshot applied while its apps were read",
                    qUtf8Printable(reading.reason));
        } else {
            apply(buildSnapshot(reading.sampledAt, reading.uptime, reading.swap), reading.reason);
        }
    }
    m_isSampling = false;
    reading.interval->end();
    const double mainThreadSeconds = reading.mainThreadSeconds + (m_durationClock() - began);
    qCDebug(logHealth, "Poll (%s) took %.2f ms on main, apps read in %.2f ms off main", qUtf8Printable(reading.reason),
            mainThreadSeconds * 1000.0, backgroundSeconds * 1000.0);
}

} // namespace tolvenmark
