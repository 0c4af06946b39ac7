#pragma once

#include "health/HealthSnapshot.h"
#include "health/HealthThresholds.h"
#include "panel/graphics/GraphicTexts.h"
#include "panel/kit/Glyphs.h"
#include "panel/stats/StatRow.h"
#include "reminders/Reminder.h"

#include <QLocale>
#include <optional>

namespace tolvenmark {

// What one statistic shows, decided without a display: its row, and the summary read for the whole stat.
struct StatContent {
    Glyph symbol;
    QString label;
    StatValue value;
    QString summary;

    bool operator==(const StatContent&) const = default;
};

// "Memory pressure" and "Swap used": the rows' labels, shared with the after-restart banner.
QString memoryPressureLabel();
QString swapUsedLabel();

// The awake bar's limit: the known defect's, else (no snapshot, or no defect) the uptime threshold.
double awakeLimit(const std::optional<HealthSnapshot>& snapshot, const HealthThresholds& thresholds);

StatContent statContent(ReminderSignal signal, const std::optional<HealthSnapshot>& snapshot,
                        const HealthThresholds& thresholds, const PressureSlots& pressureDay, const QLocale& locale);

// The rows of ScrubStats below the three statistics.
StatContent awakeRowContent(const HealthSnapshot& snapshot, const QLocale& locale);
StatContent updateRowContent(const QString& update);

} // namespace tolvenmark
