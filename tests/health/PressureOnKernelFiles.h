#pragma once

#include "fakes/FakePressureKernel.h"
#include "fakes/FakeScheduler.h"
#include "health/MemoryPressureMonitor.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace tolvenmark {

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
        return {std::move(reader), timers.scheduling(), [this] { return now(); }};
    }

    std::unique_ptr<MemoryPressureMonitor> make() {
        auto monitor = std::make_unique<MemoryPressureMonitor>(dependencies());
        monitor->setOnChange([this](MemoryPressure p) { changes.push_back({now(), p}); });
        return monitor;
    }

    double now() const { return timers.elapsed() + lag; }

    // Runs the timeline on to `until`.
    void runUntil(double until) { timers.advance(std::max(0.0, until - now())); }

    std::vector<double> readsBetween(double from, double to) const {
        std::vector<double> found;
        std::copy_if(readAt.begin(), readAt.end(), std::back_inserter(found),
                     [&](double at) { return at >= from && at <= to; });
        return found;
    }

    testing::FakePressureKernel kernel;
    testing::FakeScheduler timers;
    double readDuration = 0; // seconds each reading takes
    double lag = 0;
    std::vector<Change> changes;
    std::vector<double> readAt;
};

} // namespace tolvenmark
