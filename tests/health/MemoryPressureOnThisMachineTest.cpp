#include "health/MemoryPressureMonitor.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// The real kernel, through the real reader: a level comes back, and once started the monitor reads once per
// period.
TEST(MemoryPressureOnThisMachine, ReadsARealLevelAndWatchesIt) {
    MemoryPressureMonitor monitor;
    const auto level = monitor.readNow();
    ASSERT_TRUE(level.has_value());
    EXPECT_TRUE(*level == MemoryPressure::normal || *level == MemoryPressure::warning ||
                *level == MemoryPressure::critical);

    monitor.start();
    EXPECT_TRUE(monitor.isStarted());
    EXPECT_TRUE(monitor.hasSource());
}

} // namespace
} // namespace tolvenmark
