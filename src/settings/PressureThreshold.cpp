/*
 * Converts pressure thresholds to and from the raw text they are stored under, with each
 * threshold's name being its raw text.
 */
#include "settings/PressureThreshold.h"

#include "support/RawValue.h"

namespace tolvenmark {

std::string_view rawValue(PressureThreshold threshold) {
    switch (threshold) {
    case PressureThreshold::warning:
        return "warning";
    case PressureThreshold::critical:
        return "critical";
    }
    // A value outside the two enumerators, reachable only by a cast, reads as warning.
    return "warning";
}

std::string_view name(PressureThreshold threshold) {
    return rawValue(threshold);
}

std::optional<PressureThreshold> pressureThresholdFromRaw(std::string_view raw) {
    return caseWithRawValue(allPressureThresholds, raw);
}

} // namespace tolvenmark
