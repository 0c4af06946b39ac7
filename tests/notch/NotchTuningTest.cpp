/*
 * Checks NotchTuning on its own: the default of each tunable value, that each setter signals only
 * on a real change, how a bounce turns into a spring's damping fraction, and that the effective
 * snapshot, reason and level read from a monitor give way to a readings override when one is set.
 * Most tests need only a bare tuning; the last adds an inert monitor that never produces readings.
 */
#include "notch/NotchTuning.h"

#include "NotchTesting.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tolvenmark {
namespace {

// Actual and expected values are paired and checked in one loop, so a failure is found by the
// index streamed with it, counted in the order the pairs are listed.
TEST(NotchTuning, DefaultsOfEveryValue) {
    const NotchTuning tuning;
    EXPECT_FALSE(tuning.readingsOverride());
    const std::vector<std::pair<double, double>> values{
        {tuning.lipWidth(), 44},         {tuning.lipThickness(), 2.5},      {tuning.calmLipOpacity(), 0.55},
        {tuning.alertLipOpacity(), 0.9}, {tuning.colorFadeDuration(), 0.6}, {tuning.expandDelay(), 0.15},
        {tuning.collapseGrace(), 0.3},   {tuning.openDuration(), 0.4},      {tuning.openBounce(), 0.2},
        {tuning.closeDuration(), 0.3},   {tuning.closeBounce(), 0},         {tuning.glowStrength(), 0.35},
        {tuning.reminderDuration(), 10}, {tuning.reminderAfterHover(), 4},  {tuning.dropDuration(), 0.4},
        {tuning.dropBounce(), 0.2},      {tuning.shrinkDuration(), 0.3},    {tuning.shrinkBounce(), 0},
        {tuning.helloDuration(), 5}};
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].first, values[i].second) << "value " << i;
    }
}

TEST(NotchTuning, NotifiesOnlyOnAChangeAndAlwaysForNaN) {
    NotchTuning tuning;
    QSignalSpy spy(&tuning, &NotchTuning::lipWidthChanged);
    tuning.setLipWidth(44);
    EXPECT_EQ(spy.count(), 0);
    tuning.setLipWidth(50);
    EXPECT_EQ(spy.count(), 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN compares unequal to itself, so each of these two calls counts as a change: the spy goes
    // from 1 to 3.
    tuning.setLipWidth(nan);
    tuning.setLipWidth(nan);
    EXPECT_EQ(spy.count(), 3);

    // A setter signals only its own value: changing the hello duration leaves the lip width spy at
    // 3.
    QSignalSpy other(&tuning, &NotchTuning::helloDurationChanged);
    tuning.setHelloDuration(6);
    EXPECT_EQ(other.count(), 1);
    EXPECT_EQ(spy.count(), 3);

    QSignalSpy readings(&tuning, &NotchTuning::readingsOverrideChanged);
    // Two equal empty snapshots give one signal and clearing to nullopt gives the second, so the
    // count is 2.
    tuning.setReadingsOverride(HealthSnapshot{});
    tuning.setReadingsOverride(HealthSnapshot{});
    tuning.setReadingsOverride(std::nullopt);
    EXPECT_EQ(readings.count(), 2);
}

TEST(NotchTuning, BounceBecomesDamping) {
    // These values fit 1 − bounce for a bounce of zero or more, floored at zero (3 gives 0), and 1
    // / (1 + bounce) below zero (−0.5 gives 2, and −1 divides by zero, giving infinity).
    EXPECT_DOUBLE_EQ(NotchTuning::dampingFraction(0), 1.0);
    EXPECT_DOUBLE_EQ(NotchTuning::dampingFraction(0.2), 0.8);
    EXPECT_DOUBLE_EQ(NotchTuning::dampingFraction(-0.5), 2.0);
    EXPECT_DOUBLE_EQ(NotchTuning::dampingFraction(3), 0.0);
    EXPECT_TRUE(std::isinf(NotchTuning::dampingFraction(-1)));

    NotchTuning tuning;
    // Each animation pairs its duration with the damping of its bounce: open is 0.4 with bounce
    // 0.2, so {0.4, 0.8}; close has bounce 0, so damping 1.
    EXPECT_EQ(tuning.openAnimation(), (Spring{0.4, 0.8}));
    EXPECT_EQ(tuning.closeAnimation(), (Spring{0.3, 1.0}));
    EXPECT_EQ(tuning.dropAnimation(), (Spring{0.4, 0.8}));
    EXPECT_EQ(tuning.shrinkAnimation(), (Spring{0.3, 1.0}));
    tuning.setOpenBounce(-0.5);
    EXPECT_EQ(tuning.openAnimation(), (Spring{0.4, 2.0}));
}

TEST(NotchTuning, EffectiveReadingsPreferTheOverride) {
    testing::InertMonitor monitor;
    const HealthMonitor& health = *monitor;
    NotchTuning tuning;
    // The inert monitor never reads anything, so without an override there is no snapshot and no
    // reason, and the level falls back to green.
    EXPECT_FALSE(tuning.snapshot(health));
    EXPECT_FALSE(tuning.reason(health));
    EXPECT_EQ(tuning.level(health), HealthLevel::green);

    HealthSnapshot critical;
    critical.memoryPressure = MemoryPressure::critical;
    // Critical memory pressure alone in the override is enough for a reason and a red level.
    tuning.setReadingsOverride(critical);
    EXPECT_EQ(tuning.snapshot(health), critical);
    EXPECT_TRUE(tuning.reason(health));
    EXPECT_EQ(tuning.level(health), HealthLevel::red);
}

} // namespace
} // namespace tolvenmark
