#include "platform/kernel/PressureClassifier.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace tolvenmark {
namespace {

using L = PressureLevel;

// Sizes in KiB of a machine with 100000 KiB of RAM, so that whole percents are whole KiB.
struct Memory {
    std::uint64_t availableKiB = 50000;
    std::uint64_t swapTotalKiB = 0;
    std::uint64_t swapFreeKiB = 0;
    std::uint64_t totalKiB = 100000;
};

MemInfo memInfo(const Memory& m) {
    return MemInfo{m.totalKiB * 1024, m.availableKiB * 1024, m.swapTotalKiB * 1024, m.swapFreeKiB * 1024};
}

// One reading with the kernel's ten-second averages; none: no PSI at all, or no "full" line.
PressureSample sample(double at, std::optional<double> some, std::optional<double> full, const Memory& memory = {}) {
    PressureSample s;
    s.at = at;
    if (some) {
        s.stall = PressureStall{StallAverages{*some, 0, 0, 0}, std::nullopt};
        if (full) {
            s.stall->full = StallAverages{*full, 0, 0, 0};
        }
    }
    s.memory = memInfo(memory);
    return s;
}

struct StayCase {
    const char* name;
    PressureLevel previous;
    std::optional<double> some;
    std::optional<double> full;
    Memory memory;
    PressureLevel expected;
};

void PrintTo(const StayCase& c, std::ostream* out) {
    *out << c.name;
}

class StayOnAverages : public ::testing::TestWithParam<StayCase> {};

// One reading after a level was reached: the averages and the memory counters keep it or let it fall, and
// they never enter one.
TEST_P(StayOnAverages, KeepsOrLeavesTheLevelReached) {
    const StayCase& c = GetParam();
    PressureCourse previous;
    previous.level = c.previous;
    const PressureLevel level = classifyPressure(sample(10, c.some, c.full, c.memory), previous).level;
    EXPECT_EQ(level, c.expected) << "got " << name(level);
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, StayOnAverages,
    ::testing::Values(StayCase{"Quiet", L::normal, 0.0, 0.0, {}, L::normal},
                      StayCase{"HighAveragesEnterNothing", L::normal, 60.0, 40.0, {}, L::normal},
                      StayCase{"WarningStaysAtTwo", L::warning, 2.0, 0.0, {}, L::warning},
                      StayCase{"WarningLeavesBelowTwo", L::warning, 1.99, 0.0, {}, L::normal},
                      StayCase{"WarningIsNotRaisedByAverages", L::warning, 60.0, 40.0, {}, L::warning},
                      StayCase{"CriticalStaysAtFive", L::critical, 5.0, 5.0, {}, L::critical},
                      StayCase{"CriticalLeavesToWarning", L::critical, 4.99, 4.99, {}, L::warning},
                      StayCase{"CriticalLeavesToNormal", L::critical, 1.0, 0.5, {}, L::normal},
                      StayCase{"NoFullLineKeepsNoCritical", L::critical, 50.0, std::nullopt, {}, L::warning},
                      StayCase{"WarningStaysBelowEightPercent", L::warning, 0.0, 0.0, {7999}, L::warning},
                      StayCase{"WarningLeavesAtEightPercent", L::warning, 0.0, 0.0, {8000}, L::normal},
                      StayCase{
                          "CriticalStaysBelowThreePercent", L::critical, 0.0, 0.0, {2999, 100000, 9999}, L::critical},
                      StayCase{"CriticalLeavesAtThreePercent", L::critical, 0.0, 0.0, {3000}, L::warning},
                      StayCase{"CriticalLeavesWhenSwapFrees", L::critical, 0.0, 0.0, {2999, 100000, 10000}, L::warning},
                      StayCase{"WithoutStallPlenty", L::warning, std::nullopt, std::nullopt, {8000}, L::normal}),
    [](const auto& info) { return std::string(info.param.name); });

struct MemoryCase {
    const char* name;
    std::optional<double> some; // none: no PSI at all
    Memory memory;
    PressureLevel expected;
};

void PrintTo(const MemoryCase& c, std::ostream* out) {
    *out << c.name;
}

class EnterOnMemory : public ::testing::TestWithParam<MemoryCase> {};

// The memory counters enter a level once two readings a period apart both find them over its limits; the
// stall figures stay flat, as they do when nothing stalls.
TEST_P(EnterOnMemory, OverItsLimitsForAPeriod) {
    const MemoryCase& c = GetParam();
    PressureCourse course = classifyPressure(sample(0, c.some, 0.0, c.memory), {});
    EXPECT_EQ(course.level, L::normal);
    EXPECT_EQ(course.looksAgain(), c.expected != L::normal);
    course = classifyPressure(sample(1.49, c.some, 0.0, c.memory), course);
    EXPECT_EQ(course.level, L::normal) << "a reading within the period confirms nothing";
    course = classifyPressure(sample(2, c.some, 0.0, c.memory), course);
    EXPECT_EQ(course.level, c.expected) << "got " << name(course.level);
    EXPECT_FALSE(course.looksAgain());
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, EnterOnMemory,
    ::testing::Values(MemoryCase{"AvailableAtFivePercent", 0.0, {5000}, L::normal},
                      MemoryCase{"AvailableBelowFivePercent", 0.0, {4999}, L::warning},
                      MemoryCase{"ScarceWithoutSwap", 0.0, {1999}, L::critical},
                      MemoryCase{"OnePercentWithoutSwap", 0.0, {1000}, L::critical},
                      MemoryCase{"TwoPercentWithoutSwap", 0.0, {2000}, L::warning},
                      MemoryCase{"ScarceWithSwapLeft", 0.0, {1999, 100000, 5000}, L::warning},
                      MemoryCase{"ScarceWithSwapExhausted", 0.0, {1999, 100000, 4999}, L::critical},
                      // 5 % of 1234567 KiB is 61728.35 KiB: the share is compared exactly, not in whole KiB.
                      MemoryCase{"UnevenTotalJustBelow", 0.0, {61728, 0, 0, 1234567}, L::warning},
                      MemoryCase{"UnevenTotalJustAbove", 0.0, {61729, 0, 0, 1234567}, L::normal},
                      MemoryCase{"WithoutStallMemoryDecides", std::nullopt, {4999}, L::warning},
                      MemoryCase{"WithoutStallCritical", std::nullopt, {1999}, L::critical}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnterOnMemoryRun, ARecoveryInBetweenStartsTheRunAgain) {
    const Memory scarce{1000};
    PressureCourse course = classifyPressure(sample(0, 0.0, 0.0, scarce), {});
    course = classifyPressure(sample(1, 0.0, 0.0, Memory{}), course);
    course = classifyPressure(sample(2, 0.0, 0.0, scarce), course);
    EXPECT_EQ(course.level, L::normal);
    course = classifyPressure(sample(3.5, 0.0, 0.0, scarce), course);
    EXPECT_EQ(course.level, L::critical);
}

// The stall share of each period in a row of readings 2 s apart, and the level after the last one.
struct PeriodsCase {
    const char* name;
    std::vector<double> some; // percent of each period
    std::vector<double> full;
    PressureLevel expected;
};

void PrintTo(const PeriodsCase& c, std::ostream* out) {
    *out << c.name;
}

class EnterOnStallTime : public ::testing::TestWithParam<PeriodsCase> {};

TEST_P(EnterOnStallTime, TwoPeriodsOverTheShareAndThreeOverHalfOfIt) {
    const PeriodsCase& c = GetParam();
    PressureCourse course;
    StallMark totals;
    for (std::size_t i = 0; i <= c.some.size(); ++i) {
        if (i > 0) {
            totals.some += static_cast<std::uint64_t>(c.some[i - 1] * 2e4);
            totals.full = totals.full.value_or(0) + static_cast<std::uint64_t>(c.full[i - 1] * 2e4);
        }
        PressureSample s = sample(2.0 * static_cast<double>(i), 0.0, 0.0);
        s.stall->some.total = totals.some;
        s.stall->full->total = totals.full.value_or(0);
        course = classifyPressure(s, course);
    }
    EXPECT_EQ(course.level, c.expected) << "got " << name(course.level);
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, EnterOnStallTime,
    ::testing::Values(PeriodsCase{"ThreeOverWarning", {6, 6, 6}, {0, 0, 0}, L::warning},
                      PeriodsCase{"TwoOverAndOneAtHalf", {6, 6, 2.5}, {0, 0, 0}, L::warning},
                      PeriodsCase{"HalfBetweenTwoOver", {6, 2.5, 6}, {0, 0, 0}, L::warning},
                      PeriodsCase{"TwoOverAndOneBelowHalf", {2.4, 6, 6}, {0, 0, 0}, L::normal},
                      PeriodsCase{"OneOverAndTwoAtHalf", {6, 4.9, 4.9}, {0, 0, 0}, L::normal},
                      PeriodsCase{"TwoPeriodsOnly", {100, 100}, {100, 100}, L::normal},
                      PeriodsCase{"OneStallInTwoPeriods", {0, 60, 15, 0}, {0, 60, 15, 0}, L::normal},
                      PeriodsCase{"ThreeOverCritical", {20, 20, 20}, {10, 10, 10}, L::critical},
                      PeriodsCase{"CriticalTwoOverAndOneAtHalf", {30, 30, 30}, {5, 12, 12}, L::critical},
                      PeriodsCase{"FullBelowHalfLeavesWarning", {30, 30, 30}, {4.9, 12, 12}, L::warning},
                      PeriodsCase{"OnlyTheLatestThreeCount", {6, 6, 6, 0}, {0, 0, 0, 0}, L::normal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StallPeriods, CloseAtTheShortestPeriodAndFollowTheTotals) {
    PressureSample s = sample(0, 0.0, 0.0);
    PressureCourse course = classifyPressure(s, {});
    EXPECT_FALSE(course.accruing) << "the first reading has nothing to compare with";

    s.at = 1.49;
    s.stall->some.total = 100000;
    course = classifyPressure(s, course);
    EXPECT_TRUE(course.periods.empty());
    EXPECT_TRUE(course.accruing);
    EXPECT_TRUE(course.looksAgain());

    s.at = 1.5;
    course = classifyPressure(s, course);
    ASSERT_EQ(course.periods.size(), 1U);
    EXPECT_DOUBLE_EQ(course.periods[0].some, 100.0 * 0.1 / 1.5);
    EXPECT_EQ(course.periods[0].full, std::optional(0.0));
    EXPECT_TRUE(course.accruing) << "the period held more than the trigger reports, though not since 1.49 s";

    s.at = 3.5;
    course = classifyPressure(s, course);
    EXPECT_FALSE(course.accruing) << "a period with nothing in it";
    EXPECT_FALSE(course.looksAgain());

    // More stall time than the period held (the kernel lets some slip into the next) counts as all of it.
    s.at = 5.5;
    s.stall->some.total += 2500000;
    course = classifyPressure(s, course);
    EXPECT_DOUBLE_EQ(course.periods.back().some, 100.0);

    // Without PSI there is nothing to follow.
    course = classifyPressure(sample(8, std::nullopt, std::nullopt), course);
    EXPECT_TRUE(course.periods.empty());
    EXPECT_FALSE(course.looksAgain());
}

// A period of 2 s keeps the reader following when it holds what the trigger reports: 40 ms, 2 %.
TEST(StallPeriods, FollowingNeedsWhatTheTriggerWouldReport) {
    for (const auto& [grown, accruing] : std::vector<std::pair<std::uint64_t, bool>>{
             {40000, true}, {2000000, true}, {39990, false}, {1, false}, {0, false}}) {
        PressureSample s = sample(0, 0.0, 0.0);
        PressureCourse course = classifyPressure(s, {});
        s.at = 2;
        s.stall->some.total = grown;
        course = classifyPressure(s, course);
        EXPECT_EQ(course.accruing, accruing) << grown << " µs";
        EXPECT_EQ(course.looksAgain(), accruing) << grown << " µs";
    }
}

// A reading 300 s after the one before, woken by the kernel's trigger: its totals' growth and averages, as
// the kernel writes them after the windows a row names (its latest first), and the shares expected for its
// two credited periods. "Full" stall equals "some" in every row.
struct GapCase {
    const char* name;
    std::uint64_t grown; // µs over the gap
    double avg10;
    double avg60;
    std::pair<double, double> before; // the range the window before the latest must come out in
    std::pair<double, double> last;
    std::uint64_t restGrown = 0; // µs over a quiet gap of 300 s before, written with the averages below
    std::pair<double, double> restAverages{0, 0};
};

void PrintTo(const GapCase& c, std::ostream* out) {
    *out << c.name;
}

class GapReading : public ::testing::TestWithParam<GapCase> {};

PressureSample gapSample(double at, std::uint64_t total, double avg10, double avg60) {
    PressureSample s = sample(at, avg10, avg10);
    s.stall->some.avg60 = avg60;
    s.stall->full->avg60 = avg60;
    s.stall->some.total = total;
    s.stall->full->total = total;
    return s;
}

// A reading that ends a gap stands for the kernel's last two windows, so that a trigger fired an averaging
// late loses nothing of the stall's start; what came before the gap is no longer in the course, and the third
// period comes from the next reading.
TEST_P(GapReading, CreditsTheKernelsLastTwoWindows) {
    const GapCase& c = GetParam();
    PressureCourse course = classifyPressure(gapSample(0, 0, 0, 0), {});
    course = classifyPressure(gapSample(2, 0, 0, 0), course);
    double at = 2;
    if (c.restGrown > 0) {
        at += 300;
        course = classifyPressure(gapSample(at, c.restGrown, c.restAverages.first, c.restAverages.second), course);
        ASSERT_FALSE(course.accruing);
    }
    course = classifyPressure(gapSample(at + 300, c.restGrown + c.grown, c.avg10, c.avg60), course);
    ASSERT_EQ(course.periods.size(), 2U);
    for (const StallPeriod& period : course.periods) {
        ASSERT_TRUE(period.full.has_value());
        EXPECT_DOUBLE_EQ(period.some, *period.full);
    }
    EXPECT_GE(course.periods[0].some, c.before.first);
    EXPECT_LE(course.periods[0].some, c.before.second);
    EXPECT_GE(course.periods[1].some, c.last.first);
    EXPECT_LE(course.periods[1].some, c.last.second);
    EXPECT_EQ(course.accruing, c.last.first >= 2);
    EXPECT_EQ(course.level, L::normal) << "two periods decide nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, GapReading,
    ::testing::Values(GapCase{"StallInTheLatestWindowOnly", 600000, 5.43, 0.98, {0, 0.3}, {29.7, 30.3}},
                      GapCase{"StallFromTheWindowBefore", 1900000, 15.89, 3.06, {39.7, 40.3}, {54.7, 55.3}},
                      // 36 ms in the window before those two: less than the trigger reports.
                      GapCase{"StallFromAWindowBelowTheTrigger", 276000, 2.19, 0.44, {5.7, 6.3}, {5.7, 6.3}},
                      // 0.8 s in the latest window, and 0.5 s more before the reading: the window before held none of
                      // it, and must stay under half the warning's share.
                      GapCase{"ReaderWokenHalfASecondLate", 1300000, 7.24, 1.3, {0, 2.49}, {39.5, 40.3}},
                      // 0.4 ms of stall in every 2 s at rest, 10 % in the latest window.
                      GapCase{"TrickleAtRestTakenOff", 259600, 1.82, 0.34, {0, 0.3}, {9.7, 10.3}, 60000, {0.02, 0.01}},
                      GapCase{"TwoWholeWindows", 4000000, 32.94, 6.43, {99.7, 100}, {99.7, 100}},
                      GapCase{"NoStall", 0, 0, 0, {0, 0}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
