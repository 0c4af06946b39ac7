/*
 * Keeps one instance per user by holding a non-blocking exclusive flock on a lock file in the
 * user's runtime folder, or in a private folder under /tmp. acquire() opens or creates the file
 * and locks it. The returned object owns the descriptor, and closing it in the destructor releases
 * the lock. A move leaves the source holding -1, so the descriptor is closed by one object only.
 */
#include "platform/session/SingleInstanceLock.h"

#include <QByteArray>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tolvenmark {

QString SingleInstanceLock::defaultFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        return runtime;
    }
    const QString folder = QStringLiteral("/tmp/tolvenmark-%1").arg(getuid());
    const QByteArray native = folder.toLocal8Bit();
    // The result is ignored because the folder may already exist; the lstat below decides whether
    // it can be used.
    mkdir(native.constData(), 0700);
    // Never trust a folder another user made or left open to others.
    struct stat info{};
    // lstat does not follow a symlink at this path, so a link there fails the directory test; the
    // empty result then makes acquire fail with cannotOpen.
    if (lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        return {};
    }
    // A folder of ours that is open to group or others is narrowed to 0700.
    if ((info.st_mode & 0077) != 0) {
        chmod(native.constData(), 0700);
    }
    return folder;
}

std::expected<SingleInstanceLock, SingleInstanceLock::Failure> SingleInstanceLock::acquire(const QString& folder) {
    if (folder.isEmpty()) {
        return std::unexpected(Failure::cannotOpen);
    }
    const QString path = folder + QStringLiteral("/tolvenmark.lock");
    // O_NOFOLLOW refuses a symlink as the lock file, and O_CLOEXEC keeps programs started with
    // exec from inheriting the descriptor.
    const int fd = open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return std::unexpected(Failure::cannotOpen);
    }
    // With LOCK_NB a lock held by another process fails at once with EWOULDBLOCK instead of
    // waiting; errno is saved before close can change it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return std::unexpected(error == EWOULDBLOCK ? Failure::heldElsewhere : Failure::cannotOpen);
    }
    return SingleInstanceLock(fd, path);
}

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

SingleInstanceLock::~SingleInstanceLock() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

} // namespace tolvenmark
