/*
 * Checks the system readers on the live machine for consistency between their values rather than
 * for exact numbers. Where a reader's source file may be missing on some machines, the test skips
 * instead of failing.
 */
#include "health/FreeDiskReader.h"
#include "health/PendingUpdateReader.h"
#include "health/SwapReader.h"
#include "health/UptimeReader.h"
#include "platform/kernel/OsRelease.h"

#include <gtest/gtest.h>
#include <unistd.h>

// These read the machine the tests run on: each reader must give a real value here.
namespace tolvenmark {
namespace {

TEST(ReadersOnThisMachine, SwapReaderReadsTheKernel) {
    const auto swap = SwapReader().read();
    ASSERT_TRUE(swap.has_value()) << swap.error().text();
    // Used swap can never exceed the total.
    EXPECT_LE(swap->used, swap->total);
}

TEST(ReadersOnThisMachine, BootTimePlusTheBootClockIsNow) {
    const UptimeReader reader;
    const auto boot = reader.bootTime();
    // Boot time plus seconds since boot must come within one second of the wall clock read just
    // after.
    const double sinceBoot = bootClockSeconds();
    const Date now = systemNow();
    ASSERT_TRUE(boot.has_value()) << boot.error().text();
    EXPECT_NEAR((*boot + sinceBoot).seconds, now.seconds, 1.0);
    // Time awake cannot exceed uptime; the 0.5 s covers the gap between the two calls.
    EXPECT_GE(reader.uptime() + 0.5, reader.timeAwake());
}

TEST(ReadersOnThisMachine, BootSessionIdIsRead) {
    if (::access("/proc/sys/kernel/random/boot_id", F_OK) != 0) {
        GTEST_SKIP() << "this machine has no boot id";
    }
    const auto id = UptimeReader().bootSessionID();
    ASSERT_TRUE(id.has_value()) << id.error().text();
    // 36 characters is the hyphenated text form of a UUID.
    EXPECT_EQ(id->size(), 36u) << *id;
}

TEST(ReadersOnThisMachine, PendingUpdateIsRead) {
    const auto build = PendingUpdateReader::currentBuild();
    ASSERT_TRUE(build.has_value());
    EXPECT_FALSE(build->empty());
    const auto update = PendingUpdateReader().read();
    ASSERT_TRUE(update.has_value()) << update.error().text();
}

TEST(ReadersOnThisMachine, FreeDiskIsRead) {
    const FreeDiskReader reader;
    const auto capacity = reader.diskCapacity();
    const auto free = reader.freeDisk();
    ASSERT_TRUE(capacity.has_value()) << capacity.error().text();
    ASSERT_TRUE(free.has_value()) << free.error().text();
    EXPECT_GT(*capacity, 0);
    EXPECT_GE(*free, 0);
    // Free space must lie between 0 and the capacity.
    EXPECT_LE(*free, *capacity);
}

TEST(ReadersOnThisMachine, OsReleaseIsRead) {
    if (::access("/etc/os-release", F_OK) != 0 && ::access("/usr/lib/os-release", F_OK) != 0) {
        GTEST_SKIP() << "this machine has no os-release";
    }
    const auto release = readOsRelease();
    ASSERT_TRUE(release.has_value()) << release.error().text();
    EXPECT_FALSE(release->name.empty());
}

} // namespace
} // namespace tolvenmark
