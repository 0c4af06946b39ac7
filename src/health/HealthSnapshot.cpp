/*
 * Turns one reading into a verdict. reason returns the first case that applies, in a fixed order
 * of precedence. level maps the same conditions to a colour. Both check critical pressure first
 * and share highPressureCounts.
 */
#include "health/HealthSnapshot.h"

namespace tolvenmark {

// Walks the ascending warning points from the largest down, so the first one reached is the
// largest. With points {3888000, 4147200}, awake 4000000 gives 3888000 and awake 3000000 gives
// none. An empty list also gives none.
std::optional<double> HealthSnapshot::knownBugWarning() const {
    if (!knownBug) {
        return std::nullopt;
    }
    for (auto point = knownBug->warnings.rbegin(); point != knownBug->warnings.rend(); ++point) {
        if (awake >= *point) {
            return *point;
        }
    }
    return std::nullopt;
}

bool HealthSnapshot::highPressureCounts(const HealthThresholds& thresholds) const {
    // Only the warning level is counted here; critical is handled before this is asked.
    return memoryPressure == MemoryPressure::warning && thresholds.countsHighPressure && highPressureHeld;
}

std::optional<HealthReason> HealthSnapshot::reason(const HealthThresholds& thresholds) const {
    if (memoryPressure == MemoryPressure::critical) {
        return HealthReason{HealthReason::CriticalPressure{}};
    }
    if (highPressureCounts(thresholds)) {
        return HealthReason{HealthReason::HighPressure{}};
    }
    // The comparison is strict: swap exactly at the threshold is not heavy.
    if (swapUsed > thresholds.swapUsed) {
        return HealthReason{HealthReason::HeavySwap{swapUsed}};
    }
    if (knownBug && knownBugWarning()) {
        return HealthReason{HealthReason::KnownBug{*knownBug, awake}};
    }
    if (pendingUpdate) {
        return HealthReason{HealthReason::UpdateWaiting{*pendingUpdate}};
    }
    if (uptime > thresholds.uptime) {
        return HealthReason{HealthReason::LongUptime{uptime}};
    }
    return std::nullopt;
}

HealthLevel HealthSnapshot::level(const HealthThresholds& thresholds) const {
    if (memoryPressure == MemoryPressure::critical) {
        return HealthLevel::red;
    }
    if (highPressureCounts(thresholds)) {
        // Held high pressure together with a long uptime raises the level to red. The reason for
        // that case is still HighPressure.
        return uptime > thresholds.uptime ? HealthLevel::red : HealthLevel::yellow;
    }
    // All these cases give yellow, so their order here does not matter.
    if (uptime > thresholds.uptime || swapUsed > thresholds.swapUsed || knownBugWarning() || pendingUpdate) {
        return HealthLevel::yellow;
    }
    return HealthLevel::green;
}

} // namespace tolvenmark
