/*
 * Reads small system files into strings with plain open/read, and maps system paths onto a root
 * folder. readSmallFile sorts open failures into absent (ENOENT, ENOTDIR) or unreadable with the
 * errno, reads 4096-byte chunks until end of file and retries reads interrupted by a signal.
 * FileSystemRoot strips trailing slashes from its root so that path() can join with exactly one
 * slash.
 */
#include "platform/FileSystemRoot.h"

#include <fcntl.h>
#include <unistd.h>

namespace tolvenmark {

std::string ReadError::text() const {
    if (kind == Kind::absent) {
        return "absent";
    }
    return "unreadable(errno: " + std::to_string(error) + ")";
}

std::expected<std::string, ReadError> readSmallFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // errno is copied at once, before anything else can change it.
        const int error = errno;
        return std::unexpected(ReadError{error == ENOENT || error == ENOTDIR ? ReadError::Kind::absent
                                                                             : ReadError::Kind::unreadable,
                                         error});
    }
    std::string contents;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            contents.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        if (count == 0) {
            break;
        }
        if (errno == EINTR) {
            continue;
        }
        // Copied before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return std::unexpected(ReadError{ReadError::Kind::unreadable, error});
    }
    ::close(fd);
    return contents;
}

FileSystemRoot::FileSystemRoot(std::string root) : m_root(std::move(root)) {
    // So "/" becomes empty, the real-machine root, and "fix//" becomes "fix".
    while (!m_root.empty() && m_root.back() == '/') {
        m_root.pop_back();
    }
}

std::string FileSystemRoot::path(std::string_view absolute) const {
    std::string full = m_root;
    // A path without a leading slash still gets one: root "fix" with "proc/x" gives "fix/proc/x",
    // and an empty root with "/proc/meminfo" gives "/proc/meminfo".
    if (absolute.empty() || absolute.front() != '/') {
        full += '/';
    }
    full += absolute;
    return full;
}

} // namespace tolvenmark
