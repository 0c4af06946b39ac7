#pragma once

#include "platform/kernel/MemInfo.h"
#include "platform/kernel/PressureStall.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvenmark {

// The kernel-level memory-pressure classes, with the raw values the layers above expect of a pressure
// level: normal 1, warning 2, critical 4.
enum class PressureLevel : std::int32_t { normal = 1, warning = 2, critical = 4 };

std::string_view name(PressureLevel level);

// What one reading of the kernel gives: the pressure-stall averages where the kernel has them, and the
// memory counters.
struct PressureSample {
    std::optional<PressureStall> stall; // absent without PSI (kernel built without it, or booted psi=0)
    MemInfo memory;

    bool operator==(const PressureSample&) const = default;
};

// Where a level is entered and where it is left again. Stall shares in percent of wall time (avg10),
// memory and swap shares in whole percent of MemTotal and SwapTotal.
struct PressureLimits {
    double someStall;          // warning while some avg10 ≥ this
    double fullStall;          // critical while full avg10 ≥ this
    unsigned availablePercent; // warning while MemAvailable < this share of MemTotal
    unsigned scarcePercent;    // critical while MemAvailable < this share …
    unsigned swapFreePercent;  // … and SwapFree < this share of SwapTotal (or there is no swap)

    bool operator==(const PressureLimits&) const = default;
};

// Why these numbers: some avg10 ≥ 5 % means tasks lose half a second in every ten waiting for memory,
// which is when reclaim starts to be felt; full avg10 ≥ 10 % means the whole machine makes no progress a
// tenth of the time, which is thrashing. Without stall data, MemAvailable under 5 % of RAM is where the
// kernel reclaims hard or swaps, and under 2 % with swap used up is where the OOM killer is near. A level is
// left only well below where it was entered (stall shares about halved, memory shares 3 points higher), so
// the noise of a ten-second average does not make it flicker.
inline constexpr PressureLimits pressureEnterLimits{5.0, 10.0, 5, 2, 5};
inline constexpr PressureLimits pressureStayLimits{2.0, 5.0, 8, 3, 10};

// What the classifier carries from one reading to the next.
struct PressureCourse {
    PressureLevel level = PressureLevel::normal;
    // The highest level whose entry limits the latest kernel update was over.
    PressureLevel over = PressureLevel::normal;
    // The stall averages of that update, to tell a new update from a second reading of the same one.
    std::optional<PressureStall> update;

    // A higher level waits for a second update over its limits.
    bool risePending() const { return over > level; }

    bool operator==(const PressureCourse&) const = default;
};

// The course after a sample. A level is entered only when two kernel updates in a row are over its entry
// limits, and kept, once reached, as long as the stay limits hold; falling needs one reading.
//
// Why two updates: the kernel recomputes the averages every 2 s, and avg10 is an exponential average with a
// ten-second horizon, so one update adds about 18 % of the stall share of its 2 s period. A single stall of
// the whole machine for about 1.1 s (55 % of one period) therefore lifts full avg10 to 10 % for exactly one
// update, and the next update decays it below again. Asking for the next update as well ignores that one
// stall, while pressure that lasts is seen only 2 s later.
//
// An update is recognised by its averages, which change only when the kernel recomputes them; without stall
// data every reading counts as an update of its own.
PressureCourse classifyPressure(const PressureSample& sample, const PressureCourse& previous);

} // namespace tolvenmark
