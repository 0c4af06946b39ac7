/*
 * Checks that a FileSystemRoot resolves absolute paths below its root directory and reads whole
 * files. The default root passes paths through unchanged and counts as real. When a read fails,
 * the result tells a missing path apart from one that exists but cannot be read.
 */
#include "platform/FileSystemRoot.h"

#include "fakes/TempDir.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::TempDir;

TEST(FileSystemRoot, LooksPathsUpBelowItsRoot) {
    EXPECT_EQ(FileSystemRoot().path("/proc/meminfo"), "/proc/meminfo");
    EXPECT_TRUE(FileSystemRoot().isReal());
    // Extra trailing slashes on the root collapse. A path with or without a leading slash lands in
    // the same place.
    const FileSystemRoot fixture("/tmp/fixture//");
    EXPECT_EQ(fixture.path("/proc/meminfo"), "/tmp/fixture/proc/meminfo");
    EXPECT_EQ(fixture.path("proc/meminfo"), "/tmp/fixture/proc/meminfo");
    EXPECT_FALSE(fixture.isReal());
}

TEST(FileSystemRoot, ReadsAWholeFileAndTellsAbsentFromUnreadable) {
    const TempDir temp;
    // 10000 bytes needs more than one read call, so the read must loop until the end of the file.
    const std::string big(10000, 'x'); // more than one read
    temp.write(QStringLiteral("proc/meminfo"), QByteArray::fromStdString(big));
    temp.write(QStringLiteral("proc/empty"), "");
    temp.makeFolder(QStringLiteral("proc/folder"));
    const FileSystemRoot root(temp.path().toStdString());

    EXPECT_EQ(root.read("/proc/meminfo"), big);
    EXPECT_EQ(root.read("/proc/empty"), "");
    // Both a missing file and a path below a regular file count as absent.
    ASSERT_FALSE(root.read("/proc/missing"));
    EXPECT_EQ(root.read("/proc/missing").error().text(), "absent");
    EXPECT_EQ(root.read("/proc/meminfo/below-a-file").error().text(), "absent");
    // A folder exists, so reading it is "unreadable" with its errno, not absent.
    EXPECT_EQ(root.read("/proc/folder").error().text(), "unreadable(errno: 21)");
}

} // namespace
} // namespace tolvenmark
