/*
 * Checks the pure model functions behind the panel's graphics: mapping a pointer x to a
 * pressure-strip slot, the strip's scrub readouts and segment colours, the swap bar's fraction and
 * over-threshold rule, the uptime dashes, the awake bar's fraction, how ScrubState clears, and the
 * pulse opacity curve. Each function takes plain numbers or slots and returns values, so no widget
 * is built.
 */
#include "panel/graphics/GraphicModels.h"

#include "panel/kit/Colors.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

// An en_US locale keeps the numbers in the expected readouts fixed.
const QLocale english(QStringLiteral("en_US"));
constexpr std::uint64_t gib = 1024ULL * 1024 * 1024;
// Seconds in a day; the uptimes and limits below are given in seconds.
constexpr double day = 86400;

struct SlotCase {
    const char* name;
    double x;
    double width;
    int count;
    // Empty means the pointer maps to no slot.
    std::optional<int> expected;
    friend void PrintTo(const SlotCase& row, std::ostream* out) { *out << row.name; }
};

class StripSlotAt : public ::testing::TestWithParam<SlotCase> {};

TEST_P(StripSlotAt, MapsThePointerToASlot) {
    EXPECT_EQ(stripSlotAt(GetParam().x, GetParam().width, GetParam().count), GetParam().expected);
}

