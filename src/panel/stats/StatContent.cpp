/*
 * Turns a snapshot, thresholds and the day's pressure slots into display-free StatContent for each
 * statistic and for the Awake and Update rows: glyph, localized label, value and a summary for the
 * whole stat. statContent switches on the signal and shows an en dash where a reading is missing,
 * while the graphic summaries still receive a number. awakeRowContent and updateRowContent build
 * the two extra rows, whose summary is simply "label, value".
 */
#include "panel/stats/StatContent.h"

#include "health/Formatters.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

QString awakeLabel() {
    //: Hover panel stat, followed by the time awake
    return localized("ScrubStats", "Awake");
}

} // namespace

QString memoryPressureLabel() {
    //: Hover panel stat
    return localized("ScrubStats", "Memory pressure");
}

QString swapUsedLabel() {
    //: Hover panel stat
    return localized("ScrubStats", "Swap used");
}

double awakeLimit(const std::optional<HealthSnapshot>& snapshot, const HealthThresholds& thresholds) {
    // Example: a snapshot whose knownBug carries awakeLimit 7200 gives 7200 whatever
    // thresholds.uptime says; without a snapshot or a knownBug the uptime threshold is used.
    return snapshot && snapshot->knownBug ? snapshot->knownBug->awakeLimit : thresholds.uptime;
}

StatContent statContent(ReminderSignal signal, const std::optional<HealthSnapshot>& snapshot,
                        const HealthThresholds& thresholds, const PressureSlots& pressureDay, const QLocale& locale) {
    switch (signal) {
    case ReminderSignal::pressure: {
        // No snapshot gives an empty pressure, which PressureValue shows as the en dash.
        const std::optional<MemoryPressure> pressure =
            snapshot ? std::optional(snapshot->memoryPressure) : std::nullopt;
        return {Glyph::memorychip, memoryPressureLabel(), PressureValue{pressure},
                pressureStripSummary(pressureDay, pressure, locale)};
    }
    case ReminderSignal::swap: {
        // The value shows a dash without a snapshot, but the bar summary still gets 0 used bytes.
        const std::uint64_t used = snapshot ? snapshot->swapUsed : 0;
        return {Glyph::externaldrive, swapUsedLabel(), snapshot ? formatMemoryBytes(used, locale) : missingValue(),
                swapBarSummary(used, thresholds.swapUsed, locale)};
    }
    case ReminderSignal::uptime: {
        // Same split as swap: a dash for the value, 0 seconds for the dashes summary.
        const double uptime = snapshot ? snapshot->uptime : 0;
        //: Hover panel stat, followed by the uptime
        return {Glyph::clock, localized("ScrubStats", "Running"),
                snapshot ? formatUptime(uptime, locale) : missingValue(),
                uptimeDashesSummary(uptime, thresholds.uptime, locale)};
    }
    case ReminderSignal::awake: {
        // Without a snapshot the time awake reads as 0, not as a dash.
        const double awake = snapshot ? snapshot->awake : 0;
        const double limit = awakeLimit(snapshot, thresholds);
        return {Glyph::sunMax, awakeLabel(), formatUptime(awake, locale), awakeBarSummary(awake, limit, locale)};
    }
    }
    // Reached only for a value outside the enum; returns a default-constructed content.
    return {};
}

StatContent awakeRowContent(const HealthSnapshot& snapshot, const QLocale& locale) {
    const QString value = formatUptime(snapshot.awake, locale);
    // The summary joins label and value with a comma, the same shape StatRow uses for its
    // accessible name.
    return {Glyph::sunMax, awakeLabel(), value, awakeLabel() + QStringLiteral(", ") + value};
}

StatContent updateRowContent(const QString& update) {
    //: Hover panel stat, e.g. macOS 27.1
    const QString label = localized("ScrubStats", "Update");
    // The update text is shown verbatim as the value and repeated in the summary.
    return {Glyph::arrowDownCircle, label, update, label + QStringLiteral(", ") + update};
}

} // namespace tolvenmark
