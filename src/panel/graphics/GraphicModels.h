#pragma once

#include "panel/graphics/GraphicTexts.h"
#include "panel/graphics/Scrub.h"
#include "panel/kit/GraphicContrast.h"
#include "platform/desktop/AccessibilitySettings.h"

#include <QColor>
#include <QLocale>
#include <cstdint>
#include <optional>

namespace tolvenmark {

// What the scrub graphics draw and write, decided without a display.

// The colours of the graphics on a surface whose ink is `ink`.
struct GraphicStyle {
    QColor ink;
    GraphicContrast contrast;
    ColorScheme scheme = ColorScheme::dark;

    QColor track() const;       // ink at 0.25 with increased contrast, else 0.1
    QColor neutralFill() const; // ink at 0.82
    QColor tick() const;        // ink at 0.45
    // A scrubbed graphic is brighter in the dark scheme and darker in the light one.
    QColor scrubbed(const QColor& color, bool isScrubbed) const;
};

// The strip slot under x on a row `width` wide, or none before the first layout or without slots.
std::optional<int> stripSlotAt(double x, double width, int count);

// A segment's fill: its level's colour, full while current or hovered, else faded; an empty slot is the track.
QColor segmentColor(std::optional<MemoryPressure> pressure, bool isNow, bool isHovered, const GraphicStyle& style);

// Red for critical, yellow for warning, green for normal and for no reading.
QColor stripScrubColor(std::optional<MemoryPressure> pressure);
Scrub stripScrub(const PressureSlots& slots, int index, const QLocale& locale);

// The current segment's opacity multiplier, `seconds` into its pulse: 1.0 to 0.45 and back, 1.2 s a step,
// three times; 1 before and after.
inline constexpr double pulseSeconds = 7.2;
double pulseOpacity(double seconds);

// Swap used against a bar twice the threshold long, so that the tick in its middle marks the threshold.
double swapFraction(std::uint64_t used, std::uint64_t threshold);
bool swapIsOver(std::uint64_t used, std::uint64_t threshold);
Scrub swapScrub(std::uint64_t used, std::uint64_t threshold, const QLocale& locale);

// One dash per whole day of the threshold, at least one; whole days of uptime fill dashes.
int dashCount(double threshold);
int wholeDays(double seconds);
bool uptimeIsOver(double uptime, double threshold);
Scrub uptimeScrub(double uptime, double threshold, const QLocale& locale);

// Time awake against the known defect's limit; a limit of 0 or less fills the bar.
double awakeFraction(double awake, double limit);
Scrub awakeScrub(double awake, double limit, const QLocale& locale);

} // namespace tolvenmark
