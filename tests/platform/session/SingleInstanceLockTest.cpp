/*
 * Tests SingleInstanceLock. Acquiring in a folder holds tolvenmark.lock there and makes a second
 * acquire fail with heldElsewhere until the first lock is destroyed. The held descriptor must
 * carry close-on-exec. Paths where no lock file can be opened give cannotOpen. defaultFolder is
 * XDG_RUNTIME_DIR when set, else /tmp/tolvenmark-<uid>, created as a directory with mode 0700
 * owned by the user.
 */
#include "platform/session/SingleInstanceLock.h"

#include "fakes/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvenmark {
namespace {

using testing::TempDir;

// The descriptor this process holds open on `path`, found through /proc/self/fd.
std::optional<int> descriptorOf(const QString& path) {
    // Each entry in /proc/self/fd is a symlink named by a descriptor number and pointing at the
    // opened file, so the entry whose target equals path exactly is the descriptor; no match gives
    // nullopt.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(entry)).symLinkTarget() == path) {
            return entry.toInt();
        }
    }
    return std::nullopt;
}

TEST(SingleInstanceLock, ASecondAcquireFailsWhileTheFirstIsHeld) {
    const TempDir temp;
    std::optional<SingleInstanceLock> first;
    {
        auto acquired = SingleInstanceLock::acquire(temp.path());
        ASSERT_TRUE(acquired);
        // The lock is moved out of the temporary result inside this scope, so the checks below
        // also show that the moved-to object keeps the lock after the original is destroyed.
        first.emplace(std::move(*acquired));
    }
    EXPECT_EQ(first->path(), temp.file(QStringLiteral("tolvenmark.lock")));

    const auto second = SingleInstanceLock::acquire(temp.path());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), SingleInstanceLock::Failure::heldElsewhere);

    // Destroying the lock must release it, or this third acquire would fail with heldElsewhere.
    first.reset();
    EXPECT_TRUE(SingleInstanceLock::acquire(temp.path()));
}

// A tool the app starts must not inherit the lock and keep it alive after the app quits.
TEST(SingleInstanceLock, TheLockIsNotInheritedAcrossExec) {
    const TempDir temp;
    const auto lock = SingleInstanceLock::acquire(temp.path());
    ASSERT_TRUE(lock);
    const auto fd = descriptorOf(lock->path());
    ASSERT_TRUE(fd);
    // The lock's own descriptor has the FD_CLOEXEC bit set, so it closes on exec.
    EXPECT_NE(fcntl(*fd, F_GETFD) & FD_CLOEXEC, 0);
}

TEST(SingleInstanceLock, CannotOpenWhereNoLockFileCanBe) {
    const TempDir temp;
    // A regular file given as the folder, a directory sitting at the lock file's name, and an
    // empty path each fail with cannotOpen.
    const QString file = temp.write(QStringLiteral("a-file"), "not a folder");
    EXPECT_EQ(SingleInstanceLock::acquire(file).error(), SingleInstanceLock::Failure::cannotOpen);
    temp.makeFolder(QStringLiteral("held/tolvenmark.lock"));
    EXPECT_EQ(SingleInstanceLock::acquire(temp.file(QStringLiteral("held"))).error(),
              SingleInstanceLock::Failure::cannotOpen);
    EXPECT_EQ(SingleInstanceLock::acquire(QString()).error(), SingleInstanceLock::Failure::cannotOpen);
}

TEST(SingleInstanceLock, TheFolderIsTheRuntimeFolderOrAPrivateOneUnderTmp) {
    const TempDir temp;
    qputenv("XDG_RUNTIME_DIR", temp.path().toUtf8());
    EXPECT_EQ(SingleInstanceLock::defaultFolder(), temp.path());

    qunsetenv("XDG_RUNTIME_DIR");
    const QString folder = SingleInstanceLock::defaultFolder();
    EXPECT_EQ(folder, QStringLiteral("/tmp/tolvenmark-%1").arg(getuid()));
    struct stat info {};
    // lstat rather than stat, so a symlink at this path would fail the S_ISDIR check instead of
    // being followed.
    ASSERT_EQ(lstat(folder.toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());
}

} // namespace
} // namespace tolvenmark
