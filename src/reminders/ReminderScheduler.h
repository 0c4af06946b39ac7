#pragma once

#include "health/MacOSVersion.h"
#include "platform/proc/ProcessExitWatch.h"
#include "platform/proc/RunningApps.h"
#include "reminders/AppCulprit.h"
#include "reminders/Reminder.h"
#include "reminders/ReminderDecision.h"
#include "reminders/ReminderEngine.h"
#include "reminders/Snooze.h"
#include "support/Calendar.h"
#include "support/Date.h"
#include "support/MainThreadTask.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace tolvenmark {

class FrontmostAppWatcher;
class HealthMonitor;
class KeyPressWatcher;
class UserDefaults;
class X11Session;

// Drives the reminder engine in the running app: decides after every change of the health reading, waits
// for the right moment (the user is not typing in the app it would ask them to quit; a display-server reading
// exists when a memory reminder quotes it), builds the reminder's words and hands them to the active surface.
// Also where the user's answers arrive: shown, snoozed, unsnoozed, restart chosen, the tonight moment, and
// the quit of the suggested app. Main thread only.
class ReminderScheduler : public QObject {
    Q_OBJECT

public:
    // What the display server holds, with its process name for the reminder's words.
    struct WindowServerMemory {
        std::optional<std::uint64_t> bytes; // none when the reading failed
        QString name;                       // "Xorg", "gnome-shell"; empty when unknown
    };

    // Everything the scheduler reads, with the real machine as the default for each member left empty.
    struct Dependencies {
        Clock now;
        // The app in front. Default: the cached answer of `frontmost` (none without one).
        std::function<std::optional<pid_t>()> frontmostApp;
        // Seconds since the user last typed. Default: by `keyPresses` while it watches, else the idle time of
        // all input on `x11`; +infinity when unknown.
        std::function<double()> sinceLastKeyPress;
        // Runs off the main thread. Default: the display server's process read like any process.
        std::function<WindowServerMemory()> readWindowServer;
        bool readsWindowServer = true; // false: no reader at all, so no reminder waits for one
        std::function<std::optional<std::string>()> bootSessionID;        // asked once, at construction
        std::function<Calendar()> calendar;                               // the system's current
        std::function<std::optional<MacOSVersion>()> runningMacOSVersion; // asked once, at construction
        std::function<QString()> systemName;                              // asked once, at construction
        std::optional<TaskScheduling> scheduling;
        std::optional<RunningApps> apps;          // whom the exit watch asks whether a pid still runs an app
        FrontmostAppWatcher* frontmost = nullptr; // not owned
        KeyPressWatcher* keyPresses = nullptr;    // not owned
        std::shared_ptr<X11Session> x11;
    };

    static constexpr double typingLull = 60;           // seconds without input before naming the app in front
    static constexpr double windowServerMaxAge = 3600; // a reading this old is read again
    static constexpr double windowServerDeadline = 15; // a later reading counts as failed

    // Loads the state stored under "ReminderState" in `defaults`, the one shared store (not owned, outlives
    // the scheduler, as does `health`). Nothing is observed, read or scheduled yet.
    ReminderScheduler(HealthMonitor& health, ReminderRules rules, UserDefaults& defaults, QObject* parent = nullptr);
    ReminderScheduler(HealthMonitor& health, ReminderRules rules, UserDefaults& defaults, Dependencies dependencies,
                      QObject* parent = nullptr);
    ~ReminderScheduler() override;

    // Set by the application shell; an unset one is skipped.
    std::function<void(const Reminder&)> present; // show it, or hold it until the surface may interrupt
    std::function<void()> withdraw;               // drop the reminder the surface holds back
    std::function<void(const std::optional<Snooze>&)> watchTonight;
    std::function<void(const std::optional<ReminderReason>&)> onRestartChosen;

    const std::optional<ReminderDecision>& decision() const { return m_decision; }
    const ReminderEngine& engine() const { return m_engine; }

    // The state's snooze while it runs.
    std::optional<Snooze> activeSnooze() const;
    // The app the current decision names, shown or held: the culprit of a quit suggestion or of an
    // after-sleep reminder.
    std::optional<AppCulprit> quitCandidate() const;

    // Once: watches the health reading and app exits, and decides at once.
    void start();
    // Re-decides when the rules differ from the engine's.
    void update(const ReminderRules& rules);

    void didShow(const Reminder& reminder);
    void snooze(SnoozeOption option);
    void unsnooze();
    void restartChosen();
    void tonightMomentCame();
    // An app ended (the exit watch reports the apps it follows).
    void appDidQuit(pid_t pid);

Q_SIGNALS:
    void decisionChanged();
    void engineChanged(); // at every change made through the scheduler and at every decision

private:
    struct Pending {
        Reminder reminder;
        ReminderReason reason;
    };
    struct WindowServerReading {
        WindowServerMemory memory;
        Date readAt;
    };

    void evaluate();
    void presentReminder(const ReminderReason& reason, const HealthSnapshot& snapshot, const PressureHistory& pressure,
                         Date now);
    bool isReadyToPresent(const ReminderReason& reason);
    bool waitsForTypingLull(const ReminderReason& reason);
    bool waitsForWindowServer(const ReminderReason& reason);
    bool quotesWindowServer(const ReminderReason& reason) const;
    void windowServerRead(unsigned long read, WindowServerMemory memory);
    void storeWindowServer(WindowServerMemory memory);
    void saveState();
    void updateTonightWatch();
    void watchExits();

    HealthMonitor& m_health;
    UserDefaults& m_defaults;
    ReminderEngine m_engine;
    std::optional<ReminderDecision> m_decision;

    Clock m_now;
    std::function<std::optional<pid_t>()> m_frontmostApp;
    std::function<double()> m_sinceLastKeyPress;
    std::function<WindowServerMemory()> m_readWindowServer; // empty: none
    std::function<Calendar()> m_calendar;
    std::optional<std::string> m_bootID;
    std::optional<MacOSVersion> m_macOS;
    QString m_systemName;
    TaskScheduling m_scheduling;

    std::optional<WindowServerReading> m_windowServer;
    bool m_isReadingWindowServer = false;
    bool m_readerRuns = false;            // a read past its deadline may still run: none is started then
    unsigned long m_windowServerRead = 0; // which read a completion or deadline belongs to
    TaskHandle m_windowServerDeadline;
    TaskHandle m_lullCheck;
    ProcessExitWatch m_exitWatch;
    std::optional<Pending> m_pending;
    bool m_isStarted = false;
};

} // namespace tolvenmark
