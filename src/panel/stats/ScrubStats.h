#pragma once

#include "health/HealthSnapshot.h"
#include "health/HealthThresholds.h"
#include "panel/graphics/GraphicTexts.h"
#include "reminders/Reminder.h"

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

namespace tolvenmark {

class ScrubStat;
class ScrubState;
class StatRow;
class Surface;

// The rows ScrubStats shows, top to bottom, with their opacity.
struct StatsRow {
    enum class Kind { pressure, swap, uptime, awake, update };

    Kind kind;
    double opacity;

    bool operator==(const StatsRow&) const = default;
};

// The three statistics always; the Awake row from the known defect's first warning point; the Update row
// while an update waits. An emphasised reminder signal keeps its row at full strength and fades the others
// to 0.55; the Update row never fades.
std::vector<StatsRow> statsRows(const std::optional<HealthSnapshot>& snapshot, std::optional<ReminderSignal> emphasis);

// The readings of the hover panel and the reminder cards.
class ScrubStats : public QWidget {
    Q_OBJECT

public:
    ScrubStats(Surface& surface, ScrubState& scrub, QWidget* parent = nullptr);

    // The hover panel passes no emphasis; a reminder passes its signal.
    void setContent(const std::optional<HealthSnapshot>& snapshot, const HealthThresholds& thresholds,
                    const PressureSlots& pressureDay, std::optional<ReminderSignal> emphasis);

    ScrubStat& stat(ReminderSignal signal) const;
    StatRow& awakeRow() const { return *m_awake; }
    StatRow& updateRow() const { return *m_update; }

private:
    std::array<ScrubStat*, 3> m_stats;
    StatRow* m_awake;
    StatRow* m_update;
};

} // namespace tolvenmark
