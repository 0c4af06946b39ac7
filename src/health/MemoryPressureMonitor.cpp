#include "health/MemoryPressureMonitor.h"

#include "platform/kernel/PressureTrigger.h"
#include "support/Date.h"
#include "support/Log.h"

#include <QPointer>
#include <algorithm>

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
        qCInfo(logMemoryPressure, "No kernel pressure trigger (%s)", source.error().c_str());
    }
    qCInfo(logMemoryPressure, "Watching memory pressure, currently %d (%s)", rawValue(m_pressure),
           qUtf8Printable(localizedName(m_pressure)));
    scheduleRecheck();
}

std::expected<MemoryPressure, MemoryPressureReader::ReadError> MemoryPressureMonitor::read() {
    m_lastReadAt = m_clock();
    return m_reader.read(m_pressure);
}

std::optional<MemoryPressure> MemoryPressureMonitor::readNow() {
    const auto reading = read();
    if (!reading) {
        qCCritical(logMemoryPressure, "Couldn't read memory pressure: %s", reading.error().text().c_str());
        return std::nullopt;
    }
    return *reading;
}

void MemoryPressureMonitor::update(MemoryPressure pressure, std::string_view via) {
    if (pressure == m_pressure) {
        return;
    }
    qCInfo(logMemoryPressure, "Memory pressure %d → %d (%s, via %s)", rawValue(m_pressure), rawValue(pressure),
           qUtf8Printable(localizedName(pressure)), qUtf8Printable(qstr(via)));
    m_pressure = pressure;
    Q_EMIT pressureChanged();
    if (m_onChange) {
        m_onChange(pressure);
    }
}

void MemoryPressureMonitor::onTrigger() {
    if (m_recheck.isActive()) {
        return;
    }
    if (const auto level = readNow()) {
        update(*level, viaTrigger);
    }
    scheduleRecheck();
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
        update(*reading, viaRecheck);
    }
    scheduleRecheck();
}

// Due a period after the latest reading began: a reading that ran late stretches its own period only, and an
// owner's reading in between closes a period only once it is nearly a period long.
void MemoryPressureMonitor::scheduleRecheck() {
    if (!m_started || m_recheck.isActive()) {
        return;
    }
    const double delay = std::max(0.0, m_lastReadAt + followInterval - m_clock());
    QPointer<MemoryPressureMonitor> self(this);
    m_recheck = m_scheduling.after(delay, [self] {
        if (self) {
            self->recheck();
        }
    });
}

} // namespace tolvenmark
