#pragma once

#include "fakes/FakeClock.h"
#include "fakes/FakeScheduler.h"
#include "fakes/LogCapture.h"
#include "health/HealthMonitor.h"
#include "platform/session/SessionEvents.h"
#include "platform/x11/FrontmostAppWatcher.h"

#include <QDBusConnection>
#include <QObject>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

namespace tolvenmark {

inline void PrintTo(const AfterSleep& a, std::ostream* out) {
    *out << "{slept " << a.sleptAt.seconds << ", woke " << a.wokeAt.seconds << ", pressure "
         << rawValue(a.pressureBefore) << " -> " << rawValue(a.pressureAfter) << ", swap " << a.swapBefore << " -> "
         << a.swapAfter << ", checked " << a.checkedAt.seconds << "}";
}

inline void PrintTo(HealthLevel level, std::ostream* out) {
    *out << name(level);
}

inline void PrintTo(const PressureHistory& h, std::ostream* out) {
    const auto date = [](const std::optional<Date>& d) { return d ? std::to_string(d->seconds) : std::string("none"); };
    *out << "{warning since " << date(h.warningSince) << ", critical since " << date(h.criticalSince) << "}";
}

inline void PrintTo(const HealthSnapshot& s, std::ostream* out) {
    *out << "{uptime " << s.uptime << ", pressure " << rawValue(s.memoryPressure) << ", swap " << s.swapUsed << " of "
         << s.swapTotal << ", sampled " << s.sampledAt.seconds << ", update "
         << (s.pendingUpdate ? s.pendingUpdate->toStdString() : std::string("none")) << ", awake " << s.awake
         << ", bug " << (s.knownBug ? "yes" : "no") << ", held " << s.highPressureHeld << "}";
}

} // namespace tolvenmark

namespace tolvenmark::testing {

// What the fake machine answers when the monitor reads it; tests change it between readings.
struct FakeMachine {
    Date bootTime = FakeClock().now() - 86400; // up for a day at the start
    std::optional<UptimeReader::ReadError> bootError;
    SwapUsage swap{1'000'000'000, 4'000'000'000};
    std::optional<SwapReader::ReadError> swapError;
    std::expected<std::optional<std::string>, PendingUpdateReader::ReadError> update = std::optional<std::string>{};
    std::int32_t kernelPressure = 1; // the raw level the kernel query answers; 0 makes it fail
    double awake = 50000;
    double durationClock = 0;
    std::optional<MacOSVersion> version;
};

// Thresholds under which the machine above is green.
inline const HealthThresholds lenientThresholds{1e9, std::numeric_limits<std::uint64_t>::max(), true};

// Counts the notifications of one signal.
class SignalCount {
public:
    template <class Signal> SignalCount(const HealthMonitor& monitor, Signal signal) {
        QObject::connect(&monitor, signal, &m_context, [this] { ++m_count; });
    }
    int operator()() const { return m_count; }

private:
    QObject m_context;
    int m_count = 0;
};

// A monitor on the fake machine, clock and scheduling, following session events that the test emits.
class MonitorTest : public ::testing::Test {
protected:
    HealthMonitor::Dependencies dependencies() {
        HealthMonitor::Dependencies d;
        d.now = clock.clock();
        d.awake = [this] { return machine.awake; };
        d.durationClock = [this] { return machine.durationClock; };
        d.bootTime = [this]() -> std::expected<Date, UptimeReader::ReadError> {
            if (machine.bootError) {
                return std::unexpected(*machine.bootError);
            }
            return machine.bootTime;
        };
        d.readSwap = [this]() -> std::expected<SwapUsage, SwapReader::ReadError> {
            if (machine.swapError) {
                return std::unexpected(*machine.swapError);
            }
            return machine.swap;
        };
        d.readPendingUpdate = [this] { return machine.update; };
        d.memoryPressure = MemoryPressureMonitor::Dependencies{
            MemoryPressureReader(
                [this](std::int32_t) -> std::expected<MemoryPressureReader::Answer, KernelPressureError> {
                    if (machine.kernelPressure == 0) {
                        return std::unexpected(
                            KernelPressureError{KernelPressureError::Kind::unreadable, "/proc/meminfo", 5, {}});
                    }
                    return MemoryPressureReader::Answer{machine.kernelPressure};
                }),
            pressureTimers.scheduling(),
            [this] { return pressureTimers.elapsed(); },
        };
        d.scheduling = scheduler.scheduling();
        d.runningMacOSVersion = [this] { return machine.version; };
        d.sessionEvents = &events;
        d.frontmost = &windows;
        d.scanApps = false; // tests of the scan ask for it
        return d;
    }

    HealthMonitor& make(double interval = 300, HealthThresholds thresholds = lenientThresholds) {
        monitor = std::make_unique<HealthMonitor>(interval, thresholds, dependencies());
        return *monitor;
    }

    // What the kernel reports through a pressure event: a new level, told to the monitor.
    void kernelReports(MemoryPressure pressure) {
        machine.kernelPressure = rawValue(pressure);
        monitor->memoryPressure().update(pressure, MemoryPressureMonitor::viaSource);
    }

    std::vector<QString> infoLines() const { return log.texts(QStringLiteral("tolvenmark.health"), QtInfoMsg); }
    std::vector<QString> debugLines() const { return log.texts(QStringLiteral("tolvenmark.health"), QtDebugMsg); }
    std::vector<QString> errorLines() const { return log.texts(QStringLiteral("tolvenmark.health"), QtCriticalMsg); }
    // How many health lines at any level start with `start`.
    long linesStartingWith(const QString& start) const { return log.count(QStringLiteral("tolvenmark.health"), start); }

    LogCapture log;
    FakeMachine machine;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    FakeScheduler pressureTimers; // the pressure monitor's rechecks; never advanced
    SessionEvents events{QDBusConnection(QStringLiteral("tolvenmark-no-bus")),
                         QDBusConnection(QStringLiteral("tolvenmark-no-bus"))};
    // The desktop's windows; never started: the test emits what it sees.
    FrontmostAppWatcher windows{FrontmostAppWatcher::Sources{":test", RunningApps(), std::chrono::milliseconds(1000)}};
    std::unique_ptr<HealthMonitor> monitor;
};

} // namespace tolvenmark::testing
