#include "health/MemoryPressureMonitor.h"

#include "support/Date.h"
#include "support/Log.h"

#include <QPointer>
#include <algorithm>

namespace tolvenmark {

MemoryPressureMonitor::MemoryPressureMonitor(QObject* parent) : MemoryPressureMonitor(Dependencies{}, parent) {}

MemoryPressureMonitor::MemoryPressureMonitor(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_reader(std::move(dependencies.reader)),
      m_scheduling(dependencies.scheduling ? std::move(*dependencies.scheduling) : TaskScheduling::mainThread(this)),
      m_clock(dependencies.clock ? std::move(dependencies.clock) : monotonicSeconds) {
    if (const auto level = readNow()) {
        m_pressure = *level;
    }
}

MemoryPressureMonitor::~MemoryPressureMonitor() {
    m_source.cancel();
}

void MemoryPressureMonitor::start() {
    // Guarded by its own flag: the source's timer is not armed while its reading runs.
    if (m_started) {
        return;
    }
    m_started = true;
    if (const auto level = readNow()) {
        update(*level, viaQuery);
    }
    qCInfo(logMemoryPressure, "Watching memory pressure, currently %d (%s)", rawValue(m_pressure),
           qUtf8Printable(localizedName(m_pressure)));
    armSource();
}

// The next period is measured from where this reading took the kernel's figures: a reading held up before
// them ends its own period late, and the next one is still a whole period long.
std::expected<MemoryPressure, MemoryPressureReader::ReadError> MemoryPressureMonitor::read() {
    const double began = m_clock();
    auto reading = m_reader.read(m_pressure);
    m_lastReadAt = m_reader.takenAt().value_or(began);
    return reading;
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

// The source's reading stays quiet while it keeps failing: it logs the first failure of a run and the
// recovery, not every period.
void MemoryPressureMonitor::readPeriod() {
    m_source = {};
    const auto reading = read();
    if (!reading) {
        if (!m_sourceFailing) {
            m_sourceFailing = true;
            qCCritical(logMemoryPressure, "Couldn't read memory pressure: %s", reading.error().text().c_str());
        }
    } else {
        if (m_sourceFailing) {
            m_sourceFailing = false;
            qCInfo(logMemoryPressure, "Memory pressure can be read again");
        }
        update(*reading, viaSource);
    }
    armSource();
}

// Due a period after the latest reading read the kernel's figures: a reading that ran late stretches its own
// period only, and an owner's reading in between neither closes a period nor moves this one.
void MemoryPressureMonitor::armSource() {
    if (!m_started || m_source.isActive()) {
        return;
    }
    const double delay = std::max(0.0, m_lastReadAt + followInterval - m_clock());
    QPointer<MemoryPressureMonitor> self(this);
    m_source = m_scheduling.after(delay, [self] {
        if (self) {
            self->readPeriod();
        }
    });
}

} // namespace tolvenmark
