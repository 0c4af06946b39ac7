/*
 * Tracks when the current warning and critical episodes began, moving both start dates with each
 * pressure level recorded.
 */
#include "health/PressureHistory.h"

namespace tolvenmark {

// A start keeps its first date while its level holds. Falling back clears the episodes above the
// new level, e.g. critical followed by warning keeps warningSince and clears criticalSince.
void PressureHistory::record(MemoryPressure pressure, Date at) {
    switch (pressure) {
    case MemoryPressure::normal:
        warningSince.reset();
        criticalSince.reset();
        return;
    case MemoryPressure::warning:
        if (!warningSince) {
            warningSince = at;
        }
        criticalSince.reset();
        return;
    case MemoryPressure::critical:
        if (!warningSince) {
            warningSince = at;
        }
        if (!criticalSince) {
            criticalSince = at;
        }
        return;
    }
}

} // namespace tolvenmark
