#include "health/MemoryPressureMonitor.h"
#include "platform/kernel/KernelRelease.h"
#include "platform/kernel/PressureTrigger.h"

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tolvenmark {
namespace {

// The real kernel, through the real reader and trigger: a level comes back, and once started the monitor
// reads once per period.
TEST(MemoryPressureOnThisMachine, ReadsARealLevelAndWatchesIt) {
    MemoryPressureMonitor monitor;
    const auto level = monitor.readNow();
    ASSERT_TRUE(level.has_value());
    EXPECT_TRUE(*level == MemoryPressure::normal || *level == MemoryPressure::warning ||
                *level == MemoryPressure::critical);

    monitor.start();
    EXPECT_TRUE(monitor.isStarted());
    EXPECT_TRUE(monitor.isRechecking());
}

bool kernelHasPsi() {
    const auto probe = readSmallFile("/proc/pressure/memory");
    return probe || (probe.error().kind != ReadError::Kind::absent && probe.error().error != EOPNOTSUPP);
}

// Since 6.5 ordinary users may set triggers; before, only privileged ones.
bool maySetTriggers() {
    int major = 0;
    int minor = 0;
    const auto release = kernelRelease();
    const bool parsed = release && std::sscanf(release->c_str(), "%d.%d", &major, &minor) == 2;
    return ::geteuid() == 0 || (parsed && (major > 6 || (major == 6 && minor >= 5)));
}

// The monitor with the real trigger opener: where this kernel lets the process set triggers it holds a real
// one, and a firing of that trigger adds no reading to the period's that is due anyway.
TEST(MemoryPressureOnThisMachine, TheRealTriggerIsHeldBesideThePeriodsReadings) {
    if (!kernelHasPsi()) {
        GTEST_SKIP() << "this kernel has no pressure stall information";
    }
    MemoryPressureReader kernel;
    int reads = 0;
    MemoryPressureMonitor::Dependencies dependencies;
    dependencies.reader = MemoryPressureReader(
        [&](std::int32_t previous) -> std::expected<MemoryPressureReader::Answer, KernelPressureError> {
            ++reads;
            const auto reading = kernel.read(memoryPressureFromRaw(previous).value_or(MemoryPressure::normal));
            if (!reading) {
                return std::unexpected(std::get<KernelPressureError>(reading.error().value));
            }
            return MemoryPressureReader::Answer{rawValue(*reading)};
        });
    MemoryPressureMonitor monitor(std::move(dependencies));
    monitor.start();

    if (!maySetTriggers()) {
        EXPECT_FALSE(monitor.hasTrigger());
        EXPECT_TRUE(monitor.isRechecking());
        return;
    }
    ASSERT_TRUE(monitor.hasTrigger());
    auto* trigger = qobject_cast<PressureTrigger*>(monitor.source());
    ASSERT_NE(trigger, nullptr);
    const int before = reads;
    Q_EMIT trigger->fired();
    EXPECT_EQ(reads, before);
    EXPECT_TRUE(monitor.isRechecking());
}

} // namespace
} // namespace tolvenmark
