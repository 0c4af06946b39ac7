#pragma once

#include "health/HealthLevel.h"
#include "health/HealthReason.h"
#include "health/HealthThresholds.h"
#include "health/KnownBug.h"
#include "health/MemoryPressure.h"
#include "support/Date.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace tolvenmark {

// One reading of the machine, and the rules that turn it into a verdict.
struct HealthSnapshot {
    double uptime = 0; // seconds since boot, sleep included
    MemoryPressure memoryPressure = MemoryPressure::normal;
    std::uint64_t swapUsed = 0;
    std::uint64_t swapTotal = 0;
    Date sampledAt;
    std::optional<QString> pendingUpdate; // "macOS 27.1", as shown to the user
    double awake = 0;                     // seconds awake since boot, sleep excluded
    std::optional<KnownBug> knownBug;     // resolved once when the monitor is built
    bool highPressureHeld = false;        // warning-or-worse pressure has lasted 600 s

    bool operator==(const HealthSnapshot&) const = default;

    // The largest warning point of the known defect that time awake has reached.
    std::optional<double> knownBugWarning() const;

    // The first reason that applies, in the order of precedence; none exactly when the level is green.
    std::optional<HealthReason> reason(const HealthThresholds& thresholds) const;
    HealthLevel level(const HealthThresholds& thresholds) const;

private:
    bool highPressureCounts(const HealthThresholds& thresholds) const;
};

} // namespace tolvenmark
