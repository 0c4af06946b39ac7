#include "health/MemoryPressureMonitor.h"

#include "platform/kernel/PressureTrigger.h"
#include "support/Date.h"
#include "support/Log.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace tolvenmark {

namespace {

std::expected<std::unique_ptr<QObject>, std::string> openPressureTrigger(std::function<void()> wake) {
    auto trigger = PressureTrigger::open();
    if (!trigger) {
        return std::unexpected(trigger.error().text());
    }
    PressureTrigger* source = trigger->get();
    QObject::connect(source, &PressureTrigger::fired, source, std::move(wake));
    return std::unique_ptr<QObject>(std::move(*trigger));
}

} // namespace

MemoryPressureMonitor::MemoryPressureMonitor(QObject* parent) : MemoryPressureMonitor(Dependencies{}, parent) {}

MemoryPressureMonitor::MemoryPressureMonitor(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_reader(std::move(dependencies.reader)),
      m_openTrigger(dependencies.openTrigger ? std::move(dependencies.openTrigger) : openPressureTrigger),
      m_scheduling(dependencies.scheduling ? std::move(*dependencies.scheduling) : TaskScheduling::mainThread(this)),
      m_recheckInterval(dependencies.recheckInterval),
      m_clock(dependencies.clock ? std::move(dependencies.clock) : monotonicSeconds) {
    if (const auto level = readNow()) {
        m_pressure = *level;
    }
}

MemoryPressureMonitor::~MemoryPressureMonitor() {
    m_recheck.cancel();
}

void MemoryPressureMonitor::start() {
    // Guarded by its own flag: on a kernel that refuses triggers there is never a source.
    if (m_started) {
        return;
    }
    m_started = true;
    if (const auto level = readNow()) {
        update(*level, viaQuery);
    }
    QPointer<MemoryPressureMonitor> self(this);
    auto source = m_openTrigger([self] {
        // Through a raw pointer: g++ 12 sees a null dereference in a second QPointer load.
        MemoryPressureMonitor* monitor = self.data();
        if (monitor != nullptr && monitor->m_source) {
            monitor->onTrigger();
        }
    });
    if (source) {
        m_source = std::move(*source);
    } else {
        qCInfo(logMemoryPressure, "No kernel pressure trigger (%s); re-reading every %g s", source.error().c_str(),
               followInterval);
    }
    qCInfo(logMemoryPressure, "Watching memory pressure, currently %d (%s)", rawValue(m_pressure),
           qUtf8Printable(localizedName(m_pressure)));
    scheduleRecheckIfNeeded();
}

// A reading that starts or ends following the kernel settles the rechecks at once: its level may well be the
// one already held, and then update() does nothing.
std::expected<MemoryPressureReader::Reading, MemoryPressureReader::ReadError> MemoryPressureMonitor::read() {
    m_lastReadAt = m_clock();
    auto reading = m_reader.read(m_pressure);
    if (reading && reading->looksAgain != m_looksAgain) {
        m_looksAgain = reading->looksAgain;
        scheduleRecheckIfNeeded();
    }
    return reading;
}

std::optional<MemoryPressure> MemoryPressureMonitor::readNow() {
    const auto reading = read();
    if (!reading) {
        qCCritical(logMemoryPressure, "Couldn't read memory pressure: %s", reading.error().text().c_str());
        return std::nullopt;
    }
    return reading->level;
}

void MemoryPressureMonitor::update(MemoryPressure pressure, std::string_view via) {
    if (pressure == m_pressure) {
        return;
    }
    qCInfo(logMemoryPressure, "Memory pressure %d → %d (%s, via %s)", rawValue(m_pressure), rawValue(pressure),
           qUtf8Printable(localizedName(pressure)), qUtf8Printable(qstr(via)));
    m_pressure = pressure;
    scheduleRecheckIfNeeded();
    Q_EMIT pressureChanged();
    if (m_onChange) {
        m_onChange(pressure);
    }
}

// While the monitor follows the kernel its next reading is due within a period anyway: a trigger then adds no
// reading, so that there is at most one per kernel period.
void MemoryPressureMonitor::onTrigger() {
    if (m_looksAgain && m_recheck.isActive()) {
        return;
    }
    if (const auto level = readNow()) {
        update(*level, viaTrigger);
    }
}

// The timer's reading stays quiet while it keeps failing: it logs the first failure of a run and the
// recovery, not every tick.
void MemoryPressureMonitor::recheck() {
    m_recheck = {};
    const auto reading = read();
    if (!reading) {
        if (!m_recheckFailing) {
            m_recheckFailing = true;
            qCCritical(logMemoryPressure, "Couldn't read memory pressure: %s", reading.error().text().c_str());
        }
    } else {
        if (m_recheckFailing) {
            m_recheckFailing = false;
            qCInfo(logMemoryPressure, "Memory pressure can be read again");
        }
        update(reading->level, viaRecheck);
    }
    scheduleRecheckIfNeeded();
}

// The first point of the grid that closes a period: a reading that ran late by less than a quarter period
// keeps its place, and a timer that fires a little early does not read twice.
double MemoryPressureMonitor::nextOnTheGrid(double now) {
    if (!m_gridFrom) {
        m_gridFrom = m_lastReadAt;
    }
    const double periods = std::ceil((now + shortestPressurePeriod - *m_gridFrom) / followInterval);
    return *m_gridFrom + std::max(1.0, periods) * followInterval;
}

void MemoryPressureMonitor::scheduleRecheckIfNeeded() {
    const bool needed = m_started && (m_pressure != MemoryPressure::normal || !m_source || m_looksAgain);
    if (!followsThePeriods()) {
        m_gridFrom.reset();
    }
    if (!needed) {
        m_recheck.cancel();
        m_recheck = {};
        return;
    }
    const double now = m_clock();
    const double dueAt = followsThePeriods() ? nextOnTheGrid(now) : now + m_recheckInterval;
    if (m_recheck.isActive() && m_recheckDueAt <= dueAt) {
        return;
    }
    m_recheck.cancel();
    m_recheckDueAt = dueAt;
    QPointer<MemoryPressureMonitor> self(this);
    m_recheck = m_scheduling.after(std::max(0.0, dueAt - now), [self] {
        if (self) {
            self->recheck();
        }
    });
}

} // namespace tolvenmark
