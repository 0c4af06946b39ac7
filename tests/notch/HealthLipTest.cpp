/*
 * Tests the thin health line of the notch. It covers how lipOpacity picks an opacity, the shape of
 * lipPulseScale over time, and how a HealthLip widget starts its single pulse, sizes itself and
 * fades between level colours. The widget takes reduce-motion from the shared Surface and timings
 * from NotchTuning. The tests set the current time of its pulse and colour-fade animations by hand
 * to jump to a given moment.
 */
#include "notch/HealthLip.h"

#include "notch/NotchTuning.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Surface.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// One row: the level, the three flags that can force full strength, and the opacity expected when
// lipOpacity gets 0.55 and 0.9 as its last two arguments.
struct OpacityCase {
    const char* name;
    HealthLevel level;
    bool fullStrength;
    bool contrast;
    bool reducesTransparency;
    double opacity;
};

class LipOpacity : public ::testing::TestWithParam<OpacityCase> {};

TEST_P(LipOpacity, FollowsLevelAndStrength) {
    const OpacityCase& row = GetParam();
    // Green rests at the first of those values (0.55) and yellow and red at the second (0.9). Any
    // one of full strength, increased contrast or reduced transparency lifts the line to 1.0.
    EXPECT_DOUBLE_EQ(lipOpacity(row.level, row.fullStrength, row.contrast, row.reducesTransparency, 0.55, 0.9),
                     row.opacity);
}

