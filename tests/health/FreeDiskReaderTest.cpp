#include "health/FreeDiskReader.h"

#include "fakes/TempDir.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

namespace tolvenmark {
namespace {

TEST(FreeDiskReader, ReadsTheVolumeOfItsRoot) {
    const testing::TempDir folder;
    const FreeDiskReader reader(FileSystemRoot(folder.path().toStdString()));
    const auto capacity = reader.diskCapacity();
    const auto free = reader.freeDisk();
    struct statvfs info {};
    ASSERT_EQ(::statvfs(folder.path().toUtf8().constData(), &info), 0);

    ASSERT_TRUE(capacity.has_value()) << capacity.error().text();
    ASSERT_TRUE(free.has_value()) << free.error().text();
    EXPECT_EQ(*capacity, static_cast<std::int64_t>(info.f_blocks * info.f_frsize));
    // Other processes may write in between; a few megabytes either way is the same reading.
    EXPECT_NEAR(static_cast<double>(*free), static_cast<double>(info.f_bavail * info.f_frsize), 64e6);
    EXPECT_LE(*free, *capacity);
}

TEST(FreeDiskReader, AMissingVolumeFailsWithItsErrno) {
    const testing::TempDir folder;
    const FreeDiskReader reader(FileSystemRoot(folder.file(QStringLiteral("gone")).toStdString()));
    const auto free = reader.freeDisk();
    ASSERT_FALSE(free.has_value());
    EXPECT_EQ(free.error().text(), "statvfsFailed(errno: 2)");
    EXPECT_EQ(reader.diskCapacity().error().text(), "statvfsFailed(errno: 2)");
}

} // namespace
} // namespace tolvenmark
