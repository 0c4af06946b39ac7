#pragma once

#include <cstdint>

namespace tolvenmark {

// The limits a snapshot is judged against, derived from the settings.
struct HealthThresholds {
    double uptime = 0;               // seconds; an uptime above this is long
    std::uint64_t swapUsed = 0;      // bytes; swap use above this is heavy
    bool countsHighPressure = false; // whether held warning pressure counts against the machine

    bool operator==(const HealthThresholds&) const = default;
};

} // namespace tolvenmark
