/*
 * Tests pressureDaySlots, which builds the 48 half-hour slots of the day with the current pressure
 * in the last one. Without a recorder only that slot holds a value. With one, the recorder's day
 * is copied and the current pressure is written into the copy, leaving the recorder unchanged.
 */
#include "panel/hover/PressureDaySlots.h"

#include "fakes/FakeClock.h"
#include "health/HealthMonitor.h"
#include "records/PressureDayRecorder.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

TEST(PressureDaySlots, WithoutARecorderOnlyTheCurrentHalfHourHoldsAReading) {
    const PressureSlots slots = pressureDaySlots(nullptr, MemoryPressure::warning);
    ASSERT_EQ(slots.size(), 48U);
    EXPECT_EQ(slots.back(), MemoryPressure::warning);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), std::nullopt), 47);
    EXPECT_EQ(pressureDaySlots(nullptr, std::nullopt), PressureSlots(48, std::nullopt));
}

TEST(PressureDaySlots, TheRecordersDayWithTheCurrentPressureRecordedIntoACopy) {
    // 1.8e9 divides evenly by 1800, so the clock sits exactly at the start of a half hour.
    testing::FakeClock clock(Date::fromUnix(1800.0 * 1'000'000)); // the start of a half hour
    HealthMonitor monitor(300, {});
    PressureDay day;
    // Two hours back is four half hours before slot 47, so slot 43. A span of 600 s stays within
    // that slot and leaves slot 44 empty.
    day.record(MemoryPressure::critical, clock.now() - 2 * 3600, 600);
    PressureDayRecorder recorder(monitor, std::nullopt, day, clock.clock());

    const PressureSlots slots = pressureDaySlots(&recorder, MemoryPressure::warning);
    ASSERT_EQ(slots.size(), 48U);
    EXPECT_EQ(slots[47], MemoryPressure::warning);
    EXPECT_EQ(slots[43], MemoryPressure::critical); // four half hours back
    EXPECT_EQ(slots[44], std::nullopt);
    EXPECT_EQ(recorder.day(), day); // nothing is kept

    EXPECT_EQ(pressureDaySlots(&recorder, std::nullopt)[47], std::nullopt);
}

} // namespace
} // namespace tolvenmark
