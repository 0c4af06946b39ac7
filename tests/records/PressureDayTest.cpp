/*
 * Tests PressureDay's own rules. Slot numbers are half hours of Unix time floored toward minus
 * infinity; they saturate at the int64 ends and are absent for infinite or NaN times. record keeps
 * each slot's worst pressure and the newest reading as latest. It carries the last pressure across
 * stepped-over slots when the gap is within the given limit, and it drops slots a day old. The
 * 48-cell timeline ends at the current slot.
 */
#include "records/PressureDay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace tolvenmark {

// Failure messages show pressures by name rather than by number.
inline void PrintTo(MemoryPressure pressure, std::ostream* out) {
    *out << name(pressure);
}

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

constexpr auto normal = MemoryPressure::normal;
constexpr auto warning = MemoryPressure::warning;
constexpr auto critical = MemoryPressure::critical;
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

// Slot 1'000'000 begins at Unix time 1.8e9 (2027-01-15 08:00 UTC).
constexpr std::int64_t s0 = 1'000'000;
// Time offset seconds into the given slot; for example, inSlot(s0, 600) is Unix 1.8e9 + 600, ten
// minutes into s0.
Date inSlot(std::int64_t slot, double offset = 0) {
    return Date::fromUnix(static_cast<double>(slot) * 1800 + offset);
}

struct SlotCase {
    const char* name;
    double unixSeconds;
    // Empty where no slot exists.
    std::optional<std::int64_t> slot;
};

class SlotNumberTest : public ::testing::TestWithParam<SlotCase> {};

