/*
 * Computes a volume's free and total bytes from statvfs(3), retrying the call across signals and
 * converting block counts to signed byte counts.
 */
#include "platform/kernel/VolumeSpace.h"

#include <cerrno>
#include <limits>

namespace tolvenmark {

namespace {

std::int64_t bytes(std::uint64_t blocks, std::uint64_t blockSize) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t product = 0;
    // Also saturates when the product fits in 64 unsigned bits but not in the signed range
    // VolumeSpace holds.
    if (__builtin_mul_overflow(blocks, blockSize, &product) || product > largest) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(product);
}

} // namespace

std::expected<VolumeSpace, VolumeSpaceError> volumeSpaceFrom(const struct statvfs& info) {
    const std::uint64_t blockSize = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    if (blockSize == 0) {
        return std::unexpected(VolumeSpaceError{VolumeSpaceError::Kind::noBlockSize});
    }
    // For example, f_frsize 4096 and f_bavail 1000000 give 4096000000 available bytes.
    return VolumeSpace{bytes(info.f_bavail, blockSize), bytes(info.f_blocks, blockSize)};
}

std::expected<VolumeSpace, VolumeSpaceError> readVolumeSpace(const std::string& path) {
    struct statvfs info {};
    int result = 0;
    do {
        result = ::statvfs(path.c_str(), &info);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // errno is read straight after the failed call, before anything else can change it.
        return std::unexpected(VolumeSpaceError{VolumeSpaceError::Kind::statvfsFailed, errno});
    }
    return volumeSpaceFrom(info);
}

} // namespace tolvenmark
