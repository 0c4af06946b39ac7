#pragma once

#include "platform/FileSystemRoot.h"

#include <cstdint>
#include <expected>
#include <string>

namespace tolvenmark {

// Free and total space of the volume the system runs from. Keeps nothing between calls and may run on any
// thread.
class FreeDiskReader {
public:
    struct ReadError {
        enum class Kind {
            statvfsFailed,
            unavailable, // the volume reports no block size to count in
        };
        Kind kind;
        int error = 0; // errno, for statvfsFailed

        bool operator==(const ReadError&) const = default;
        std::string text() const; // "statvfsFailed(errno: 2)", "unavailable"
    };

    // Reads the volume of `root`'s "/".
    explicit FreeDiskReader(FileSystemRoot root = {});

    // Bytes an ordinary user may still write.
    std::expected<std::int64_t, ReadError> freeDisk() const;
    std::expected<std::int64_t, ReadError> diskCapacity() const;

private:
    FileSystemRoot m_root;
};

} // namespace tolvenmark
