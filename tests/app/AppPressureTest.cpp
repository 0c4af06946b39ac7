// The application's memory pressure as it ships: its own monitor and reader on the kernel's files, which follow a
// timeline of stall, with the trigger firing at the averaging whose window held a stall's start or, as the kernel
// fired it for most bursts, one averaging later.
#include "app/AppHarness.h"
#include "health/HealthMonitor.h"
#include "health/PressureOnKernelFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvenmark {
namespace {

class AppPressureTest : public testing::AppTest, public ::testing::WithParamInterface<int> {
protected:
    AppDelegate& launchOnTheKernelFiles() {
        files.kernel.lateAveragings = GetParam();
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

INSTANTIATE_TEST_SUITE_P(TriggerLateBy, AppPressureTest, ::testing::Values(0, 1),
                         [](const auto& info) { return std::to_string(info.param) + "Averagings"; });

} // namespace
} // namespace tolvenmark