// With 240 pt and 48 slots each slot is 5 pt wide, so 9.99 falls in slot 1 and 10 in slot 2.
// Points past either end clamp to the first or last slot, and a zero width or zero slot count
// gives no slot.
INSTANTIATE_TEST_SUITE_P(Graphics, StripSlotAt,
                         ::testing::Values(SlotCase{"LeftEdge", 0, 240, 48, 0}, SlotCase{"RightEdge", 240, 240, 48, 47},
                                           SlotCase{"JustBeforeASlotBoundary", 9.99, 240, 48, 1},
                                           SlotCase{"OnASlotBoundary", 10, 240, 48, 2},
                                           SlotCase{"LeftOfTheRow", -3, 240, 48, 0},
                                           SlotCase{"RightOfTheRow", 500, 240, 48, 47},
                                           SlotCase{"BeforeTheFirstLayout", 10, 0, 48, std::nullopt},
                                           SlotCase{"NoSlots", 10, 240, 0, std::nullopt},
                                           SlotCase{"OneSlot", 239, 240, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Slots are 30 minutes apart and the last one is now, so slot 0 of 48 is 47 × 30 min = 23 hr, 30
// min ago. An empty slot reads No reading and is coloured green.
TEST(StripScrub, AnEmptySlotReadsNoReadingInGreen) {
    PressureSlots slots(48, MemoryPressure::normal);
    slots[0] = std::nullopt;
    const Scrub scrub = stripScrub(slots, 0, english);
    EXPECT_EQ(scrub.target, Scrub::Target(Scrub::Segment{0}));
    EXPECT_EQ(scrub.readout, QStringLiteral("23 hr, 30 min ago \u00B7 No reading"));
    EXPECT_EQ(scrub.color, levelGreen());
    EXPECT_EQ(stripScrub(slots, 47, english).readout, QStringLiteral("Now \u00B7 Normal"));
}

// With 3 slots, slot 1 is one step before the last and so 30 minutes ago; warning maps to yellow
// and critical to red.
TEST(StripScrub, ColoursFollowTheSlotsLevel) {
    const PressureSlots slots{MemoryPressure::warning, MemoryPressure::critical, MemoryPressure::normal};
    EXPECT_EQ(stripScrub(slots, 0, english).color, levelYellow());
    EXPECT_EQ(stripScrub(slots, 1, english).color, levelRed());
    EXPECT_EQ(stripScrub(slots, 1, english).readout, QStringLiteral("30 min ago \u00B7 Critical"));
}

// A segment that is current or hovered gets full alpha; otherwise it is faded, less so with the
// style's flag set (0.7 instead of 0.42). An empty slot always takes the style's track colour,
// whatever the flags.
TEST(Segment, TheCurrentOrHoveredSegmentIsFullAndAnEmptyOneIsTheTrack) {
    const GraphicStyle plain{Qt::white, {false}};
    const GraphicStyle strong{Qt::white, {true}};
    EXPECT_DOUBLE_EQ(segmentColor(MemoryPressure::warning, true, false, plain).alphaF(), 1.0);
    EXPECT_DOUBLE_EQ(segmentColor(MemoryPressure::warning, false, true, plain).alphaF(), 1.0);
    EXPECT_NEAR(segmentColor(MemoryPressure::warning, false, false, plain).alphaF(), 0.42, 0.01);
    EXPECT_NEAR(segmentColor(MemoryPressure::warning, false, false, strong).alphaF(), 0.7, 0.01);
    EXPECT_EQ(segmentColor(std::nullopt, true, true, plain), plain.track());
    EXPECT_NEAR(plain.track().alphaF(), 0.1, 0.01);
    EXPECT_NEAR(strong.track().alphaF(), 0.25, 0.01);
}

struct SwapCase {
    const char* name;
    std::uint64_t used;
    std::uint64_t threshold;
    double fraction;
    bool isOver;
    friend void PrintTo(const SwapCase& row, std::ostream* out) { *out << row.name; }
};

class SwapBarRule : public ::testing::TestWithParam<SwapCase> {};

// The bar spans twice the threshold, so the fraction is used / (2 × threshold) clamped to 1. It
// counts as over only when used is strictly above the threshold, and the scrub colour follows
// that.
TEST_P(SwapBarRule, FillsHalfwayAtTheThresholdAndTurnsYellowPastIt) {
    const SwapCase& c = GetParam();
    EXPECT_DOUBLE_EQ(swapFraction(c.used, c.threshold), c.fraction);
    EXPECT_EQ(swapIsOver(c.used, c.threshold), c.isOver);
    EXPECT_EQ(swapScrub(c.used, c.threshold, english).color, c.isOver ? levelYellow() : levelGreen());
}

// One byte over gives (4 GiB + 1) / 8 GiB, just past one half. A zero threshold fills the bar and
// counts as over only when some swap is used.
INSTANTIATE_TEST_SUITE_P(Graphics, SwapBarRule,
                         ::testing::Values(SwapCase{"None", 0, 4 * gib, 0.0, false},
                                           SwapCase{"ExactlyTheThreshold", 4 * gib, 4 * gib, 0.5, false},
                                           SwapCase{"OneByteOver", 4 * gib + 1, 4 * gib, 0.5 + 0.5 / (4.0 * gib), true},
                                           SwapCase{"TwiceIsFull", 8 * gib, 4 * gib, 1.0, true},
                                           SwapCase{"BeyondStaysFull", 100 * gib, 4 * gib, 1.0, true},
                                           SwapCase{"ThresholdZeroIsFull", 0, 0, 1.0, false},
                                           SwapCase{"ThresholdZeroWithSwap", 5, 0, 1.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DashCase {
    const char* name;
    double uptime;
    double threshold;
    int count;
    int filled;
    bool isOver;
    friend void PrintTo(const DashCase& row, std::ostream* out) { *out << row.name; }
};

class UptimeDashRule : public ::testing::TestWithParam<DashCase> {};

// There is one dash per whole day of the threshold, never fewer than one. Filled days round the
// uptime down, and reaching the threshold exactly is not over.
TEST_P(UptimeDashRule, OneDashPerDayOfTheThreshold) {
    const DashCase& c = GetParam();
    EXPECT_EQ(dashCount(c.threshold), c.count);
    EXPECT_EQ(wholeDays(c.uptime), c.filled);
    EXPECT_EQ(uptimeIsOver(c.uptime, c.threshold), c.isOver);
}

// For example, a 7.9-day threshold gives 7 dashes, and 2.9 days of uptime fills 2.
INSTANTIATE_TEST_SUITE_P(Graphics, UptimeDashRule,
                         ::testing::Values(DashCase{"UnderADayStillOneDash", 3600, 0.5 * day, 1, 0, false},
                                           DashCase{"ZeroThresholdOneDash", 0, 0, 1, 0, false},
                                           DashCase{"ExactlyTheThresholdIsNotOver", 7 * day, 7 * day, 7, 7, false},
                                           DashCase{"TenDaysOfSeven", 10 * day, 7 * day, 7, 10, true},
                                           DashCase{"PartDaysRoundDown", 2.9 * day, 7.9 * day, 7, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fraction is awake / limit clamped to 1, and a zero limit fills the bar; 45 of 50 days is
// already yellow.
TEST(AwakeBar, TheLimitSetsTheFractionAndNoLimitFillsIt) {
    EXPECT_DOUBLE_EQ(awakeFraction(25 * day, 50 * day), 0.5);
    EXPECT_DOUBLE_EQ(awakeFraction(60 * day, 50 * day), 1.0);
    EXPECT_DOUBLE_EQ(awakeFraction(5 * day, 0), 1.0);
    const Scrub scrub = awakeScrub(45 * day, 50 * day, english);
    EXPECT_EQ(scrub.readout, QStringLiteral("Awake 45 days \u00B7 the bug starts at about 50 days"));
    EXPECT_EQ(scrub.color, levelYellow());
}

// clearIf clears the state only when its current target matches, so the swap bar's late hover end
// cannot wipe out the strip's newer scrub.
TEST(Scrubbing, AGraphicClearsOnlyItsOwnScrub) {
    ScrubState state;
    const auto isSwap = [](const Scrub::Target& target) { return std::holds_alternative<Scrub::Swap>(target); };
    const auto isSegment = [](const Scrub::Target& target) { return std::holds_alternative<Scrub::Segment>(target); };
    // The pointer goes from the swap bar (A) straight onto the strip (B); then A's hover ends.
    state.set(swapScrub(5 * gib, 4 * gib, english));
    const Scrub segment{Scrub::Segment{3}, QStringLiteral("22 hr ago \u00B7 Normal"), levelGreen()};
    state.set(segment);
    state.clearIf(isSwap);
    EXPECT_EQ(state.value(), segment);
    state.clearIf(isSegment);
    EXPECT_EQ(state.value(), std::nullopt);
}

// Opacity falls to 0.45 and back to 1 over each 2.4 s cycle, three times, so 6.0 s is the third
// trough and 7.2 s the end; from then on it stays at 1. Halfway down, at 0.6 s, it is near 0.725,
// midway between 1 and 0.45.
TEST(Pulse, GoesToHalfAndBackThreeTimesThenRests) {
    EXPECT_DOUBLE_EQ(pulseOpacity(0), 1.0);
    EXPECT_NEAR(pulseOpacity(1.2), 0.45, 1e-6);
    EXPECT_NEAR(pulseOpacity(2.4), 1.0, 1e-6);
    EXPECT_NEAR(pulseOpacity(6.0), 0.45, 1e-6);
    EXPECT_NEAR(pulseOpacity(0.6), 0.725, 0.01);
    EXPECT_DOUBLE_EQ(pulseOpacity(7.2), 1.0);
    EXPECT_DOUBLE_EQ(pulseOpacity(100), 1.0);
}

} // namespace
} // namespace tolvenmark
