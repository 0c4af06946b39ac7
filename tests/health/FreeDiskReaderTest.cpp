/*
 * Checks FreeDiskReader against statvfs called directly on the same path. Capacity should equal
 * total blocks times fragment size, and free space the blocks available to unprivileged users.
 * Failures carry their errno, and the default folder comes from HOME or, when HOME is empty, from
 * the user database.
 */
#include "health/FreeDiskReader.h"

#include "fakes/ScopedEnvironment.h"
#include "fakes/TempDir.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tolvenmark {
namespace {

TEST(FreeDiskReader, ReadsTheVolumeOfItsFolder) {
    const testing::TempDir folder;
    const FreeDiskReader reader(folder.path().toStdString());
    const auto capacity = reader.diskCapacity();
    const auto free = reader.freeDisk();
    // The test's own statvfs call on the same folder is the reference both readings are compared
    // against.
    struct statvfs info {};
    ASSERT_EQ(::statvfs(folder.path().toUtf8().constData(), &info), 0);

    ASSERT_TRUE(capacity.has_value()) << capacity.error().text();
    ASSERT_TRUE(free.has_value()) << free.error().text();
    // f_blocks counts units of f_frsize, so the capacity is their product.
    EXPECT_EQ(*capacity, static_cast<std::int64_t>(info.f_blocks * info.f_frsize));
    // Other processes may write in between; a few megabytes either way is the same reading.
    EXPECT_NEAR(static_cast<double>(*free), static_cast<double>(info.f_bavail * info.f_frsize), 64e6);
    EXPECT_LE(*free, *capacity);
}

TEST(FreeDiskReader, AMissingVolumeFailsWithItsErrno) {
    const testing::TempDir folder;
    const FreeDiskReader reader(folder.file(QStringLiteral("gone")).toStdString());
    const auto free = reader.freeDisk();
    ASSERT_FALSE(free.has_value());
    // errno 2 is ENOENT: the "gone" path is never created inside the temporary folder, and both
    // readings report the same failure.
    EXPECT_EQ(free.error().text(), "statvfsFailed(errno: 2)");
    EXPECT_EQ(reader.diskCapacity().error().text(), "statvfsFailed(errno: 2)");
}

// /dev/shm stands in for a /home of its own: a volume other than the system's.
TEST(FreeDiskReader, ReadsTheVolumeOfTheHomeFolderByDefault) {
    struct statvfs system {};
    struct statvfs home {};
    ASSERT_EQ(::statvfs("/", &system), 0);
    // Skips when /dev/shm cannot be read or shares the root's filesystem id, since the two volumes
    // could not then be told apart.
    if (::statvfs("/dev/shm", &home) != 0 || home.f_fsid == system.f_fsid) {
        GTEST_SKIP() << "no volume apart from the system's to stand in for /home";
    }
    const testing::ScopedEnvironment homeFolder("HOME", "/dev/shm");
    EXPECT_EQ(FreeDiskReader::homeFolder(), "/dev/shm");
    const auto capacity = FreeDiskReader().diskCapacity();
    ASSERT_TRUE(capacity.has_value()) << capacity.error().text();
    EXPECT_EQ(*capacity, static_cast<std::int64_t>(home.f_blocks * home.f_frsize));
}

TEST(FreeDiskReader, WithoutHomeTheUserDatabaseTells) {
    const testing::ScopedEnvironment homeFolder("HOME", "");
    const struct passwd* user = ::getpwuid(::getuid());
    // An empty HOME falls back to the home directory in the passwd entry, or to "/" when getpwuid
    // finds no entry.
    EXPECT_EQ(FreeDiskReader::homeFolder(), user != nullptr ? std::string(user->pw_dir) : std::string("/"));
}

} // namespace
} // namespace tolvenmark
