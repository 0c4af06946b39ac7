#pragma once

#include "platform/kernel/MemInfo.h"
#include "platform/kernel/PressureStall.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvenmark {

// The kernel-level memory-pressure classes, with the raw values the layers above expect of a pressure
// level: normal 1, warning 2, critical 4.
enum class PressureLevel : std::int32_t { normal = 1, warning = 2, critical = 4 };

std::string_view name(PressureLevel level);

// What one reading of the kernel gives: when it was taken, the pressure-stall figures where the kernel has
// them, and the memory counters.
struct PressureSample {
    double at = 0;                      // seconds on a clock that only moves forward
    std::optional<PressureStall> stall; // absent without PSI (kernel built without it, or booted psi=0)
    MemInfo memory;

    bool operator==(const PressureSample&) const = default;
};

// Where a level is entered and where it is left again. Memory and swap shares in whole percent of MemTotal
// and SwapTotal. Stall shares in percent of wall time: of one period's stall time to enter, of the kernel's
// ten-second average to stay.
struct PressureLimits {
    double someStall;          // warning while "some" stall reaches this
    double fullStall;          // critical while "full" stall reaches this
    unsigned availablePercent; // warning while MemAvailable < this share of MemTotal
    unsigned scarcePercent;    // critical while MemAvailable < this share …
    unsigned swapFreePercent;  // … and SwapFree < this share of SwapTotal (or there is no swap)

    bool operator==(const PressureLimits&) const = default;
};

// Why these numbers: tasks stalled on memory 5 % of the time lose a tenth of a second in every two, which is
// when reclaim starts to be felt; the whole machine stalled 10 % of the time is thrashing. Without stall data,
// MemAvailable under 5 % of RAM is where the kernel reclaims hard or swaps, and under 2 % with swap used up
// is where the OOM killer is near. A level is left only well below where it was entered (stall averages
// about halved, memory shares 3 points higher), so that the noise of a ten-second average does not make it
// flicker.
inline constexpr PressureLimits pressureEnterLimits{5.0, 10.0, 5, 2, 5};
inline constexpr PressureLimits pressureStayLimits{2.0, 5.0, 8, 3, 10};

// Stall time is measured over periods of the kernel's own update interval; the caller reads at that pace
// from the start, at rest too, so that every stall is seen from its first period.
inline constexpr double pressurePeriod = 2.0;
// A reading this long after a period began closes it: a whole period less the timer's own slack, so that a
// timer firing a hair early still closes one. A reading in between (an owner's poll) closes none: a period cut
// short would be filled by one stall of a period's length, which then spills into both neighbours (0.1 s of a
// 2 s stall with periods of 1.9 s, a whole warning share of a period).
inline constexpr double pressureTimerSlack = 0.005;
inline constexpr double shortestPressurePeriod = pressurePeriod - pressureTimerSlack;

// The stall totals (microseconds) at one reading.
struct StallMark {
    double at = 0;
    std::uint64_t some = 0;
    std::optional<std::uint64_t> full;

    bool operator==(const StallMark&) const = default;
};

// One closed period: the share of its wall time in which tasks stalled on memory, in percent.
struct StallPeriod {
    double some = 0;
    std::optional<double> full;

    bool operator==(const StallPeriod&) const = default;
};

// What the classifier carries from one reading to the next.
struct PressureCourse {
    static constexpr std::size_t periodsKept = 3;

    PressureLevel level = PressureLevel::normal;
    std::optional<StallMark> periodStart; // where the period being measured began
    std::vector<StallPeriod> periods;     // the latest closed periods, oldest first
    // Since when every reading found the memory counters over a level's entry limits.
    std::optional<double> memoryWarningSince;
    std::optional<double> memoryCriticalSince;

    bool operator==(const PressureCourse&) const = default;
};

// The course after a sample.
//
// A level is entered on stall time: in the latest three periods tasks stalled over its share in two and
// over half its share in all three. One stall no longer than a period lies in two periods at most (a third
// holds no more than the timer's slack of it), so it never enters a level wherever it falls against their edges;
// stall over the share for three periods' time always does, since of the periods it covers two lie within it
// and a neighbour holds at least half a period of it. The kernel's averages cannot tell these apart: one stall
// of 0.7 s keeps a ten-second average over 5 % for several updates. A period that a late reading stretched
// counts its mean share: what was measured, never more. A level is also entered when the memory counters stay
// over its limits for a period.
//
// A level reached is kept while its stay limits hold on the averages or the memory counters, or while the
// stall time still enters it; falling needs one reading.
PressureCourse classifyPressure(const PressureSample& sample, const PressureCourse& previous);

} // namespace tolvenmark
