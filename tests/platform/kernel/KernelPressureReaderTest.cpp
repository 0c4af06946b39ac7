/*
 * Checks KernelPressureReader against captured /proc trees in the fixtures folder and against
 * temporary trees written by each test. sample() returns the memory counters, optional stall
 * figures and a time taken from an injected clock. read() classifies a fresh sample against the
 * previous PressureCourse. Failures say which /proc file failed, and give either an errno or a
 * reason.
 */
#include "platform/kernel/KernelPressureReader.h"

#include "fakes/FileReadWatch.h"
#include "fakes/TempDir.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// Points the reader at a captured tree under TOLVENMARK_FIXTURES. The reader looks for its /proc
// paths below that root.
FileSystemRoot fixture(const char* name) {
    return FileSystemRoot(std::string(TOLVENMARK_FIXTURES) + "/kernel-pressure/" + name);
}

// A course resting at `level`.
PressureCourse at(PressureLevel level) {
    // A course with only the level set and no stall periods, so read() can only keep or lower that
    // level.
    PressureCourse course;
    course.level = level;
    return course;
}

TEST(KernelPressureReader, ReadsCapturedFiles) {
    const auto idle = KernelPressureReader(fixture("idle")).sample();
    ASSERT_TRUE(idle.has_value()) << idle.error().text();
    // Total and available memory in bytes, then swap total and swap free, which are both zero in
    // this capture.
    EXPECT_EQ(idle->memory, (MemInfo{25274454016ULL, 24307732480ULL, 0, 0}));
    ASSERT_TRUE(idle->stall.has_value());
    EXPECT_EQ(idle->stall->some, (StallAverages{0, 0, 0, 0}));

    // Idle averages are too low to keep a warning, so the level drops to normal.
    EXPECT_EQ(KernelPressureReader(fixture("idle")).read(at(PressureLevel::warning))->level, PressureLevel::normal);
    // Thrashing: the averages keep critical, but one reading enters nothing: stall time over periods does.
    const auto thrashing = KernelPressureReader(fixture("thrashing"), [] { return 7.0; }).sample();
    ASSERT_TRUE(thrashing.has_value()) << thrashing.error().text();
    EXPECT_EQ(thrashing->at, 7.0);
    ASSERT_TRUE(thrashing->stall && thrashing->stall->full);
    EXPECT_EQ(thrashing->stall->full->total, 48119027U);
    EXPECT_EQ(KernelPressureReader(fixture("thrashing")).read(at(PressureLevel::normal))->level, PressureLevel::normal);
    EXPECT_EQ(KernelPressureReader(fixture("thrashing")).read(at(PressureLevel::critical))->level,
              PressureLevel::critical);
}

// A reading held up while it reads the memory counters is dated after the hold, where it reads the stall
// totals, so that the stall of the hold falls in the period after it.
TEST(KernelPressureReader, DatesASampleWhereItReadsTheStallTotals) {
    testing::TempDir root;
    root.write("proc/meminfo", "MemTotal: 1000 kB\nMemAvailable: 900 kB\n");
    root.write("proc/pressure/memory", "some avg10=0.00 avg60=0.00 avg300=0.00 total=5000\n"
                                       "full avg10=0.00 avg60=0.00 avg300=0.00 total=3000\n");
    // The clock returns 10.3 only once meminfo has been read. The expected 10.3 shows the reader
    // asks the clock after reading meminfo.
    testing::FileReadWatch memInfoRead(root.path().toStdString() + "/proc", "meminfo");
    const auto held = KernelPressureReader(FileSystemRoot(root.path().toStdString()), [&] {
                          return memInfoRead.wasRead() ? 10.3 : 10.0;
                      }).sample();
    ASSERT_TRUE(held.has_value()) << held.error().text();
    EXPECT_EQ(held->at, 10.3);
    ASSERT_TRUE(held->stall.has_value());
    EXPECT_EQ(held->stall->some.total, 5000U);
}

TEST(KernelPressureReader, WithoutStallFileUsesMemoryAlone) {
    const auto sample = KernelPressureReader(fixture("no-psi")).sample();
    ASSERT_TRUE(sample.has_value()) << sample.error().text();
    EXPECT_FALSE(sample->stall.has_value());
    EXPECT_EQ(KernelPressureReader(fixture("no-psi")).read(at(PressureLevel::normal))->level, PressureLevel::normal);
}

TEST(KernelPressureReader, ReportsWhichFileFailedAndHow) {
    const auto noMemInfo = KernelPressureReader(fixture("no-meminfo")).read(at(PressureLevel::normal));
    ASSERT_FALSE(noMemInfo.has_value());
    // The error names the path as seen under /proc, not the fixture's real location.
    EXPECT_EQ(noMemInfo.error().text(), "unreadable(file: /proc/meminfo, errno: 2)");

    // A folder where the stall file should be: present, but it cannot be read.
    const auto unreadable = KernelPressureReader(fixture("psi-unreadable")).read(at(PressureLevel::normal));
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_EQ(unreadable.error().text(), "unreadable(file: /proc/pressure/memory, errno: 21)");

    testing::TempDir root;
    // A meminfo file without a MemAvailable line is reported as malformed, with that reason.
    root.write("proc/meminfo", "MemTotal: 1000 kB\n");
    const auto malformed =
        KernelPressureReader(FileSystemRoot(root.path().toStdString())).read(at(PressureLevel::normal));
    ASSERT_FALSE(malformed.has_value());
    EXPECT_EQ(malformed.error().text(), "malformed(file: /proc/meminfo, reason: no MemAvailable)");

    root.write("proc/meminfo", "MemTotal: 1000 kB\nMemAvailable: 900 kB\n");
    // For an unparsable stall file only the kind and the file are checked, not the reason text.
    root.write("proc/pressure/memory", "garbage\n");
    const auto badStall =
        KernelPressureReader(FileSystemRoot(root.path().toStdString())).read(at(PressureLevel::normal));
    ASSERT_FALSE(badStall.has_value());
    EXPECT_EQ(badStall.error().kind, KernelPressureError::Kind::malformed);
    EXPECT_EQ(badStall.error().file, "/proc/pressure/memory");
}

} // namespace
} // namespace tolvenmark
