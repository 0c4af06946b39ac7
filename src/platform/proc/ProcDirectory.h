#pragma once

#include "platform/FileSystemRoot.h"
#include "platform/proc/ProcStat.h"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tolvenmark {

// Bytes read from a process file, kept between reads so a scan of every process allocates once.
class ReadBuffer {
public:
    explicit ReadBuffer(std::size_t capacity = 16384) : m_bytes(capacity) {}

private:
    friend class ProcDirectory;
    std::vector<char> m_bytes;
};

// An open /proc (below a FileSystemRoot) with the per-process reads of a scan. Files are read with
// openat/read relative to the open folder: no path is built on the heap, and a process that ended in
// the meantime shows up as `absent`. Move-only.
class ProcDirectory {
public:
    static std::expected<ProcDirectory, int> open(const FileSystemRoot& root); // fails with errno

    ProcDirectory(ProcDirectory&& other) noexcept;
    ProcDirectory& operator=(ProcDirectory&& other) noexcept;
    ProcDirectory(const ProcDirectory&) = delete;
    ProcDirectory& operator=(const ProcDirectory&) = delete;
    ~ProcDirectory();

    // The positive numeric entries, in directory order (ascending on a real /proc); fails with errno.
    std::expected<std::vector<pid_t>, int> listPIDs() const;

    // /proc/<pid>/<file> into `buffer`; the view lives until the buffer's next use.
    std::expected<std::string_view, ReadError> read(pid_t pid, std::string_view file, ReadBuffer& buffer) const;
    // A file of /proc itself ("net/unix"), the same way.
    std::expected<std::string_view, ReadError> read(std::string_view file, ReadBuffer& buffer) const;
    std::expected<ProcStat, ReadError> stat(pid_t pid, ReadBuffer& buffer) const;
    std::expected<ProcStatus, ReadError> status(pid_t pid, ReadBuffer& buffer) const;

    // The executable's path from the exe link, without the " (deleted)" the kernel appends for a replaced
    // file. Absent when the link cannot be read (another user's process, a kernel thread, an ended one).
    std::optional<std::string> executable(pid_t pid) const;

    // Calls `visit` with what each of the process's open descriptors is ("/home/u/a.part", "socket:[123]")
    // until it returns true; false when none did, or when they cannot be seen (another user's process, an
    // ended one).
    bool anyOpenFile(pid_t pid, const std::function<bool(std::string_view target)>& visit) const;

private:
    explicit ProcDirectory(int fd) : m_fd(fd) {}
    std::expected<std::string_view, ReadError> readAt(const char* relative, ReadBuffer& buffer) const;
    int m_fd = -1;
};

} // namespace tolvenmark
