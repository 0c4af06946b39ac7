#include "health/PollTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvenmark {

PollTimerSettings pollTimerSettings(double interval) {
    constexpr double largestPeriod = std::numeric_limits<int>::max();
    // Not a period at all: the shortest one the settings offer, never a timer that spins.
    const double seconds = interval > 0 ? interval : shortestPollInterval;
    const double period = std::clamp(std::round(seconds * 1000.0), 1.0, largestPeriod);
    PollTimerSettings settings;
    settings.periodMs = static_cast<int>(period);
    settings.leewayMs = static_cast<std::int64_t>(std::floor(period / 10.0));
    settings.type = settings.leewayMs * 20 >= settings.periodMs ? Qt::CoarseTimer : Qt::PreciseTimer;
    return settings;
}

} // namespace tolvenmark
