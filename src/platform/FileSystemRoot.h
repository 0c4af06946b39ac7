#pragma once

#include <cerrno>
#include <expected>
#include <string>
#include <string_view>

namespace tolvenmark {

// Why a small system file could not be read. Absent, unreadable and (in parsers) malformed stay distinct.
struct ReadError {
    enum class Kind { absent, unreadable };
    Kind kind;
    int error = 0; // errno

    bool operator==(const ReadError&) const = default;
    std::string text() const; // "absent" / "unreadable(errno: 13)"
};

// Reads a small file (under /proc, /sys, /run, /etc) with plain open/read into a string: no iostreams, no
// Qt. Files under /proc report a size of 0, so it reads until end of file.
std::expected<std::string, ReadError> readSmallFile(const std::string& path);

// Where system files are looked up: "/" on the real machine, a fixture folder in tests. Readers only open
// paths below their root.
class FileSystemRoot {
public:
    FileSystemRoot() = default;
    explicit FileSystemRoot(std::string root);

    // `absolute` is a path as on a real system ("/proc/meminfo").
    std::string path(std::string_view absolute) const;
    std::expected<std::string, ReadError> read(std::string_view absolute) const { return readSmallFile(path(absolute)); }
    const std::string& root() const { return m_root; }
    bool isReal() const { return m_root.empty(); }

private:
    std::string m_root; // without a trailing slash; empty for "/"
};

} // namespace tolvenmark
