#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace tolvenmark {

// Free and total space of the volume that holds the user's data: the one of the home folder, which is not
// the system's volume where /home is a volume of its own or the system runs from a read-only image. Keeps
// nothing between calls and may run on any thread.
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

    // Reads the volume that holds `folder`.
    explicit FreeDiskReader(std::string folder = homeFolder());

    // $HOME, else the home folder of the user database, else "/".
    static std::string homeFolder();

    // Bytes an ordinary user may still write.
    std::expected<std::int64_t, ReadError> freeDisk() const;
    std::expected<std::int64_t, ReadError> diskCapacity() const;

private:
    std::string m_folder;
};

} // namespace tolvenmark
