/*
 * Converts MemoryPressure levels to an identifier, a translated label, and a bare JSON number, and
 * decodes them back.
 */
#include "health/MemoryPressure.h"

#include "support/Text.h"

#include <string>

namespace tolvenmark {

// "unknown" is returned only for a value outside the three levels, for example one cast from raw
// 3.
std::string_view name(MemoryPressure pressure) {
    switch (pressure) {
    case MemoryPressure::normal:
        return "normal";
    case MemoryPressure::warning:
        return "warning";
    case MemoryPressure::critical:
        return "critical";
    }
    return "unknown";
}

QString localizedName(MemoryPressure pressure) {
    switch (pressure) {
    case MemoryPressure::normal:
        //: Memory pressure level
        return localized("MemoryPressure", "Normal");
    case MemoryPressure::warning:
        //: Memory pressure level
        return localized("MemoryPressure", "Warning");
    case MemoryPressure::critical:
        //: Memory pressure level
        return localized("MemoryPressure", "Critical");
    }
    // Reached only for a value outside the enum; it gives an empty string.
    return {};
}

json::Json encodeMemoryPressure(MemoryPressure pressure) {
    return rawValue(pressure);
}

// The value is converted to Int32 first; the check for a known level comes after. A raw 3 throws
// with 3 in the message.
MemoryPressure decodeMemoryPressure(const json::Json& value) {
    const std::int32_t raw = json::toInt32(value);
    const auto pressure = memoryPressureFromRaw(raw);
    if (!pressure) {
        throw json::DecodingError("Cannot initialize MemoryPressure from invalid Int32 value " + std::to_string(raw));
    }
    return *pressure;
}

} // namespace tolvenmark
