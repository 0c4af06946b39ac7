#pragma once

#include "health/MemoryPressure.h"
#include "health/MemoryPressureReader.h"
#include "support/MainThreadTask.h"

#include <QObject>
#include <expected>
#include <functional>
#include <optional>
#include <string_view>

namespace tolvenmark {

// Watches the kernel's memory-pressure level on the main thread: reads it on demand and once per kernel period
// from the start, and tells its owner when the level changes. The level is entered on closed periods of stall
// time, so the periods are read at rest too: a reading woken by a kernel trigger would have to guess what the
// windows before it held, and a short stall then counted several times over. The reading at each period is the
// kernel's event source: it is what tells that the kernel has new figures. Each is due a period after the last
// one read the kernel's figures, so that a slow reading does not stretch the periods after it and a late one
// only stretches its own.
class MemoryPressureMonitor : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        MemoryPressureReader reader;              // the real kernel by default
        std::optional<TaskScheduling> scheduling; // main-thread timers by default
        std::function<double()> clock;            // seconds, the timers' and the reader's; CLOCK_MONOTONIC by default
    };

    // Seconds between the readings of the kernel's periods.
    static constexpr double followInterval = pressurePeriod;

    // Where a level came from, for the log: an owner's reading, or the event source's.
    static constexpr std::string_view viaQuery = "kernel query";
    static constexpr std::string_view viaSource = "kernel period";

    // Takes the first reading (a failure leaves normal and is logged); sends no callback.
    explicit MemoryPressureMonitor(QObject* parent = nullptr);
    explicit MemoryPressureMonitor(Dependencies dependencies, QObject* parent = nullptr);
    ~MemoryPressureMonitor() override;

    MemoryPressure pressure() const { return m_pressure; }

    // Called with the new level after every change, once started or through update(). It must not own its
    // target.
    void setOnChange(std::function<void(MemoryPressure)> onChange) { m_onChange = std::move(onChange); }

    // Reads the level and starts the event source, the reading once per period. A second call does nothing.
    void start();

    // A new kernel reading, or none on failure (logged at error level, every time).
    std::optional<MemoryPressure> readNow();

    // Takes a level: nothing happens when it equals the current one; otherwise logs the change, stores it,
    // notifies observers and calls onChange.
    void update(MemoryPressure pressure, std::string_view via);

    bool isStarted() const { return m_started; }
    // The event source: absent before start(), then armed between its readings.
    bool hasSource() const { return m_source.isActive(); }

Q_SIGNALS:
    void pressureChanged();

private:
    std::expected<MemoryPressure, MemoryPressureReader::ReadError> read();
    void readPeriod();
    void armSource();

    MemoryPressure m_pressure = MemoryPressure::normal;
    std::function<void(MemoryPressure)> m_onChange;
    MemoryPressureReader m_reader;
    TaskScheduling m_scheduling;
    std::function<double()> m_clock;
    TaskHandle m_source;
    double m_lastReadAt = 0; // when the latest reading read the kernel's figures
    bool m_started = false;
    bool m_sourceFailing = false;
};

} // namespace tolvenmark
