#pragma once

#include "fakes/FakePressureKernel.h"
#include "fakes/FakeScheduler.h"
#include "health/MemoryPressureMonitor.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvenmark {

// Kernel triggers the test fires by hand; `refuse` stands for a kernel that lets no unprivileged process set
// one (before Linux 6.5).
struct FakeTriggers {
    bool refuse = false;
    int opened = 0;
    std::function<void()> wake;

    MemoryPressureMonitor::TriggerOpener opener() {
        return [this](std::function<void()> w) -> std::expected<std::unique_ptr<QObject>, std::string> {
            ++opened;
            if (refuse) {
                return std::unexpected(std::string("refused(errno: 1)"));
            }
            wake = std::move(w);
            return std::make_unique<QObject>();
        };
    }
};

// The monitor on the real reader of kernel files that follow a stall timeline. Its timers run on the fake
// timeline and each reading finds the files as they are at its moment. A reading may take time of its own,
// as on a loaded machine: the clock the monitor and the reader see then runs ahead of the timers by all the
// reading time so far.
class PressureOnKernelFiles {
public:
    using Change = std::pair<double, MemoryPressure>;

    // The monitor's readers and timers over the files, for a monitor the test or the application makes.
    MemoryPressureMonitor::Dependencies dependencies() {
        MemoryPressureReader files(FileSystemRoot(kernel.root()), [this] { return now(); });
        MemoryPressureReader reader(
            [this,
             files](std::int32_t previous) mutable -> std::expected<MemoryPressureReader::Answer, KernelPressureError> {
                readAt.push_back(now());
                kernel.writeAt(now());
                const auto reading = files.read(memoryPressureFromRaw(previous).value_or(MemoryPressure::normal));
                lag += readDuration;
                if (!reading) {
                    return std::unexpected(std::get<KernelPressureError>(reading.error().value));
                }
                return MemoryPressureReader::Answer{rawValue(*reading)};
            });
        return {std::move(reader), triggers.opener(), timers.scheduling(), [this] { return now(); }};
    }

    std::unique_ptr<MemoryPressureMonitor> make() {
        auto monitor = std::make_unique<MemoryPressureMonitor>(dependencies());
        monitor->setOnChange([this](MemoryPressure p) { changes.push_back({now(), p}); });
        return monitor;
    }

    double now() const { return timers.elapsed() + lag; }

    void advanceTo(double at) { timers.advance(std::max(0.0, at - now())); }

    // Runs the timeline on to `until`, the trigger (when the kernel allows one) firing as the kernel fires it
    // and woken a moment later.
    void runUntil(double until) {
        for (const double firing : kernel.triggerFirings(now() - wakeDelay, until - wakeDelay)) {
            advanceTo(firing + wakeDelay);
            if (triggers.wake) {
                triggers.wake();
            }
        }
        advanceTo(until);
    }

    std::vector<double> readsBetween(double from, double to) const {
        std::vector<double> found;
        std::copy_if(readAt.begin(), readAt.end(), std::back_inserter(found),
                     [&](double at) { return at >= from && at <= to; });
        return found;
    }

    double wakeDelay = 0.01; // after the kernel's averaging, as 6.18 woke a reader: 10-40 ms

    testing::FakePressureKernel kernel;
    testing::FakeScheduler timers;
    FakeTriggers triggers;
    double readDuration = 0; // seconds each reading takes
    double lag = 0;
    std::vector<Change> changes;
    std::vector<double> readAt;
};

} // namespace tolvenmark
