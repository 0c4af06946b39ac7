/*
 * Tests UptimeReader on fakes. A TempDir serves as the file-system root for the boot id file, and
 * injected clocks fix the wall time and the boot clock. The boot id cases cover trimming, bad
 * bytes and each failure text, and the clock cases pin the subtraction and the failure on a zero
 * clock.
 */
#include "health/UptimeReader.h"

#include "fakes/TempDir.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::TempDir;

// Relative, so it resolves under the temporary root given to the reader.
constexpr const char* bootIdPath = "proc/sys/kernel/random/boot_id";

struct BootIdCase {
    const char* name;
    std::optional<QByteArray> contents; // none: no file; a folder when `folder`
    bool folder;
    const char* expected; // the id, or the error's text
    bool fails;
};

class UptimeReaderBootId : public ::testing::TestWithParam<BootIdCase> {};
void PrintTo(const BootIdCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(UptimeReaderBootId, ReadsTheIdOrFails) {
    const BootIdCase& c = GetParam();
    const TempDir root;
    if (c.folder) {
        root.makeFolder(bootIdPath);
    } else if (c.contents) {
        root.write(bootIdPath, *c.contents);
    }
    const auto id = UptimeReader(FileSystemRoot(root.path().toStdString())).bootSessionID();
    if (c.fails) {
        // The streamed *id is evaluated only when the assertion fails, that is, when an id was
        // returned.
        ASSERT_FALSE(id.has_value()) << *id;
        EXPECT_EQ(id.error().text(), c.expected);
    } else {
        ASSERT_TRUE(id.has_value()) << id.error().text();
        EXPECT_EQ(*id, c.expected);
    }
}

// A trailing newline is cut, and the id ends at a zero byte; the length 41 is passed so the
// literal is not cut at that zero. An invalid byte comes back as the UTF-8 replacement character.
// A missing file fails with errno 2 (ENOENT), and a folder in its place fails with 21 (EISDIR).
INSTANTIATE_TEST_SUITE_P(
    Cases, UptimeReaderBootId,
    ::testing::Values(BootIdCase{"TrailingNewline", QByteArray("0d4b0deb-1273-4db1-8627-9de40fdaacaa\n"), false,
                                 "0d4b0deb-1273-4db1-8627-9de40fdaacaa", false},
                      BootIdCase{"EndsAtAZeroByte", QByteArray("0d4b0deb-1273-4db1-8627-9de40fdaacaa\0tail", 41), false,
                                 "0d4b0deb-1273-4db1-8627-9de40fdaacaa", false},
                      BootIdCase{"InvalidUtf8IsReplaced", QByteArray("ab\xff"), false, "ab\xEF\xBF\xBD", false},
                      BootIdCase{"Empty", QByteArray(""), false, "bootIdEmpty", true},
                      BootIdCase{"OnlyANewline", QByteArray("\n"), false, "bootIdEmpty", true},
                      BootIdCase{"Absent", std::nullopt, false, "bootIdUnreadable(errno: 2)", true},
                      BootIdCase{"AFolderInItsPlace", std::nullopt, true, "bootIdUnreadable(errno: 21)", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UptimeReader, BootTimeIsNowLessTheBootClock) {
    // Boot time is wall time less the boot clock: 800000000.5 - 3600.25 = 799996400.25.
    const UptimeReader reader({}, {[] { return Date{800000000.5}; }, [] { return 3600.25; }, [] { return 1.0; }});
    const auto boot = reader.bootTime();
    ASSERT_TRUE(boot.has_value());
    EXPECT_DOUBLE_EQ(boot->seconds, 799996400.25);
}

TEST(UptimeReader, ABootClockThatReadsZeroIsAFailure) {
    // A boot clock reading 0 is treated as unavailable rather than as a boot at this very instant.
    const UptimeReader reader({}, {[] { return Date{800000000}; }, [] { return 0.0; }, [] { return 0.0; }});
    const auto boot = reader.bootTime();
    ASSERT_FALSE(boot.has_value());
    EXPECT_EQ(boot.error().text(), "clockUnavailable");
}

} // namespace
} // namespace tolvenmark
