#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <sys/statvfs.h>

namespace tolvenmark {

// Space of the volume holding a path, in bytes, as signed 64-bit counts.
struct VolumeSpace {
    std::int64_t available = 0; // to unprivileged users
    std::int64_t capacity = 0;

    bool operator==(const VolumeSpace&) const = default;
};

struct VolumeSpaceError {
    enum class Kind {
        statvfsFailed,
        noBlockSize, // the file system reports neither a fragment nor a block size
    };
    Kind kind;
    int error = 0; // errno, for statvfsFailed

    bool operator==(const VolumeSpaceError&) const = default;
};

// Block counts times the fragment size (the block size where a file system reports no fragment size),
// saturating at the largest signed 64-bit value instead of overflowing.
std::expected<VolumeSpace, VolumeSpaceError> volumeSpaceFrom(const struct statvfs& info);

// statvfs(3) of `path`.
std::expected<VolumeSpace, VolumeSpaceError> readVolumeSpace(const std::string& path);

} // namespace tolvenmark
