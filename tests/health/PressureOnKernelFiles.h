#pragma once

#include "fakes/FakePressureKernel.h"
#include "fakes/FakeScheduler.h"
#include "fakes/FileReadWatch.h"
#include "health/MemoryPressureMonitor.h"

#include <algorithm>
#include <cstddef>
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
        // A held reading's clock moves on once it has read the memory counters.
        MemoryPressureReader files(FileSystemRoot(kernel.root()),
                                   [this] { return now() + (memInfoRead.wasRead() ? holding : 0); });
        MemoryPressureReader reader(
            [this,
             files](std::int32_t previous) mutable -> std::expected<MemoryPressureReader::Answer, KernelPressureError> {
                readAt.push_back(now());
                holding = kernel.stallBeginsWithin(now(), now() + holdAsStallBegins) ? holdAsStallBegins : 0;
                kernel.writeAt(now() + holding);
                memInfoRead.forget();
                const auto reading = files.read(memoryPressureFromRaw(previous).value_or(MemoryPressure::normal));
                lag += holding + readDuration;
                holding = 0;
                if (!reading) {
                    return std::unexpected(std::get<KernelPressureError>(reading.error().value));
                }
                return MemoryPressureReader::Answer{rawValue(*reading), files.takenAt()};
            });
        TaskScheduling scheduling = timers.scheduling();
        scheduling.after = [this, after = scheduling.after](double seconds, Task task) {
            const double late = timerLate.empty() ? 0 : timerLate[timersSet++ % timerLate.size()];
            return after(seconds + late, std::move(task));
        };
        return {std::move(reader), std::move(scheduling), [this] { return now(); }};
    }

    std::unique_ptr<MemoryPressureMonitor> make() {
        auto monitor = std::make_unique<MemoryPressureMonitor>(dependencies());
        monitor->setOnChange([this](MemoryPressure p) { changes.push_back({now(), p}); });
        return monitor;
    }

    // An owner's reading, as the health monitor takes one at its polls.
    static void poll(MemoryPressureMonitor& monitor) {
        if (const auto level = monitor.readNow()) {
            monitor.update(*level, MemoryPressureMonitor::viaQuery);
        }
    }

    double now() const { return timers.elapsed() + lag; }

    // Runs the timeline on to `until`.
    void runUntil(double until) { timers.advance(std::max(0.0, until - now())); }

    // When the next timer's reading begins.
    double nextTimerAt() const { return now() + timers.nextDue().value_or(0); }

    std::vector<double> readsBetween(double from, double to) const {
        std::vector<double> found;
        std::copy_if(readAt.begin(), readAt.end(), std::back_inserter(found),
                     [&](double at) { return at >= from && at <= to; });
        return found;
    }

    testing::FakePressureKernel kernel;
    testing::FakeScheduler timers;
    double readDuration = 0; // seconds each reading takes after it read the kernel's files
    // A reading less than this before a stall begins is held this long while it reads the memory counters,
    // before the stall totals.
    double holdAsStallBegins = 0;
    std::vector<double> timerLate; // seconds by which the timers fire late, in turn
    double lag = 0;
    std::vector<Change> changes;
    std::vector<double> readAt;

private:
    testing::FileReadWatch memInfoRead{kernel.root() + "/proc", "meminfo"};
    std::size_t timersSet = 0;
    double holding = 0;
};

} // namespace tolvenmark
