/*
 * Tests the motion kit: spring curves in three damping regimes, the named easing curves and the
 * reduced-motion duration, a MotionValue that retargets from where it is, and the armed, running
 * and spent phases of a OnceAnimation. No event loop runs here. Each test moves time by setting an
 * animation's current time directly, which keeps every check deterministic. On a 1-second timing,
 * setCurrentTime(250) lands a quarter of the way through.
 */
#include "panel/kit/Motion.h"

#include "panel/kit/MotionValue.h"
#include "panel/kit/OnceAnimation.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

struct SpringCase {
    const char* name;
    Spring spring;
    // Whether the curve must rise above 1.0 before it settles.
    bool overshoots;
    friend void PrintTo(const SpringCase& row, std::ostream* out) { *out << row.name; }
};

class SpringRegimes : public ::testing::TestWithParam<SpringCase> {};

TEST_P(SpringRegimes, StartsAtRestAndSettlesOnTheTarget) {
    const Spring spring = GetParam().spring;
    // Times at or before the start both read exactly 0, so a negative time is clamped rather than
    // extrapolated.
    EXPECT_DOUBLE_EQ(springValue(spring, 0), 0.0);
    EXPECT_DOUBLE_EQ(springValue(spring, -1), 0.0);
    // At rest at the start: a tiny step moves it far less than a linear ramp would.
    EXPECT_LT(springValue(spring, 0.001), 0.001);
    // The settling time must fall strictly inside (0, 10). That separates a real settle from the
    // 10-second cap reached by an undamped spring.
    const double settled = settlingDuration(spring);
    EXPECT_GT(settled, 0.0);
    EXPECT_LT(settled, 10.0);
    EXPECT_NEAR(springValue(spring, settled), 1.0, 0.001);
    EXPECT_NEAR(springValue(spring, settled * 2), 1.0, 0.001);
    double highest = 0;
    // The curve is sampled every 0.005 up to the settling time. The overshoot bound of 1.0005 sits
    // above the 0.001 settle tolerance, so numerical noise near 1 does not count as overshoot.
    for (double t = 0; t < settled; t += 0.005) {
        highest = std::max(highest, springValue(spring, t));
    }
    EXPECT_EQ(highest > 1.0005, GetParam().overshoots);
    // A spring Motion reports complete progress once its settling time is reached, even though the
    // raw curve is only within 0.001 of 1.
    EXPECT_DOUBLE_EQ(progressAt(Motion(spring), settled), 1.0);
}

// Only the second Spring field differs: 0.8, 1.0 and 1.6 are below, at and above 1, and they match
// the names Underdamped, Critical and Overdamped.
INSTANTIATE_TEST_SUITE_P(Motion, SpringRegimes,
                         ::testing::Values(SpringCase{"Underdamped", {0.4, 0.8}, true},
                                           SpringCase{"Critical", {0.4, 1.0}, false},
                                           SpringCase{"Overdamped", {0.4, 1.6}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Motion, AnUndampedSpringNeverSettlesAndIsCapped) {
    // With the second field at 0 the spring never settles, so settlingDuration returns its cap of
    // 10.
    EXPECT_DOUBLE_EQ(settlingDuration({0.5, 0.0}), 10.0);
}

TEST(Motion, AStifferSpringSettlesSooner) {
    // With the second field fixed, a smaller first field gives a shorter settling time.
    EXPECT_LT(settlingDuration({0.2, 1.0}), settlingDuration({0.6, 1.0}));
}

TEST(Motion, CurvesRunFromZeroToOneAndEaseAsNamed) {
    for (const Curve curve : {Curve::linear, Curve::easeIn, Curve::easeOut, Curve::easeInOut}) {
        const QEasingCurve easing = easingCurve(curve);
        EXPECT_NEAR(easing.valueForProgress(0), 0.0, 1e-6);
        EXPECT_NEAR(easing.valueForProgress(1), 1.0, 1e-6);
    }
    EXPECT_GT(easingCurve(Curve::easeOut).valueForProgress(0.25), 0.25);
    EXPECT_LT(easingCurve(Curve::easeIn).valueForProgress(0.25), 0.25);
    EXPECT_NEAR(easingCurve(Curve::easeInOut).valueForProgress(0.5), 0.5, 0.01);
    EXPECT_DOUBLE_EQ(duration(reducedMotion), 0.2);
    // A zero-length timing already reads full progress at time 0.
    EXPECT_DOUBLE_EQ(progressAt(Timing{Curve::linear, 0}, 0), 1.0);
}

TEST(MotionValue, MovesWithItsMotionAndJumpsWhenToldTo) {
    MotionValue value(0.0);
    value.animateTo(10.0, Timing{Curve::linear, 1.0});
    value.animation().setCurrentTime(250);
    // 250 of 1000 ms on a linear 0 to 10 ramp gives 2.5.
    EXPECT_NEAR(value.value(), 2.5, 1e-9);
    // A new target starts from where it is.
    value.animateTo(0.0, Timing{Curve::linear, 0.5});
    value.animation().setCurrentTime(250);
    EXPECT_NEAR(value.value(), 1.25, 1e-9);
    value.jumpTo(4.0);
    EXPECT_FALSE(value.isRunning());
    EXPECT_DOUBLE_EQ(value.value(), 4.0);
}

TEST(OnceAnimation, RunsOncePerShowingAndStopsForGoodWhenItsConditionsFail) {
    // The duration is 7.2 s. The animation clock runs in milliseconds while elapsed() reports
    // seconds, so 1200 ms reads as 1.2.
    OnceAnimation once(7.2);
    EXPECT_EQ(once.phase(), OnceAnimation::Phase::armed);
    // False conditions before any run leave the animation armed rather than spent.
    once.setConditions(false);
    EXPECT_EQ(once.phase(), OnceAnimation::Phase::armed);
    once.setConditions(true);
    EXPECT_TRUE(once.isRunning());
    once.animation().setCurrentTime(1200);
    EXPECT_DOUBLE_EQ(once.elapsed(), 1.2);

    once.setConditions(false);
    // A failure while running spends the animation. Conditions that come back true later do not
    // restart it; only rearm() does.
    EXPECT_EQ(once.phase(), OnceAnimation::Phase::spent);
    once.setConditions(true);
    EXPECT_EQ(once.phase(), OnceAnimation::Phase::spent);

    once.rearm();
    once.setConditions(true);
    EXPECT_TRUE(once.isRunning());
    // Reaching the end of its 7.2 s also spends it.
    once.animation().setCurrentTime(7200);
    EXPECT_EQ(once.phase(), OnceAnimation::Phase::spent);
}

} // namespace
} // namespace tolvenmark
