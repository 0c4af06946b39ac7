/*
 * Pure functions that turn readings into what the scrub graphics draw: style colours, a slot index
 * from a pointer x, the pulse opacity over time, bar fractions, and Scrub values that pair a
 * target, a read-out and a colour. Degenerate inputs such as zero widths, counts or limits, or
 * non-positive durations, get a fixed fallback.
 */
#include "panel/graphics/GraphicModels.h"

#include "panel/kit/Colors.h"
#include "panel/kit/Motion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvenmark {

QColor GraphicStyle::track() const {
    return withOpacity(ink, contrast.isIncreased ? 0.25 : 0.1);
}

QColor GraphicStyle::neutralFill() const {
    return withOpacity(ink, 0.82);
}

QColor GraphicStyle::tick() const {
    return withOpacity(ink, 0.45);
}

QColor GraphicStyle::scrubbed(const QColor& color, bool isScrubbed) const {
    if (!isScrubbed) {
        return color;
    }
    return brightened(color, scheme == ColorScheme::dark ? 0.12 : -0.08);
}

// Example: with 48 slots on a 240 pt row, x 130 scales to 26.0, giving slot 26. x −5 gives −1.0,
// which truncates to 0. x 250 scales to 50, is held to 48, and ends at slot 47.
std::optional<int> stripSlotAt(double x, double width, int count) {
    if (!(width > 0) || count <= 0 || std::isnan(x)) {
        return std::nullopt;
    }
    // Truncation toward zero, then clamped: a pointer just outside either end still names the end slot.
    const double scaled = std::clamp(count * (x / width), -1.0, static_cast<double>(count));
    return std::clamp(static_cast<int>(scaled), 0, count - 1);
}

QColor segmentColor(std::optional<MemoryPressure> pressure, bool isNow, bool isHovered, const GraphicStyle& style) {
    if (!pressure) {
        return style.track();
    }
    const double opacity = isNow || isHovered ? 1.0 : style.contrast.isIncreased ? 0.7 : 0.42;
    return withOpacity(pressureColor(*pressure), opacity);
}

QColor stripScrubColor(std::optional<MemoryPressure> pressure) {
    return pressure ? pressureColor(*pressure) : levelGreen();
}

// An index outside the slots counts as no reading, which gives the green scrub colour.
Scrub stripScrub(const PressureSlots& slots, int index, const QLocale& locale) {
    const std::optional<MemoryPressure> slot =
        index >= 0 && index < std::ssize(slots) ? slots[static_cast<std::size_t>(index)] : std::nullopt;
    return {Scrub::Segment{index}, pressureStripReadout(slots, index, locale), stripScrubColor(slot)};
}

// The pulse runs six steps of 1.2 s: even steps ease down from 1 to 0.45, odd ones ease back up.
// At exactly 1.2 s, step 1 begins, giving 0.45. NaN, zero and anything from 7.2 s on give 1.
double pulseOpacity(double seconds) {
    constexpr double step = pulseSeconds / 6;
    constexpr double low = 0.45;
    if (!(seconds > 0) || seconds >= pulseSeconds) {
        return 1.0;
    }
    const double steps = seconds / step;
    const auto index = static_cast<int>(steps);
    const double eased = easingCurve(Curve::easeInOut).valueForProgress(steps - index);
    return index % 2 == 0 ? 1.0 - (1.0 - low) * eased : low + (1.0 - low) * eased;
}

// Example: 3 GB used against a 4 GB threshold gives 3/8 = 0.375, left of the middle tick. 10 GB
// caps at 1, and a zero threshold fills the bar.
double swapFraction(std::uint64_t used, std::uint64_t threshold) {
    if (threshold == 0) {
        return 1;
    }
    return std::min(static_cast<double>(used) / (2.0 * static_cast<double>(threshold)), 1.0);
}

bool swapIsOver(std::uint64_t used, std::uint64_t threshold) {
    return used > threshold;
}

Scrub swapScrub(std::uint64_t used, std::uint64_t threshold, const QLocale& locale) {
    return {Scrub::Swap{}, swapBarReadout(used, threshold, locale),
            swapIsOver(used, threshold) ? levelYellow() : levelGreen()};
}

// A threshold under a day still gets one dash.
int dashCount(double threshold) {
    return std::max(wholeDays(threshold), 1);
}

// Example: 200 000 s / 86 400 ≈ 2.31, which truncates to 2 days. NaN, zero and negative values
// give 0.
int wholeDays(double seconds) {
    // Durations are finite and not negative; anything else is held to the range an int can count.
    if (!(seconds > 0)) {
        return 0;
    }
    return static_cast<int>(std::min(seconds / dashSeconds, static_cast<double>(std::numeric_limits<int>::max())));
}

bool uptimeIsOver(double uptime, double threshold) {
    return uptime > threshold;
}

Scrub uptimeScrub(double uptime, double threshold, const QLocale& locale) {
    return {Scrub::Uptime{}, uptimeDashesReadout(uptime, dashCount(threshold), locale),
            uptimeIsOver(uptime, threshold) ? levelYellow() : levelGreen()};
}

// A NaN or non-positive limit fills the bar; otherwise awake time is held within [0, 1] of the
// limit.
double awakeFraction(double awake, double limit) {
    if (!(limit > 0)) {
        return 1;
    }
    return std::clamp(awake / limit, 0.0, 1.0);
}

Scrub awakeScrub(double awake, double limit, const QLocale& locale) {
    return {Scrub::Awake{}, awakeBarReadout(awake, limit, locale), levelYellow()};
}

} // namespace tolvenmark