// Flooring goes toward minus infinity: -0.5 and -1800 give -1, and -1800.5 gives -2. ±1e300
// saturate to the int64 ends.
TEST_P(SlotNumberTest, FloorsHalfHoursSinceNineteenSeventyAndSaturates) {
    EXPECT_EQ(PressureDay::slotNumber(Date::fromUnix(GetParam().unixSeconds)), GetParam().slot);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, SlotNumberTest,
    ::testing::Values(SlotCase{"Epoch", 0, 0}, SlotCase{"LastSecondOfTheFirst", 1799.9, 0}, SlotCase{"Second", 1800, 1},
                      SlotCase{"HalfASecondBefore", -0.5, -1}, SlotCase{"WholeSlotBefore", -1800, -1},
                      SlotCase{"JustPastIt", -1800.5, -2}, SlotCase{"FarFuture", 1e300, int64Max},
                      SlotCase{"FarPast", -1e300, int64Min},
                      SlotCase{"Infinite", std::numeric_limits<double>::infinity(), std::nullopt},
                      SlotCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PressureDayTest, FirstReadingFillsItsHalfHourAndBecomesTheLatest) {
    PressureDay day;
    // The third argument is the largest gap in seconds that still carries.
    day.record(warning, inSlot(s0, 600), 600);
    EXPECT_THAT(day.slots, ElementsAre(Pair(s0, warning)));
    EXPECT_EQ(day.latest, (PressureDay::Reading{inSlot(s0, 600), warning}));
}

TEST(PressureDayTest, AHalfHourKeepsItsWorstReading) {
    PressureDay day;
    day.record(warning, inSlot(s0, 0), 600);
    // A lower reading later in the slot only replaces latest.
    day.record(normal, inSlot(s0, 300), 600);
    EXPECT_THAT(day.slots, ElementsAre(Pair(s0, warning)));
    EXPECT_EQ(day.latest->pressure, normal);
    day.record(critical, inSlot(s0, 600), 600);
    day.record(warning, inSlot(s0, 900), 600);
    EXPECT_THAT(day.slots, ElementsAre(Pair(s0, critical)));
}

TEST(PressureDayTest, AnHourlyIntervalCarriesTheLastPressureAcrossTheSlotsItSteppedOver) {
    PressureDay day;
    day.record(warning, inSlot(s0, 600), 3900);    // 10:10
    day.record(normal, inSlot(s0 + 2, 600), 3900); // 11:10
    // 10:00, 10:30 and 11:00 carry the warning; 11:00 stays warning although its own reading was normal.
    EXPECT_THAT(day.slots, ElementsAre(Pair(s0, warning), Pair(s0 + 1, warning), Pair(s0 + 2, warning)));
}

// A gap of exactly 3900 carries into s0+1 and s0+2; 3901 leaves s0+1 empty and s0+2 normal.
TEST(PressureDayTest, TheGapLimitIsInclusive) {
    for (const double extra : {0.0, 1.0}) {
        PressureDay day;
        day.record(critical, inSlot(s0, 0), 3900);
        day.record(normal, inSlot(s0, 3900 + extra), 3900);
        if (extra == 0) {
            EXPECT_THAT(day.slots, ElementsAre(Pair(s0, critical), Pair(s0 + 1, critical), Pair(s0 + 2, critical)));
        } else {
            EXPECT_THAT(day.slots, ElementsAre(Pair(s0, critical), Pair(s0 + 2, normal)));
        }
    }
}

TEST(PressureDayTest, AfterALongSleepTheHalfHoursBetweenStayEmpty) {
    PressureDay day;
    day.record(warning, inSlot(s0, 100), 600);
    // Eight slots is 14400 s, far over the 600 s limit, so the slots between stay empty.
    day.record(normal, inSlot(s0 + 8, 100), 600);
    EXPECT_THAT(day.slots, ElementsAre(Pair(s0, warning), Pair(s0 + 8, normal)));
}

// The second reading is earlier than latest, so nothing is carried, and the later slot s0+4 is
// kept.
TEST(PressureDayTest, AClockSetBackCarriesNothingAndKeepsLaterSlotsUntilTheyAreADayOld) {
    PressureDay day;
    day.record(critical, inSlot(s0 + 4, 0), 3900);
    day.record(normal, inSlot(s0, 0), 3900); // two hours earlier
    EXPECT_THAT(day.slots, ElementsAre(Pair(s0, normal), Pair(s0 + 4, critical)));
    EXPECT_EQ(day.latest->at, inSlot(s0, 0));

    // Slots 48 or more behind the current one are dropped. At s0+51, s0 goes (51 behind) but s0+4
    // stays (47 behind); at s0+52, s0+4 is 48 behind and goes.
    day.record(normal, inSlot(s0 + 51, 0), 0);
    EXPECT_THAT(day.slots, ElementsAre(Pair(s0 + 4, critical), Pair(s0 + 51, normal)));
    day.record(normal, inSlot(s0 + 52, 0), 0);
    EXPECT_THAT(day.slots, ElementsAre(Pair(s0 + 51, normal), Pair(s0 + 52, normal)));
}

TEST(PressureDayTest, NoSlotADayOldRemainsAndTheCarryReachesBackOneDayAtMost) {
    PressureDay day;
    for (std::int64_t k = 0; k < 48; ++k) {
        day.record(normal, inSlot(s0 + k, 0), 0);
    }
    day.record(warning, inSlot(s0 + 50, 100), 0); // 25 hours after the first, a little over one after the last
    // Slots up to s0+2 are 48 or more behind s0+50 and are dropped, leaving s0+3 through s0+47 (45
    // slots) plus s0+50.
    EXPECT_EQ(day.slots.size(), 46U);
    EXPECT_EQ(day.slots.begin()->first, s0 + 3);
    EXPECT_THAT(*day.slots.rbegin(), Pair(s0 + 50, warning));

    PressureDay alone;
    alone.record(critical, inSlot(s0, 0), 3900);
    alone.record(normal, inSlot(s0 + 50, 0), 3900); // 25 h later: no carry, and the old slot is gone
    EXPECT_THAT(alone.slots, ElementsAre(Pair(s0 + 50, normal)));

    PressureDay wide;
    wide.record(critical, inSlot(s0, 0), 1e9);
    wide.record(normal, inSlot(s0 + 100, 0), 1e9); // a gap the limit allows, two days long
    EXPECT_EQ(wide.slots.size(), 48U);
    // The carry fills only s0+53 through s0+99, which is 47 slots, one day back from s0+100.
    // Together with s0+100 that makes 48, and critical wins there over normal.
    EXPECT_EQ(wide.slots.begin()->first, s0 + 53);
    EXPECT_EQ(wide.slots.rbegin()->second, critical);
}

TEST(PressureDayTest, TimesAtTheEndsOfTheRangeStayDefined) {
    // A stored latest from a damaged file, far in the past: its slot saturates and the carry still stops a day back.
    PressureDay past;
    past.latest = PressureDay::Reading{Date::fromUnix(-1e300), warning};
    // The old latest's slot is int64 minimum, yet with an infinite limit the carry fills only
    // s0-47 through s0.
    past.record(normal, inSlot(s0, 0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(past.slots.size(), 48U);
    EXPECT_EQ(past.slots.begin()->first, s0 - 47);

    // Far in the future: the clock counts as set back, and nothing overflows at the top slot.
    PressureDay future;
    future.latest = PressureDay::Reading{Date::fromUnix(1e300), critical};
    // The stored latest is later than now, so this reading carries nothing.
    future.record(normal, inSlot(s0, 0), 3900);
    EXPECT_THAT(future.slots, ElementsAre(Pair(s0, normal)));
    // Both readings saturate to the top slot, so the normal at 1e301 lands in the warning's slot
    // and cannot lower it.
    future.record(warning, Date::fromUnix(1e300), 1e300);
    future.record(normal, Date::fromUnix(1e301), 1e302);
    EXPECT_EQ(future.slots.rbegin()->first, int64Max);
    EXPECT_EQ(future.timeline(Date::fromUnix(1e301)).back(), warning);

    // At the bottom slot nothing lies a day back to prune or carry from.
    PressureDay bottom;
    bottom.record(warning, Date::fromUnix(-1e300), 0);
    EXPECT_THAT(bottom.slots, ElementsAre(Pair(int64Min, warning)));
    EXPECT_EQ(bottom.timeline(Date::fromUnix(-1e300)).back(), warning);

    // An infinite time has no slot: nothing is recorded.
    PressureDay infinite;
    // With no slot for an infinite time, record changes nothing, not even latest.
    infinite.record(critical, Date::fromUnix(std::numeric_limits<double>::infinity()), 3900);
    EXPECT_EQ(infinite, PressureDay{});
}

TEST(PressureDayTest, TheTimelineIsTheLast48HalfHoursOldestFirst) {
    PressureDay day;
    day.slots = {{s0 - 48, critical}, {s0 - 47, warning}, {s0 - 10, critical}, {s0, normal}, {s0 + 1, critical}};
    // 1799 s into s0 is still slot s0, so the cells cover s0-47 to s0. Cell 0 is s0-47, cell 37 is
    // s0-10 and cell 47 is s0. Slots s0-48 and s0+1 fall outside, leaving 45 empty cells.
    const PressureDay::Timeline cells = day.timeline(inSlot(s0, 1799));
    ASSERT_EQ(cells.size(), 48U);
    EXPECT_EQ(cells[0], warning);
    EXPECT_EQ(cells[37], critical);
    EXPECT_EQ(cells[47], normal);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), std::nullopt), 45);
    EXPECT_EQ(PressureDay{}.timeline(inSlot(s0)), PressureDay::Timeline{});
}

} // namespace
} // namespace tolvenmark
