#pragma once

#include "platform/kernel/PhysicalMemory.h"

#include <QTime>
#include <cstdint>
#include <optional>

namespace tolvenmark {

// The thresholds and times the reminder engine and the quit suggestion read. A default-constructed value
// holds the defaults; the settings replace several of them. Durations and uptimes are seconds.
struct ReminderRules {
    double sustainedPressure = 600;        // how long warning or critical pressure must last to count
    bool countsHighPressure = true;        // whether sustained warning pressure counts at all
    double pressureUptime = 604800;        // uptime from which sustained warning pressure reminds
    double swapUptime = 259200;            // uptime from which growing or heavy swap reminds
    std::uint64_t swapUsed = 4294967296;   // swap in use from which swap is heavy
    std::uint64_t swapGrowth = 1073741824; // growth within swapGrowthSpan from which swap is growing
    double swapGrowthSpan = 2700;          // span over which swap growth is measured
    double updateUptime = 172800;          // uptime from which a waiting update reminds
    double cooldown = 14400;               // base quiet time after a shown reminder
    double longestCooldown = 86400;        // upper bound of that quiet time
    QTime snoozeEvening{20, 0, 0};         // start of the tonight window, matched in the caller's calendar
    QTime snoozeMorning{9, 0, 0};          // end of the tonight and tomorrow snoozes
    bool suggestsQuitting = true;          // whether one app may be offered for quitting
    double quitShare = 0.25;               // share of the apps' memory that makes a grower a culprit
    std::uint64_t quitGrowth = 1073741824; // rise that makes an app growing
    double cacheGiveBack = 0.25;           // share of its rise given back that makes an app settled
    double levelOff = 3600;                // how far back the level-off test looks
    double quitShareOfMemory = 0.375;      // share of physical memory that makes an app large
    // Bytes installed; 0 when the kernel did not say.
    std::uint64_t physicalMemory = physicalMemoryBytes();
    double quitWatch = 900;         // how long a quit of the suggested app is watched
    std::optional<double> schedule; // period of scheduled reminders in uptime; none: no schedule
    double afterSleepWindow = 3600; // how long after waking an after-sleep reminder may come

    bool operator==(const ReminderRules&) const = default;
};

} // namespace tolvenmark
