#pragma once

#include "notch/ReminderCard.h"
#include "panel/header/GlowTint.h"
#include "panel/hover/HoverPanel.h"
#include "reminders/AppCulprit.h"
#include "reminders/Snooze.h"

#include <functional>
#include <optional>

class QWidget;

namespace tolvenmark {

class AppQuitter;
class ChangeObserver;
class HealthMonitor;
class NotchTuning;
class PressureDayRecorder;
class SystemRestart;

// What a surface reads of the reminder scheduler for the hover panel; the surface's controller refreshes its
// view when they change.
struct NotchSchedulerReadings {
    std::function<std::optional<AppCulprit>()> quitCandidate;
    std::function<std::optional<Snooze>()> activeSnooze;
};

// Where both surfaces read what their cards show.
struct PanelSources {
    HealthMonitor& health;
    NotchTuning& tuning; // its override stands in for the monitor's readings
    NotchSchedulerReadings reminders;
    SystemRestart& restarter;
    AppQuitter& quitter;
    const PressureDayRecorder* pressureDay = nullptr;
};

// The hover panel's inputs now: the effective reading, the thresholds, the day's pressure (from the recorder
// only with `withPressureDay`, else the current pressure alone), the scheduler's candidate and snooze, a
// stuck quit, the restart problem and the apps a restart waits for.
HoverPanelInputs readPanelInputs(const PanelSources& sources, bool withPressureDay = true);

// Watches every change signal behind readPanelInputs except the scheduler's.
void watchPanelSources(ChangeObserver& observer, const PanelSources& sources);

// A reminder card's inputs from the hover panel's.
ReminderCardInputs reminderCardInputs(const Reminder& reminder, const HoverPanelInputs& readings);

// The tint a card hands the surface's glow: the hover panel's, a reminder card's or the after-restart banner's;
// none for any other card.
std::optional<GlowTint> cardGlowTint(const QWidget* card);

} // namespace tolvenmark
