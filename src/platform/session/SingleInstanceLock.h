#pragma once

#include <QString>
#include <expected>

namespace tolvenmark {

// Holds an exclusive lock on a file for the life of the process, so that only one instance runs per user.
class SingleInstanceLock {
public:
    enum class Failure { heldElsewhere, cannotOpen };

    // The lock file's folder: $XDG_RUNTIME_DIR, or a 0700 folder of the user's under /tmp.
    static QString defaultFolder();

    static std::expected<SingleInstanceLock, Failure> acquire(const QString& folder = defaultFolder());

    SingleInstanceLock(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock& operator=(SingleInstanceLock&&) = delete;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    ~SingleInstanceLock();

    const QString& path() const { return m_path; }

private:
    SingleInstanceLock(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd;
    QString m_path;
};

} // namespace tolvenmark
