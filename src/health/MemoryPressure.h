#pragma once

#include "support/JsonCodec.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvenmark {

// The kernel's memory-pressure level, with its raw values; a larger raw value is worse, so the enum's own
// order compares levels.
enum class MemoryPressure : std::int32_t { normal = 1, warning = 2, critical = 4 };

inline constexpr std::array<MemoryPressure, 3> allMemoryPressures{MemoryPressure::normal, MemoryPressure::warning,
                                                                  MemoryPressure::critical};

constexpr std::int32_t rawValue(MemoryPressure pressure) {
    return static_cast<std::int32_t>(pressure);
}

// Exactly 1, 2 and 4 name a level.
constexpr std::optional<MemoryPressure> memoryPressureFromRaw(std::int32_t raw) {
    switch (raw) {
    case 1:
        return MemoryPressure::normal;
    case 2:
        return MemoryPressure::warning;
    case 4:
        return MemoryPressure::critical;
    default:
        return std::nullopt;
    }
}

std::string_view name(MemoryPressure pressure);

// "Normal", "Warning", "Critical".
QString localizedName(MemoryPressure pressure);

// Stored as the bare raw number; any other number fails with a data-corrupted error.
json::Json encodeMemoryPressure(MemoryPressure pressure);
MemoryPressure decodeMemoryPressure(const json::Json& value); // throws json::DecodingError

} // namespace tolvenmark
