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

// Watches the kernel's memory-pressure level on the main thread: reads it on demand and once per kernel period
// from the start, and tells its owner when the level changes. The level is entered on closed periods of stall
// time, so the periods are read at rest too: a reading woken by the kernel's trigger would have to guess what
// the windows before it held, and a short stall then counted several times over. Each period's reading is due
// a period after the last one began, so that a slow reading does not stretch the periods after it and a late
// one only stretches its own. The kernel's trigger is held as its event source; while a period's reading is
// due anyway it adds none, so that there is at most one reading per period.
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
        std::function<double()> clock;            // seconds, the timers' own; CLOCK_MONOTONIC by default
    };

    // Seconds between the readings of the kernel's periods.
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

    // Reads the level, subscribes to kernel triggers and starts reading once per period. A second call does
    // nothing.
    void start();

    // A new kernel reading, or none on failure (logged at error level, every time).
    std::optional<MemoryPressure> readNow();

    // Takes a level: nothing happens when it equals the current one; otherwise logs the change, stores it,
    // notifies observers and calls onChange.
    void update(MemoryPressure pressure, std::string_view via);

    bool isStarted() const { return m_started; }
    bool hasTrigger() const { return m_source != nullptr; }
    bool isRechecking() const { return m_recheck.isActive(); }
    // The kernel's event source: absent before start() and where the kernel refuses triggers.
    QObject* source() const { return m_source.get(); }

Q_SIGNALS:
    void pressureChanged();

private:
    std::expected<MemoryPressure, MemoryPressureReader::ReadError> read();
    void onTrigger();
    void recheck();
    void scheduleRecheck();

    MemoryPressure m_pressure = MemoryPressure::normal;
    std::function<void(MemoryPressure)> m_onChange;
    MemoryPressureReader m_reader;
    TriggerOpener m_openTrigger;
    TaskScheduling m_scheduling;
    std::function<double()> m_clock;
    std::unique_ptr<QObject> m_source;
    TaskHandle m_recheck;
    double m_lastReadAt = 0; // when the latest reading began
    bool m_started = false;
    bool m_recheckFailing = false;
};

} // namespace tolvenmark
