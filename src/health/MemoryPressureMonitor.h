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
// follows it with one reading per kernel period, whether or not the trigger fires again, until a reading
// finds none accrued; a higher level that waits for a period to confirm it is followed the same way. While
// pressure is raised, and always where the kernel refuses triggers, it also re-reads on a short timer so that
// easing pressure is seen too. At normal pressure with a trigger and no stall accruing, nothing is read.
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
        double recheckInterval = 5;               // seconds
    };

    // Seconds between the readings that follow accruing stall time: the kernel's period.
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

    MemoryPressure m_pressure = MemoryPressure::normal;
    std::function<void(MemoryPressure)> m_onChange;
    MemoryPressureReader m_reader;
    TriggerOpener m_openTrigger;
    TaskScheduling m_scheduling;
    double m_recheckInterval;
    std::unique_ptr<QObject> m_source;
    TaskHandle m_recheck;
    double m_recheckDelay = 0; // of the recheck waiting
    bool m_looksAgain = false; // the latest reading wants the next at the end of the period
    bool m_started = false;
    bool m_recheckFailing = false;
};

} // namespace tolvenmark
