// The application's memory pressure as it ships: its own monitor and reader on the kernel's files, which follow a
// timeline of stall, with the period timer on time or late at every reading.
#include "app/AppHarness.h"
#include "health/HealthMonitor.h"
#include "health/PressureOnKernelFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvenmark {
namespace {

class AppPressureTest : public testing::AppTest, public ::testing::WithParamInterface<bool> {
protected:
    AppDelegate& launchOnTheKernelFiles() {
        if (GetParam()) {
            files.timerLate = {0.005, 0.04, 0.02, 0.03};
        }
        AppPlatform p = platform();
        p.health.memoryPressure = files.dependencies();
        delegate = std::make_unique<AppDelegate>(std::move(p));
        delegate->applicationDidFinishLaunching();
        return *delegate;
    }

    PressureOnKernelFiles files;
};

// One short burst, as a real one of 1.86 s stalled half the machine 0.9 s after the kernel averaged, 20 s after
// a blip, leaves health green and starts no pressure episode; a burst of 6 s at half the machine turns it red
// within 8 s.
TEST_P(AppPressureTest, AShortBurstLeavesHealthGreenAndASustainedOneTurnsItRed) {
    files.kernel.wholeMachineStall(81.2, 0.03);
    files.kernel.stall(101.2, 103.06, 0.56, 0.54);
    files.kernel.stall(160.5, 166.5, 0.6, 0.55);
    HealthMonitor& monitor = launchOnTheKernelFiles().healthMonitor();
    ASSERT_TRUE(monitor.snapshot().has_value());
    std::vector<HealthLevel> levels;
    QObject::connect(&monitor, &HealthMonitor::levelChanged, &monitor, [&] { levels.push_back(monitor.level()); });

    files.runUntil(150);
    EXPECT_EQ(monitor.level(), HealthLevel::green);
    EXPECT_TRUE(levels.empty());

    files.runUntil(168.5);
    EXPECT_EQ(monitor.snapshot()->memoryPressure, MemoryPressure::critical);
    EXPECT_EQ(monitor.level(), HealthLevel::red);
    EXPECT_TRUE(monitor.pressureHistory().criticalSince.has_value());
}

INSTANTIATE_TEST_SUITE_P(PeriodTimer, AppPressureTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Late" : "OnTime"); });

} // namespace
} // namespace tolvenmark
