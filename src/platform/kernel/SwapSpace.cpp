/*
 * Turns the swap counters of a sysinfo(2) record into byte counts, with the call itself passed in
 * so a caller can supply its own.
 */
#include "platform/kernel/SwapSpace.h"

#include <cerrno>
#include <limits>

namespace tolvenmark {

namespace {

std::uint64_t bytes(std::uint64_t count, std::uint64_t unit) {
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(count, unit, &product)) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return product;
}

} // namespace

int systemSysinfo(struct sysinfo& info) {
    return ::sysinfo(&info);
}

SwapSpace swapSpaceFrom(const struct sysinfo& info) {
    // Kernels before 2.3.23 left mem_unit at 0 and counted in bytes.
    const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    // For example, totalswap 2097152 with mem_unit 4096 gives 8589934592 bytes.
    const std::uint64_t total = bytes(info.totalswap, unit);
    const std::uint64_t free = bytes(info.freeswap, unit);
    return SwapSpace{free > total ? 0 : total - free, total};
}

std::expected<SwapSpace, int> readSwapSpace(const SysinfoCall& call) {
    struct sysinfo info {};
    // errno is cleared first so that a call failing without setting it reports EIO instead of a
    // stale value.
    errno = 0;
    if (call(info) != 0) {
        return std::unexpected(errno != 0 ? errno : EIO);
    }
    return swapSpaceFrom(info);
}

} // namespace tolvenmark
