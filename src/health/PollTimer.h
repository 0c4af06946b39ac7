#pragma once

#include <QtCore/qnamespace.h>
#include <cstdint>

namespace tolvenmark {

// How the monitor's repeating timer is set for a check interval. The timer may fire up to a tenth of the
// interval late, so that the system can coalesce wake-ups. Qt takes no leeway itself, only a timer type: a
// coarse timer may drift by up to 5 % of its period, which that leeway allows, so it is coarse whenever
// the leeway is at least 5 % of the period.
struct PollTimerSettings {
    int periodMs = 0;          // at least 1 ms, at most what a QTimer takes
    std::int64_t leewayMs = 0; // a tenth of the interval, in whole milliseconds
    Qt::TimerType type = Qt::CoarseTimer;

    bool operator==(const PollTimerSettings&) const = default;
};

// The shortest check interval the settings offer, in seconds.
inline constexpr double shortestPollInterval = 60;

// `interval` in seconds, positive (the settings offer 60, 300, 900 and 1800 s): zero, a negative interval
// and not a number poll at the shortest interval the settings offer rather than spinning; an interval longer
// than a timer takes at the longest period it takes.
PollTimerSettings pollTimerSettings(double interval);

} // namespace tolvenmark
