#pragma once

#include "health/MemoryPressure.h"
#include "health/MemoryPressureReader.h"
#include "support/MainThreadTask.h"

#include <QObject>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvenmark {

// Watches the kernel's memory-pressure level on the main thread: reads it on demand, wakes on kernel
// pressure triggers, and tells its owner when the level changes. Once a reading finds stall time accruing it
// follows it with one reading per kernel period, whether or not the trigger fires again, until a period holds
// less than the trigger would report; a higher level that waits for a period to confirm it is followed the
// same way. Where the kernel refuses triggers it reads once per kernel period all the time: a slower timer
// would see a stall only once part of it is past, too late for its first periods. The readings of a run keep
// to a grid of the kernel's period from the first, so that a late or slow reading does not stretch the
// periods after it. While pressure is raised it also re-reads on a short timer so that easing pressure is
// seen too. At normal pressure with a trigger and no stall accruing, nothing is read.
class MemoryPressureMonitor : public QObject {
    Q_OBJECT

public:
    // Opens the kernel's event source, which calls `wake` when pressure may have changed; the monitor only
    // holds what it returns. Fails with a text for the log.
    using TriggerOpener =
        std::function<std::expected<std::unique_ptr<QObject>, std::string>(std::function<void()> wake)>;

    struct Dependencies {
        MemoryPressureReader reader;              // the real kernel by default
        TriggerOpener openTrigger;                // PSI triggers by default
        std::optional<TaskScheduling> scheduling; // main-thread timers by default
        double recheckInterval = 5;               // seconds, while raised with a trigger
        std::function<double()> clock;            // seconds, the timers' own; CLOCK_MONOTONIC by default
    };

    // Seconds between the readings that follow accruing stall time, and between all readings without a
    // trigger: the kernel's period.
    static constexpr double followInterval = pressurePeriod;

    // Where a level came from, for the log.
    static constexpr std::string_view viaQuery = "kernel query";
    static constexpr std::string_view viaTrigger = "pressure trigger";
    static constexpr std::string_view viaRecheck = "recheck";

    // Takes the first reading (a failure leaves normal and is logged); sends no callback.
    explicit MemoryPressureMonitor(QObject* parent = nullptr);
    explicit MemoryPressureMonitor(Dependencies dependencies, QObject* parent = nullptr);
    ~MemoryPressureMonitor() override;

    MemoryPressure pressure() const { return m_pressure; }

    // Called with the new level after every change, once started or through update(). It must not own its
    // target.
    void setOnChange(std::function<void(MemoryPressure)> onChange) { m_onChange = std::move(onChange); }

    // Reads the level, subscribes to kernel triggers and starts rechecking as needed. A second call does
    // nothing.
    void start();

    // A new kernel reading, or none on failure (logged at error level, every time).
    std::optional<MemoryPressure> readNow();

    // Takes a level: nothing happens when it equals the current one; otherwise logs the change, stores it,
    // settles the rechecks (so observers see them as they are), notifies observers and calls onChange.
    void update(MemoryPressure pressure, std::string_view via);

    bool isStarted() const { return m_started; }
    bool hasTrigger() const { return m_source != nullptr; }
    bool isRechecking() const { return m_recheck.isActive(); }
    // The kernel's event source: absent before start() and where the kernel refuses triggers.
    QObject* source() const { return m_source.get(); }

Q_SIGNALS:
    void pressureChanged();

private:
    std::expected<MemoryPressureReader::Reading, MemoryPressureReader::ReadError> read();
    void onTrigger();
    void recheck();
    void scheduleRecheckIfNeeded();
    bool followsThePeriods() const { return m_looksAgain || !m_source; }
    double nextOnTheGrid(double now);

    MemoryPressure m_pressure = MemoryPressure::normal;
    std::function<void(MemoryPressure)> m_onChange;
    MemoryPressureReader m_reader;
    TriggerOpener m_openTrigger;
    TaskScheduling m_scheduling;
    double m_recheckInterval;
    std::function<double()> m_clock;
    std::unique_ptr<QObject> m_source;
    TaskHandle m_recheck;
    double m_recheckDueAt = 0;        // of the recheck waiting
    double m_lastReadAt = 0;          // when the latest reading began
    std::optional<double> m_gridFrom; // the first reading of the run that follows the kernel's periods
    bool m_looksAgain = false;        // the latest reading wants the next at the end of the period
    bool m_started = false;
    bool m_recheckFailing = false;
};

} // namespace tolvenmark
