#include "platform/proc/ProcDirectory.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

namespace tolvenmark {

namespace {

// "<pid>/<file>" in a fixed buffer.
struct RelativePath {
    std::array<char, 96> text{};

    // The pid takes at most 11 characters, inside the first 16, and the file name is cut to what
    // fits before the final NUL. For example, pid 1234 and "cmdline" give "1234/cmdline".
    RelativePath(pid_t pid, std::string_view file) {
        char* end = std::to_chars(text.data(), text.data() + 16, pid).ptr;
        *end++ = '/';
        const std::size_t room = text.size() - static_cast<std::size_t>(end - text.data()) - 1;
        const std::size_t count = std::min(file.size(), room);
        end = std::copy_n(file.data(), count, end);
        *end = '\0';
    }
    const char* c_str() const { return text.data(); }
};

ReadError readError(int error) {
    // ESRCH: the process ended between opening its folder and reading.
    const bool absent = error == ENOENT || error == ENOTDIR || error == ESRCH;
    return ReadError{absent ? ReadError::Kind::absent : ReadError::Kind::unreadable, error};
}

} // namespace

std::expected<ProcDirectory, int> ProcDirectory::open(const FileSystemRoot& root) {
    const int fd = ::open(root.path("/proc").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(errno);
    }
    return ProcDirectory(fd);
}

// The source is left with -1, so its destructor never closes the descriptor now held here.
ProcDirectory::ProcDirectory(ProcDirectory&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

ProcDirectory& ProcDirectory::operator=(ProcDirectory&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

ProcDirectory::~ProcDirectory() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::expected<std::vector<pid_t>, int> ProcDirectory::listPIDs() const {
    // A fresh descriptor from "." lets closedir close it without taking m_fd, and each listing
    // starts at the folder's beginning.
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(errno);
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(error);
    }
    std::vector<pid_t> pids;
    pids.reserve(1024);
    for (;;) {
        // errno is cleared so a null readdir result can be told apart: an error if errno is set,
        // otherwise the end of the folder.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0) {
                return std::unexpected(errno);
            }
            break;
        }
        const std::string_view name = entry->d_name;
        pid_t pid = 0;
        const auto result = std::from_chars(name.data(), name.data() + name.size(), pid);
        // Only all-digit names parse, so "self", "net" and the like are skipped, and "0" is
        // refused.
        if (result.ec == std::errc() && result.ptr == name.data() + name.size() && pid > 0) {
            pids.push_back(pid);
        }
    }
    return pids;
}

std::expected<std::string_view, ReadError> ProcDirectory::read(pid_t pid, std::string_view file,
                                                               ReadBuffer& buffer) const {
    return readAt(RelativePath(pid, file).c_str(), buffer);
}

std::expected<std::string_view, ReadError> ProcDirectory::read(std::string_view file, ReadBuffer& buffer) const {
    // Unlike the per-process read, this builds the path in a std::string.
    return readAt(std::string(file).c_str(), buffer);
}

std::expected<std::string_view, ReadError> ProcDirectory::readAt(const char* relative, ReadBuffer& buffer) const {
    const int fd = ::openat(m_fd, relative, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return std::unexpected(readError(errno));
    }
    auto& bytes = buffer.m_bytes;
    std::size_t size = 0;
    for (;;) {
        // The buffer doubles when full and keeps its size for later reads. With 16384 bytes, a
        // 300-byte stat arrives in one short read. A 20000-byte file fills the first read, then
        // the buffer doubles to 32768 and a short second read ends the loop.
        if (size == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const std::size_t room = bytes.size() - size;
        const ssize_t count = ::read(fd, bytes.data() + size, room);
        if (count > 0) {
            size += static_cast<std::size_t>(count);
            // A /proc file is produced whole and handed out in one read when it fits, and a regular file
            // returns less than asked only at its end: a short read saves a second call.
            if (static_cast<std::size_t>(count) < room) {
                break;
            }
            continue;
        }
        if (count == 0) {
            break;
        }
        // An interrupted read is retried, keeping what was already read.
        if (errno == EINTR) {
            continue;
        }
        const int error = errno;
        ::close(fd);
        return std::unexpected(readError(error));
    }
    ::close(fd);
    return std::string_view(bytes.data(), size);
}

std::expected<ProcStat, ReadError> ProcDirectory::stat(pid_t pid, ReadBuffer& buffer) const {
    const auto text = read(pid, "stat", buffer);
    if (!text) {
        return std::unexpected(text.error());
    }
    auto parsed = parseProcStat(*text);
    if (!parsed) {
        // A stat file without its fields: unreadable as far as a scan cares.
        return std::unexpected(ReadError{ReadError::Kind::unreadable, EINVAL});
    }
    return std::move(*parsed);
}

std::expected<ProcStatus, ReadError> ProcDirectory::status(pid_t pid, ReadBuffer& buffer) const {
    const auto text = read(pid, "status", buffer);
    if (!text) {
        return std::unexpected(text.error());
    }
    return parseProcStatus(*text);
}

std::optional<std::string> ProcDirectory::executable(pid_t pid) const {
    const RelativePath path(pid, "exe");
    std::array<char, 4096> target{};
    const ssize_t count = ::readlinkat(m_fd, path.c_str(), target.data(), target.size());
    // readlinkat adds no NUL and truncates silently, so a result that fills the buffer is refused
    // as possibly cut off.
    if (count <= 0 || static_cast<std::size_t>(count) == target.size()) {
        return std::nullopt; // refused, gone, or too long to be whole
    }
    std::string_view text(target.data(), static_cast<std::size_t>(count));
    constexpr std::string_view deleted = " (deleted)";
    if (text.ends_with(deleted)) {
        text.remove_suffix(deleted.size());
    }
    if (text.empty()) {
        return std::nullopt;
    }
    return std::string(text);
}

// Does the same walk as holdsOpenFile, but relative to the open /proc, stopping at the first
// target visit accepts.
bool ProcDirectory::anyOpenFile(pid_t pid, const std::function<bool(std::string_view target)>& visit) const {
    const RelativePath path(pid, "fd");
    const int fd = ::openat(m_fd, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        ::close(fd);
        return false;
    }
    std::array<char, 4096> target{};
    while (const dirent* entry = ::readdir(dir.get())) {
        // Skips "." and "..", since descriptor entries are numbers.
        if (entry->d_name[0] == '.') {
            continue;
        }
        const ssize_t length = ::readlinkat(::dirfd(dir.get()), entry->d_name, target.data(), target.size());
        if (length > 0 && static_cast<std::size_t>(length) < target.size() &&
            visit(std::string_view(target.data(), static_cast<std::size_t>(length)))) {
            return true;
        }
    }
    return false;
}

} // namespace tolvenmark
