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
    course = classifyPressure(sample(1.99, c.some, 0.0, c.memory), course);
    EXPECT_EQ(course.level, L::normal) << "a reading within the period confirms nothing";
    course = classifyPressure(sample(2, c.some, 0.0, c.memory), course);
    EXPECT_EQ(course.level, c.expected) << "got " << name(course.level);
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
    course = classifyPressure(sample(3.994, 0.0, 0.0, scarce), course);
    EXPECT_EQ(course.level, L::normal);
    course = classifyPressure(sample(3.996, 0.0, 0.0, scarce), course);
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

// A period closes at a reading a period after it began, less the timer's slack of a few milliseconds, and holds
// the share of its own length; one that a late reading stretched holds its mean share, whatever the kernel's
// averages say of its last windows.
TEST(StallPeriods, CloseAtAWholePeriodAndHoldWhatTheTotalsGrew) {
    PressureSample s = sample(0, 0.0, 0.0);
    PressureCourse course = classifyPressure(s, {});

    s.at = 1.994;
    s.stall->some.total = 100000;
    course = classifyPressure(s, course);
    EXPECT_TRUE(course.periods.empty()) << "a reading within the period leaves it open";

    s.at = 1.996;
    course = classifyPressure(s, course);
    ASSERT_EQ(course.periods.size(), 1U);
    EXPECT_DOUBLE_EQ(course.periods[0].some, 100.0 * 0.1 / 1.996);
    EXPECT_EQ(course.periods[0].full, std::optional(0.0));

    // Six periods' time since the last reading, 1.5 s of stall in it, averages that would credit far more.
    s.at = 13.996;
    s.stall->some.total += 1500000;
    s.stall->full->total += 1500000;
    s.stall->some.avg10 = 40;
    s.stall->full->avg10 = 40;
    course = classifyPressure(s, course);
    ASSERT_EQ(course.periods.size(), 2U);
    EXPECT_DOUBLE_EQ(course.periods[1].some, 12.5);
    EXPECT_EQ(course.periods[1].full, std::optional(12.5));
    EXPECT_EQ(course.level, L::normal);

    // More stall time than the period held (the kernel lets some slip into the next) counts as all of it.
    s.at = 15.996;
    s.stall->some.total += 2500000;
    course = classifyPressure(s, course);
    EXPECT_DOUBLE_EQ(course.periods.back().some, 100.0);

    // Without PSI there is nothing to follow.
    course = classifyPressure(sample(18, std::nullopt, std::nullopt), course);
    EXPECT_TRUE(course.periods.empty());
    EXPECT_FALSE(course.periodStart.has_value());
}

// An owner's reading 1.9 s into a period in which one stall of 2 s lies leaves the period open, so that the
// stall fills one period and spills 60 ms and 40 ms into its neighbours, not a short period and 0.1 s. Here on
// a trickle of 1 % with a blip of 30 ms in the period before: closed at 1.9 s the periods would hold 5.5, 100
// and 2.9 %, a warning.
TEST(StallPeriods, AReadingLateInAPeriodLeavesItOpen) {
    PressureCourse course;
    for (const auto& [at, some] : std::vector<std::pair<double, std::uint64_t>>{
             {0, 0}, {2, 110000}, {3.9, 2029000}, {4, 2070000}, {6, 2090000}}) {
        PressureSample s = sample(at, 0.0, 0.0);
        s.stall->some.total = some;
        course = classifyPressure(s, course);
        EXPECT_EQ(course.level, L::normal) << "at " << at << " s, got " << name(course.level);
    }
    ASSERT_EQ(course.periods.size(), 3U);
    EXPECT_DOUBLE_EQ(course.periods[0].some, 5.5);
    EXPECT_DOUBLE_EQ(course.periods[1].some, 98.0);
    EXPECT_DOUBLE_EQ(course.periods[2].some, 1.0);
}

} // namespace
} // namespace tolvenmark
