#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tolvenmark {

// The lines of /proc/meminfo that the pressure classifier reads, in bytes.
struct MemInfo {
    std::uint64_t memTotal = 0;
    std::uint64_t memAvailable = 0;
    std::uint64_t swapTotal = 0;
    std::uint64_t swapFree = 0;

    bool operator==(const MemInfo&) const = default;
};

struct MemInfoParseError {
    std::string reason;

    bool operator==(const MemInfoParseError&) const = default;
};

// MemTotal (non-zero) and MemAvailable (kernel 3.14 and later) must be present; a kernel built without
// swap support still prints SwapTotal and SwapFree, but their absence reads as no swap. A repeated or
// malformed line among these four, or a size too large for 64 bits, makes the text malformed; other lines
// are not read.
std::expected<MemInfo, MemInfoParseError> parseMemInfo(std::string_view text);

} // namespace tolvenmark
