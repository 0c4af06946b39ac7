/*
 * Declares the widget for one statistic, built for a single ReminderSignal that has no setter once
 * constructed, pairing a StatRow with a ScrubGraphic made by makeGraphic from the same Surface and
 * ScrubState. ScrubStats builds these and calls setContent with each snapshot.
 */
#pragma once

#include "health/HealthSnapshot.h"
#include "health/HealthThresholds.h"
#include "panel/graphics/GraphicTexts.h"
#include "reminders/Reminder.h"

#include <QWidget>
#include <optional>

namespace tolvenmark {

class ScrubGraphic;
class ScrubState;
class StatRow;
class Surface;

// One statistic: its row over its scrubbable graphic, read as one element, its graphic's summary.
class ScrubStat : public QWidget {
    Q_OBJECT

public:
    ScrubStat(Surface& surface, ScrubState& scrub, ReminderSignal signal, QWidget* parent = nullptr);

    ReminderSignal signal() const { return m_signal; }
    // The snapshot is optional: ScrubStats passes std::nullopt before any reading exists, so this
    // must handle the no-reading state.
    void setContent(const std::optional<HealthSnapshot>& snapshot, const HealthThresholds& thresholds,
                    const PressureSlots& pressureDay);

    // Both accessors dereference the stored pointers, so they rely on the row and graphic having
    // been created during construction.
    StatRow& row() const { return *m_row; }
    ScrubGraphic& graphic() const { return *m_graphic; }

private:
    ScrubGraphic* makeGraphic(Surface& surface, ScrubState& scrub);

    ReminderSignal m_signal;
    StatRow* m_row;
    ScrubGraphic* m_graphic;
};

} // namespace tolvenmark
