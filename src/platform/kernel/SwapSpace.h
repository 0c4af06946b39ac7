#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <sys/sysinfo.h>

namespace tolvenmark {

// Swap in bytes as the kernel counts it.
struct SwapSpace {
    std::uint64_t used = 0;
    std::uint64_t total = 0;

    bool operator==(const SwapSpace&) const = default;
};

// sysinfo(2) or a stand-in: fills the record and returns 0, or returns -1 with errno set.
using SysinfoCall = std::function<int(struct sysinfo&)>;

int systemSysinfo(struct sysinfo& info);

// The swap fields of one sysinfo record in bytes. The kernel counts in units of mem_unit; a product that
// would not fit saturates, and free swap above the total (seen while a swap device is being removed) gives
// no use rather than a wrapped-around one.
SwapSpace swapSpaceFrom(const struct sysinfo& info);

// Fails with the call's errno.
std::expected<SwapSpace, int> readSwapSpace(const SysinfoCall& call);

} // namespace tolvenmark
