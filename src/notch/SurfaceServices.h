#pragma once

#include "actions/RestartChecklist.h"
#include "notch/NotchClock.h"
#include "panel/kit/PanelEnvironment.h"
#include "platform/desktop/UrlOpener.h"
#include "reminders/InterruptionGate.h"

#include <QFuture>
#include <QPoint>
#include <functional>
#include <optional>

class QMenu;

namespace tolvenmark {

class AccessibilityPrefs;
class Announcer;
class AppQuitter;
class AppSettings;
class AppUpdater;
class FrontmostAppWatcher;
class HealthMonitor;
class LipSpotlight;
class NotchTuning;
class PressureDayRecorder;
class ReminderScheduler;
class SessionEvents;
class SystemRestart;

// What the shell hands each surface controller: the services they show and drive, and the pieces both
// surfaces share. Nothing here is owned; all of it outlives the controllers.
struct SurfaceServices {
    HealthMonitor& health;
    NotchTuning& tuning;
    AppSettings& settings; // the reminder style and the busy signals, read at every use
    ReminderScheduler& reminders;
    SystemRestart& restarter;
    AppQuitter& quitter;
    LipSpotlight& spotlight;
    Announcer& announcer;
    AppUpdater* updater = nullptr;                    // none: the app menu has no update items
    const PressureDayRecorder* pressureDay = nullptr; // none: the pressure strip shows only the current slot
    FrontmostAppWatcher* frontmost = nullptr;         // the gate follows its app and desktop switches
    InterruptionGate::WindowsReader frontmostAppWindows;
    SessionEvents* sessionEvents = nullptr;            // wake and screens wake re-place the notch
    const AccessibilityPrefs* accessibility = nullptr; // Reduce Motion and contrast; none: all off
};

// The shell's own operations that the app menu and the panels call.
struct SurfaceCommands {
    std::function<void()> openSettings;
    std::function<void()> openHistory; // the settings window at the restart history
    std::function<void()> showWelcome;
};

// What a surface does to the desktop and how it keeps time; each empty member gets the running system's, so
// tests replace only what they look at.
struct SurfaceSystem {
    InterruptionGate::SignalsProvider busySignals; // default: the settings' signals at every check
    std::optional<TaskScheduling> gateScheduling;
    NotchNow now;                                     // the presenters' and the hover's clock
    NotchSchedule schedule;                           // their delays
    std::function<QPoint()> cursor;                   // where the pointer is, in global coordinates
    std::function<Qt::KeyboardModifiers()> modifiers; // held now
    std::function<void(QMenu&, QPoint)> popUpMenu;    // a menu at a global point
    UrlOpener openUrl;
    std::function<bool()> openSoftwareUpdate;                 // false: no updater opened
    std::function<bool()> hasSoftwareUpdater;                 // false: Software Update… is not offered
    std::function<QFuture<RestartChecklist>()> readChecklist; // off the main thread
    std::optional<PanelEnvironment> environment;              // the cards' clock, calendar and names

    // This with the running system's members wherever one is empty.
    SurfaceSystem completed(const AppSettings& settings) const;
};

} // namespace tolvenmark