// The lambda names each instance after its row, so a failure carries the row's name rather than an
// index.
INSTANTIATE_TEST_SUITE_P(
    Levels, LipOpacity,
    ::testing::Values(OpacityCase{"GreenAtRest", HealthLevel::green, false, false, false, 0.55},
                      OpacityCase{"YellowAtRest", HealthLevel::yellow, false, false, false, 0.9},
                      OpacityCase{"RedAtRest", HealthLevel::red, false, false, false, 0.9},
                      OpacityCase{"GreenFullStrength", HealthLevel::green, true, false, false, 1.0},
                      OpacityCase{"YellowIncreasedContrast", HealthLevel::yellow, false, true, false, 1.0},
                      OpacityCase{"RedReducedTransparency", HealthLevel::red, false, false, true, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Times are in seconds. The beats start 1.4 s apart, peaking at 0.65, 2.05 and 3.45, and each is
// back at rest 0.7 s after its peak (1.35, 2.75, 4.15).
TEST(LipPulse, HoldsStretchesAndSettlesThreeTimes) {
    EXPECT_DOUBLE_EQ(lipPulseScale(0), 1.0);
    EXPECT_DOUBLE_EQ(lipPulseScale(0.2), 1.0); // the first hold
    // The peaks: each stretch ends 0.65 s into its beat, a spring of response 0.5 s nearly at 1.5.
    for (const double peak : {0.65, 2.05, 3.45}) {
        EXPECT_NEAR(lipPulseScale(peak), 1.5, 0.01) << peak;
    }
    // Each settle ends back at 1 with no velocity, and the holds stay there.
    for (const double rest : {1.35, 1.5, 2.75, 2.9}) {
        EXPECT_NEAR(lipPulseScale(rest), 1.0, 1e-6) << rest;
    }
    EXPECT_NEAR(lipPulseScale(4.15), 1.0, 1e-6);
    // Past the end of the pulse the scale stays at 1.
    EXPECT_DOUBLE_EQ(lipPulseScale(10), 1.0);
    // Sampled every 10 ms over the whole pulse, the spring may rise no higher than 1.51 and fall
    // no lower than 1.
    for (double t = 0; t < lipPulseSeconds; t += 0.01) {
        EXPECT_LE(lipPulseScale(t), 1.51) << t;
        EXPECT_GE(lipPulseScale(t), 1.0 - 1e-9) << t;
    }
}

class HealthLipTest : public ::testing::Test {
protected:
    // Shared by every lip in a test, so setReducesMotion on it reaches the lip built after the
    // call.
    Surface surface;
    NotchTuning tuning;
};

TEST_F(HealthLipTest, PulsesOnceWhileShownUnlessMotionIsReduced) {
    HealthLip lip(surface, tuning, HealthLevel::green, std::nullopt, true, true);
    lip.resize(100, 10);
    lip.show();
    EXPECT_TRUE(lip.pulse().isRunning());
    // 650 ms into the animation is the first peak, 0.65 s in lipPulseScale.
    lip.pulse().animation().setCurrentTime(650);
    EXPECT_NEAR(lip.pulseScale(), 1.5, 0.01);
    // The spotlight goes off mid-pulse: the line is back at its width.
    lip.setPulsing(false);
    // Turning pulsing off drops the scale to 1 at once, with no settle.
    EXPECT_DOUBLE_EQ(lip.pulseScale(), 1.0);

    surface.setReducesMotion(true);
    HealthLip calm(surface, tuning, HealthLevel::green, std::nullopt, true, true);
    calm.show();
    // With motion reduced, show() does not start the pulse at all.
    EXPECT_FALSE(calm.pulse().isRunning());
}

TEST_F(HealthLipTest, PulsesOncePerLineNotAgainWhenItsWindowIsHiddenAndShown) {
    QWidget window;
    // Parented to window, which deletes it. Showing the window shows the lip and starts its pulse.
    auto* lip = new HealthLip(surface, tuning, HealthLevel::green, std::nullopt, true, true, &window);
    lip->resize(100, 10);
    window.show();
    ASSERT_TRUE(lip->pulse().isRunning());
    // Jumping to the pulse's full length in milliseconds ends it and leaves the phase spent.
    lip->pulse().animation().setCurrentTime(static_cast<int>(lipPulseSeconds * 1000));
    EXPECT_EQ(lip->pulse().phase(), OnceAnimation::Phase::spent);
    // The pill folds (its window goes out and in) or hides under a full-screen app, with the spotlight on.
    window.hide();
    window.show();
    EXPECT_FALSE(lip->pulse().isRunning());

    // Cut short by hiding, it does not start over either.
    auto* other = new HealthLip(surface, tuning, HealthLevel::green, std::nullopt, true, true, &window);
    // The window is already visible, so this lip is shown directly. Hiding the window then cuts
    // its pulse short.
    other->show();
    ASSERT_TRUE(other->pulse().isRunning());
    window.hide();
    window.show();
    EXPECT_FALSE(other->pulse().isRunning());
}

TEST_F(HealthLipTest, SizeAndColour) {
    HealthLip lip(surface, tuning, HealthLevel::green);
    // The default line is 44 by 2.5, in green at the resting opacity 0.55.
    EXPECT_EQ(lip.lineSize(), QSizeF(44, 2.5));
    EXPECT_EQ(lip.shownColor(), withOpacity(levelGreen(), 0.55));
    lip.setLineWidth(10);
    // setLineWidth changes the width only; the height stays 2.5.
    EXPECT_EQ(lip.lineSize(), QSizeF(10, 2.5));
    lip.setAlwaysFullStrength(true); // hidden: at once
    EXPECT_EQ(lip.shownColor(), levelGreen());
}

TEST_F(HealthLipTest, ColourFadesOverTheTuningsTimeOrAtOnceUnderReduceMotion) {
    HealthLip lip(surface, tuning, HealthLevel::green);
    lip.show();
    lip.setLevel(HealthLevel::red);
    ASSERT_TRUE(lip.colorFade().isRunning());
    // The fade takes the tuning's colour-fade time, 600 ms here. Its end shows red at the alert
    // opacity 0.9.
    EXPECT_EQ(lip.colorFade().animation().duration(), 600);
    lip.colorFade().animation().setCurrentTime(600);
    EXPECT_EQ(lip.shownColor(), withOpacity(levelRed(), 0.9));

    surface.setReducesMotion(true);
    lip.setLevel(HealthLevel::green);
    EXPECT_FALSE(lip.colorFade().isRunning());
    // Under reduced motion, setLevel shows the new colour at once with no fade running.
    EXPECT_EQ(lip.shownColor(), withOpacity(levelGreen(), 0.55));
}

} // namespace
} // namespace tolvenmark
