/*
 * Turns a RestartPayoff into the after-restart banner's rows and picks the level and glow the
 * banner shows. Each change the payoff holds becomes one row, always in the order swap, pressure,
 * free disk; a missing change gives no row. Each row carries its label, its before and after
 * values, one spoken line, and, where a scale exists, a settling bar whose scrub shows the row's
 * hover text.
 */
#include "panel/banner/PayoffBannerModel.h"

#include "health/Formatters.h"
#include "panel/graphics/GraphicModels.h"
#include "panel/kit/Colors.h"
#include "panel/stats/StatContent.h"
#include "support/Text.h"

#include <algorithm>
#include <cmath>

namespace tolvenmark {

namespace {

// The glow's two timings: easing out over 0.32 s for scrubs and plain changes, easing in and out
// over 1.2 s while the level cross-fades.
constexpr Timing scrubGlow{Curve::easeOut, 0.32};
constexpr Timing crossFade{Curve::easeInOut, 1.2};

PayoffRow swapRow(const RestartPayoff::Change<std::uint64_t>& swap, std::uint64_t threshold, const QLocale& locale) {
    const QString hover = RestartPayoff::swapHoverText(swap.before, swap.after, locale);
    // Yellow when the after value is over the threshold, otherwise green; the before value does
    // not pick the colour.
    const QColor fill = swapIsOver(swap.after, threshold) ? levelYellow() : levelGreen();
    // The bar spans twice the threshold, which stands at its middle.
    SettlingBar::Values bar{swapFraction(swap.before, threshold), swapFraction(swap.after, threshold), fill, 0.5,
                            Scrub{Scrub::Swap{}, hover, fill}};
    //: VoiceOver, after-restart banner, e.g. Swap used: 6.2 GB before · 0.3 GB after
    const QString spoken = localized("RestartPayoffBanner", "Swap used: %1").arg(hover);
    return {PayoffRow::Kind::swap,
            Glyph::externaldrive,
            swapUsedLabel(),
            BeforeAfter{formatMemoryBytes(swap.before, locale), formatMemoryBytes(swap.after, locale)},
            spoken,
            bar};
}

PayoffRow pressureRow(const RestartPayoff::Change<MemoryPressure>& pressure) {
    //: VoiceOver, after-restart banner, e.g. Memory pressure: Warning before · Normal after
    const QString spoken = localized("RestartPayoffBanner", "Memory pressure: %1 before · %2 after")
                               .arg(localizedName(pressure.before), localizedName(pressure.after));
    // Pressure levels have no scale to fill, so this row has no bar.
    return {PayoffRow::Kind::pressure,
            Glyph::memorychip,
            memoryPressureLabel(),
            BeforeAfter{PressureValue{pressure.before}, PressureValue{pressure.after}},
            spoken,
            std::nullopt};
}

PayoffRow diskRow(const RestartPayoff::Change<std::int64_t>& disk, std::optional<std::int64_t> capacity,
                  const QLocale& locale) {
    const QString hover = RestartPayoff::diskHoverText(disk.before, disk.after, locale);
    std::optional<SettlingBar::Values> bar;
    // A bar needs a known capacity of at least 1 byte, which also keeps the division from dividing
    // by zero. Example: 41 GB free of 500 GB gives 0.082.
    if (capacity && *capacity >= 1) {
        const auto part = [&](std::int64_t bytes) {
            return barFraction(static_cast<double>(bytes) / static_cast<double>(*capacity));
        };
        // Unlike swap, no fill colour and no marker; only the scrub uses green.
        bar = SettlingBar::Values{part(disk.before), part(disk.after), std::nullopt, std::nullopt,
                                  Scrub{Scrub::Disk{}, hover, levelGreen()}};
    }
    //: After-restart banner stat
    const QString label = localized("RestartPayoffBanner", "Free disk");
    //: VoiceOver, after-restart banner, e.g. Free disk: 41 GB free before · 58 GB after
    const QString spoken = localized("RestartPayoffBanner", "Free disk: %1").arg(hover);
    return {PayoffRow::Kind::disk,
            Glyph::internaldrive,
            label,
            BeforeAfter{formatDiskBytes(disk.before, locale), formatDiskBytes(disk.after, locale)},
            spoken,
            bar};
}

} // namespace

std::vector<PayoffRow> payoffRows(const RestartPayoff& payoff, const QLocale& locale) {
    std::vector<PayoffRow> rows;
    if (payoff.swap) {
        rows.push_back(swapRow(*payoff.swap, payoff.swapThreshold, locale));
    }
    if (payoff.pressure) {
        rows.push_back(pressureRow(*payoff.pressure));
    }
    if (payoff.disk) {
        rows.push_back(diskRow(*payoff.disk, payoff.diskCapacity, locale));
    }
    return rows;
}

double barFraction(double fraction) {
    // std::clamp would pass NaN through, since every comparison with it is false, so NaN is caught
    // first. 1.3 gives 1, −0.2 gives 0.
    return std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
}

HealthLevel shownLevel(const RestartPayoff& payoff, bool isSettled, bool reducesMotion) {
    // Under Reduce Motion the after level shows at once, with no before stage.
    return isSettled || reducesMotion ? payoff.level.after : payoff.level.before;
}

GlowTint payoffGlowTint(HealthLevel shown, const std::optional<Scrub>& scrub, bool isCrossFading) {
    if (scrub) {
        // A scrub's colour wins over the level and always eases over 0.32 s, even during a
        // cross-fade.
        return {scrub->color, scrubGlow};
    }
    return {levelColor(shown), isCrossFading ? Motion(crossFade) : Motion(scrubGlow)};
}

} // namespace tolvenmark
