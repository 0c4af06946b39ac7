#include "health/PollTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvenmark {

PollTimerSettings pollTimerSettings(double interval) {
    constexpr double largestPeriod = std::numeric_limits<int>::max();
    const double ms = std::isfinite(interval) ? std::round(interval * 1000.0) : largestPeriod;
    const double period = std::clamp(ms, 1.0, largestPeriod);
    PollTimerSettings settings;
    settings.periodMs = static_cast<int>(period);
    settings.leewayMs = static_cast<std::int64_t>(std::floor(period / 10.0));
    settings.type = settings.leewayMs * 20 >= settings.periodMs ? Qt::CoarseTimer : Qt::PreciseTimer;
    return settings;
}

} // namespace tolvenmark
