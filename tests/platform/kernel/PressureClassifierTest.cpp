#include "platform/kernel/PressureClassifier.h"

#include <gtest/gtest.h>
#include <vector>

namespace tolvenmark {
namespace {

// Sizes in KiB of a machine with 100000 KiB of RAM, so that whole percents are whole KiB.
struct Memory {
    std::uint64_t availableKiB = 50000;
    std::uint64_t swapTotalKiB = 0;
    std::uint64_t swapFreeKiB = 0;
    std::uint64_t totalKiB = 100000;
};

struct ClassifyCase {
    const char* name;
    PressureLevel previous;
    std::optional<double> some; // none: no PSI at all
    std::optional<double> full; // none: no "full" line
    Memory memory;
    PressureLevel expected;
};

PressureSample sampleFor(const ClassifyCase& c) {
    PressureSample sample;
    if (c.some) {
        PressureStall stall{StallAverages{*c.some, 0, 0, 0}, std::nullopt};
        if (c.full) {
            stall.full = StallAverages{*c.full, 0, 0, 0};
        }
        sample.stall = stall;
    }
    sample.memory = MemInfo{c.memory.totalKiB * 1024, c.memory.availableKiB * 1024, c.memory.swapTotalKiB * 1024,
                            c.memory.swapFreeKiB * 1024};
    return sample;
}

void PrintTo(const ClassifyCase& c, std::ostream* out) {
    *out << c.name;
}

class ClassifyPressure : public ::testing::TestWithParam<ClassifyCase> {};

// The limits alone: the update before was over every limit, so only this sample decides.
TEST_P(ClassifyPressure, EntersAndLeavesAtItsOwnLimits) {
    const ClassifyCase& c = GetParam();
    const PressureCourse previous{c.previous, PressureLevel::critical, std::nullopt};
    const PressureLevel level = classifyPressure(sampleFor(c), previous).level;
    EXPECT_EQ(level, c.expected) << "got " << name(level);
}

using L = PressureLevel;

INSTANTIATE_TEST_SUITE_P(
    Stall, ClassifyPressure,
    ::testing::Values(ClassifyCase{"Quiet", L::normal, 0.0, 0.0, {}, L::normal},
                      ClassifyCase{"SomeBelowWarning", L::normal, 4.99, 0.0, {}, L::normal},
                      ClassifyCase{"SomeEntersWarning", L::normal, 5.0, 0.0, {}, L::warning},
                      ClassifyCase{"NormalIgnoresTheStayLimit", L::normal, 3.0, 0.0, {}, L::normal},
                      ClassifyCase{"WarningStaysAtTwo", L::warning, 2.0, 0.0, {}, L::warning},
                      ClassifyCase{"WarningLeavesBelowTwo", L::warning, 1.99, 0.0, {}, L::normal},
                      ClassifyCase{"FullBelowCritical", L::normal, 9.99, 9.99, {}, L::warning},
                      ClassifyCase{"FullEntersCritical", L::normal, 10.0, 10.0, {}, L::critical},
                      ClassifyCase{"WarningNeedsFullForCritical", L::warning, 60.0, 7.0, {}, L::warning},
                      ClassifyCase{"CriticalStaysAtFive", L::critical, 5.0, 5.0, {}, L::critical},
                      ClassifyCase{"CriticalLeavesToWarning", L::critical, 4.99, 4.99, {}, L::warning},
                      ClassifyCase{"CriticalLeavesToNormal", L::critical, 1.0, 0.5, {}, L::normal},
                      ClassifyCase{"NoFullLineNeverCriticalByStall", L::normal, 50.0, std::nullopt, {}, L::warning}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Memory, ClassifyPressure,
    ::testing::Values(
        ClassifyCase{"AvailableAtFivePercent", L::normal, 0.0, 0.0, {5000}, L::normal},
        ClassifyCase{"AvailableBelowFivePercent", L::normal, 0.0, 0.0, {4999}, L::warning},
        ClassifyCase{"WarningStaysBelowEightPercent", L::warning, 0.0, 0.0, {7999}, L::warning},
        ClassifyCase{"WarningLeavesAtEightPercent", L::warning, 0.0, 0.0, {8000}, L::normal},
        ClassifyCase{"ScarceWithoutSwap", L::normal, 0.0, 0.0, {1999}, L::critical},
        ClassifyCase{"TwoPercentWithoutSwap", L::normal, 0.0, 0.0, {2000}, L::warning},
        ClassifyCase{"ScarceWithSwapLeft", L::normal, 0.0, 0.0, {1999, 100000, 5000}, L::warning},
        ClassifyCase{"ScarceWithSwapExhausted", L::normal, 0.0, 0.0, {1999, 100000, 4999}, L::critical},
        ClassifyCase{"CriticalStaysBelowThreePercent", L::critical, 0.0, 0.0, {2999, 100000, 9999}, L::critical},
        ClassifyCase{"CriticalLeavesAtThreePercent", L::critical, 0.0, 0.0, {3000}, L::warning},
        ClassifyCase{"CriticalLeavesWhenSwapFrees", L::critical, 0.0, 0.0, {2999, 100000, 10000}, L::warning},
        // 5 % of 1234567 KiB is 61728.35 KiB: the share is compared exactly, not in whole KiB.
        ClassifyCase{"UnevenTotalJustBelow", L::normal, 0.0, 0.0, {61728, 0, 0, 1234567}, L::warning},
        ClassifyCase{"UnevenTotalJustAbove", L::normal, 0.0, 0.0, {61729, 0, 0, 1234567}, L::normal},
        ClassifyCase{"WithoutStallMemoryDecides", L::normal, std::nullopt, std::nullopt, {4999}, L::warning},
        ClassifyCase{"WithoutStallPlenty", L::warning, std::nullopt, std::nullopt, {8000}, L::normal},
        ClassifyCase{"WithoutStallCritical", L::normal, std::nullopt, std::nullopt, {1999}, L::critical}),
    [](const auto& info) { return std::string(info.param.name); });

// One kernel update in a sequence: avg10 of "some" and "full" and the level expected after it.
struct Update {
    double some;
    double full;
    PressureLevel expected;
    bool sameAsBefore = false; // a second reading of the update before, not a new one
};

struct SequenceCase {
    const char* name;
    PressureLevel start;
    std::vector<Update> updates;
};

void PrintTo(const SequenceCase& c, std::ostream* out) {
    *out << c.name;
}

class PressureSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(PressureSequence, EntersOnlyAfterTwoUpdatesInARow) {
    const SequenceCase& c = GetParam();
    PressureCourse course{c.start, c.start, std::nullopt};
    double avg60 = 0;
    for (std::size_t i = 0; i < c.updates.size(); ++i) {
        const Update& u = c.updates[i];
        avg60 += u.sameAsBefore ? 0.0 : 1.0; // the kernel's other averages move at every update
        PressureSample sample;
        sample.stall = PressureStall{StallAverages{u.some, avg60, 0, i}, StallAverages{u.full, avg60, 0, i}};
        sample.memory = MemInfo{100 << 20, 50 << 20, 0, 0};
        course = classifyPressure(sample, course);
        EXPECT_EQ(course.level, u.expected) << "after update " << i << " got " << name(course.level);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, PressureSequence,
    ::testing::Values(
        // About 1.1 s of the whole machine stalled: full avg10 reaches 10 % for one update and decays.
        SequenceCase{"OneStallOfTheWholeMachine",
                     L::normal,
                     {{10.0, 10.0, L::normal}, {8.19, 8.19, L::warning}, {6.7, 6.7, L::warning}}},
        SequenceCase{"TwoUpdatesOverCritical", L::normal, {{12.0, 10.5, L::normal}, {14.0, 11.0, L::critical}}},
        SequenceCase{"SlowRise",
                     L::normal,
                     {{3.0, 0.0, L::normal},
                      {4.9, 1.0, L::normal},
                      {5.2, 2.0, L::normal},
                      {6.0, 4.0, L::warning},
                      {15.0, 10.5, L::warning},
                      {18.0, 12.0, L::critical}}},
        SequenceCase{"OverButNotInARow",
                     L::normal,
                     {{6.0, 0.0, L::normal}, {4.9, 0.0, L::normal}, {6.0, 0.0, L::normal}, {6.2, 0.0, L::warning}}},
        SequenceCase{"TheSameUpdateReadTwiceIsOne",
                     L::normal,
                     {{6.0, 0.0, L::normal}, {6.0, 0.0, L::normal, true}, {6.1, 0.0, L::warning}}},
        SequenceCase{"OneCriticalUpdateWhileWarning",
                     L::warning,
                     {{20.0, 12.0, L::warning}, {9.0, 4.0, L::warning}, {8.0, 3.0, L::warning}}},
        SequenceCase{"FallThroughTheStayLimits",
                     L::critical,
                     {{9.0, 6.0, L::critical},
                      {6.0, 5.0, L::critical},
                      {5.5, 4.9, L::warning},
                      {2.0, 1.0, L::warning},
                      {1.99, 0.5, L::normal}}},
        SequenceCase{"BackUpAfterAFallNeedsTwoUpdatesAgain",
                     L::critical,
                     {{4.9, 4.0, L::warning}, {12.0, 11.0, L::warning}, {12.5, 11.5, L::critical}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without stall data there are no kernel updates to tell apart: each reading counts as one.
TEST(PressureSequenceWithoutStall, EachReadingIsAnUpdate) {
    PressureSample scarce;
    scarce.memory = MemInfo{100000 << 10, 4999 << 10, 0, 0};
    PressureCourse course;
    course = classifyPressure(scarce, course);
    EXPECT_EQ(course.level, L::normal);
    EXPECT_TRUE(course.risePending());
    course = classifyPressure(scarce, course);
    EXPECT_EQ(course.level, L::warning);
    EXPECT_FALSE(course.risePending());
}

} // namespace
} // namespace tolvenmark
