/*
 * Picks four sizes out of /proc/meminfo. Each line is split into words, and its first word is
 * matched against the keys. bytesOf turns "<number> kB" into bytes. The first repeated key or
 * malformed line ends parsing with a reason, and so does a missing required key after the last
 * line.
 */
#include "platform/kernel/MemInfo.h"

#include "platform/kernel/KernelText.h"

#include <array>
#include <limits>
#include <optional>

namespace tolvenmark {

namespace {

// "MemTotal:       24682084 kB": the kernel prints these sizes in KiB.
std::optional<std::uint64_t> bytesOf(const std::vector<std::string_view>& words) {
    // Exactly the key, a number and "kB" are required; "MemTotal: 24682084" without its unit is
    // malformed.
    if (words.size() != 3 || words[2] != "kB") {
        return std::nullopt;
    }
    const auto kib = kerneltext::toUInt64(words[1]);
    // The largest KiB count whose byte value still fits is max / 1024; anything above would wrap
    // when multiplied.
    if (!kib || *kib > std::numeric_limits<std::uint64_t>::max() / 1024) {
        return std::nullopt;
    }
    return *kib * 1024;
}

} // namespace

std::expected<MemInfo, MemInfoParseError> parseMemInfo(std::string_view text) {
    constexpr std::array<std::string_view, 4> keys{"MemTotal:", "MemAvailable:", "SwapTotal:", "SwapFree:"};
    // Indexed like `keys`; a slot stays empty until its line is met, which is also how a repeat is
    // noticed.
    std::array<std::optional<std::uint64_t>, 4> values;
    for (const std::string_view line : kerneltext::splitLines(text)) {
        const auto words = kerneltext::splitWords(line);
        if (words.empty()) {
            continue;
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The key must be the whole first word with its colon, so lines such as "SwapCached:"
            // never match "SwapTotal:".
            if (words.front() != keys[i]) {
                continue;
            }
            if (values[i]) {
                return std::unexpected(MemInfoParseError{"repeated line: " + std::string(keys[i])});
            }
            values[i] = bytesOf(words);
            if (!values[i]) {
                return std::unexpected(MemInfoParseError{"malformed line: " + std::string(line)});
            }
        }
    }
    if (!values[0] || *values[0] == 0) {
        return std::unexpected(MemInfoParseError{"no MemTotal"});
    }
    if (!values[1]) {
        return std::unexpected(MemInfoParseError{"no MemAvailable"});
    }
    return MemInfo{*values[0], *values[1], values[2].value_or(0), values[3].value_or(0)};
}

} // namespace tolvenmark
