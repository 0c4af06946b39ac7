#pragma once

#include "platform/kernel/SwapSpace.h"

#include <cstdint>
#include <expected>
#include <string>

namespace tolvenmark {

// Swap in use and swap available, in bytes.
struct SwapUsage {
    std::uint64_t used = 0;
    std::uint64_t total = 0;

    bool operator==(const SwapUsage&) const = default;
};

// Reads swap from the kernel at every poll; keeps nothing between calls and may run on any thread.
class SwapReader {
public:
    struct ReadError {
        int error = 0; // errno of sysinfo(2)

        bool operator==(const ReadError&) const = default;
        std::string text() const; // "sysinfoFailed(errno: 14)"
    };

    explicit SwapReader(SysinfoCall sysinfo = systemSysinfo);

    std::expected<SwapUsage, ReadError> read() const;

private:
    SysinfoCall m_sysinfo;
};

} // namespace tolvenmark
