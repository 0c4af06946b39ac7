#pragma once

#include "health/MemoryPressure.h"
#include "support/Date.h"

#include <optional>

namespace tolvenmark {

// Since when the current episode of pressure has lasted. `criticalSince` present implies `warningSince`
// present and not later; critical pressure also starts the warning episode.
struct PressureHistory {
    std::optional<Date> warningSince;
    std::optional<Date> criticalSince;

    bool operator==(const PressureHistory&) const = default;

    void record(MemoryPressure pressure, Date at);
};

} // namespace tolvenmark
