#pragma once

#include "app/AppPlatform.h"
#include "app/DesktopServices.h"
#include "notch/Hello.h"
#include "notch/SurfaceServices.h"
#include "platform/intents/IntentHandlers.h"
#include "records/RestartHistory.h"
#include "records/RestartPayoff.h"
#include "reminders/Reminder.h"
#include "reminders/ReminderReason.h"
#include "settings/AppearanceMode.h"
#include "settingswindow/SettingsTab.h"
#include "support/ObservableFlag.h"

#include <QObject>
#include <memory>
#include <optional>
#include <string_view>

namespace tolvenmark {

class AppSettings;
class AppUpdater;
class HealthMonitor;
class IntentService;
class LaunchAtLogin;
class LaunchFeedback;
class LipSpotlight;
class MacStatusReporter;
class MenuBarController;
class NotchTuning;
class NotchWindowController;
class PressureDayRecorder;
class RestartHistoryRecorder;
class SchedulerControl;
class SettingsNavigation;
class SessionManagerWatch;
class SettingsOpener;
class UserDefaults;
class WelcomeWindowController;

// The surface that shows the application: the notch controller (the notch or the pill), the menu-bar
// controller (the tray icon and its popover), or none when neither can show here.
enum class ActiveSurface { notch, menuBar, none };

std::string_view name(ActiveSurface surface);

// The surface that shows for an appearance: the one it asks for, unless that one cannot show here. The menu
// bar without a tray shows the pill; the notch or the pill without an X display shows the tray icon.
ActiveSurface activeSurfaceFor(AppearanceMode mode, bool pillCanShow, bool trayIsAvailable);

// The composition root: builds every long-lived service once, owns it for the life of the process, starts
// them in a fixed order when the event loop first turns, and keeps them in step with the settings. The eager
// services are built by the constructor; the others by their getter on first use. Every callback it hands to
// a service holds it weakly. Nothing is torn down at quit but the last reading. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(AppPlatform platform = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch: every service built and started, in order.
    void applicationDidFinishLaunching();
    // The application was opened again while it runs: the settings window comes forward, for the launch that
    // `activation` tells of.
    void applicationShouldHandleReopen(const LaunchActivation& activation = {});
    // The process is about to end (a signal, or the menu's Quit): the last reading is taken and saved.
    void applicationWillTerminate();

    void openSettings();
    void openSettings(SettingsTab tab);
    // The welcome window, naming the place of the active surface; the spotlight goes on.
    void showWelcome();

    // The shared desktop sources.
    DesktopServices& desktop() { return m_desktop; }
    UserDefaults& defaults() { return *m_defaults; }

    // Eager fields.
    AppSettings& settings() { return *m_settings; }
    LaunchAtLogin& launchAtLogin() { return *m_launchAtLogin; }
    SettingsNavigation& settingsNavigation() { return *m_settingsNavigation; }
    AppUpdater& updater() { return *m_updater; }
    NotchTuning& tuning() { return *m_tuning; }
    TonightWatcher& tonight() { return *m_tonight; }
    SystemRestart& restarter() { return *m_restarter; }
    AppQuitter& quitter() { return *m_quitter; }
    LipSpotlight& spotlight() { return *m_spotlight; }
    IntentService& intents() { return *m_intents; }

    // Lazy fields, built on first use.
    HealthMonitor& healthMonitor();
    RestartHistoryRecorder& history();
    PressureDayRecorder& pressureDay();
    ReminderScheduler& reminders();
    MacStatusReporter& status();
    NotchWindowController& notchWindow();
    MenuBarController& menuBar();
    SettingsOpener& settingsOpener();
    WelcomeWindowController& welcome();
    // The appearance in force: the setting on first use, then changed only by applyAppearance.
    AppearanceMode appearance();

    // The surface that shows now; none before the first appearance was applied.
    std::optional<ActiveSurface> activeSurface() const { return m_activeSurface; }

    // Whether each lazy field exists yet.
    bool hasHealthMonitor() const { return m_healthMonitor != nullptr; }
    bool hasHistory() const { return m_history != nullptr; }
    bool hasReminders() const { return m_reminders != nullptr; }
    bool hasStatus() const { return m_status != nullptr; }
    bool hasNotchWindow() const { return m_notchWindow != nullptr; }
    bool hasMenuBar() const { return m_menuBar != nullptr; }

    const std::optional<AppearanceMode>& appliedAppearance() const { return m_appliedAppearance; }
    const std::optional<RestartPayoff>& offeredPayoff() const { return m_offeredPayoff; }

    // Live wiring.
    void applyAppearance(AppearanceMode mode);
    void applySettings();
    void wireReminders();
    void wirePayoff();
    void offerPayoff();
    void welcomeClosed();

    // What the restart history records as the reason of a restart chosen now: the given reminder reason's
    // history text, else the current snapshot's headline; none without either.
    std::optional<QString> restartReason(const std::optional<ReminderReason>& reason);

private:
    SurfaceServices surfaceServices();
    SurfaceCommands surfaceCommands();
    // Puts the active surface in step with the appearance in force and what can show now; without a new
    // appearance only when the surface that shows changes.
    void switchSurface(bool appearanceChanged);
    // Runs `action` with the active surface's controller; nothing when none shows.
    template <class Action> void toActiveSurface(Action action);
    void presentReminder(const Reminder& reminder);
    void showPayoff(const RestartPayoff& payoff);
    WelcomePlace welcomePlace();
    void wireRestart();
    void payoffShown(const RestartPayoff& payoff);
    void restartChosen(const std::optional<ReminderReason>& reason);
    void startPressureDay();
    void startStatus();
    void registerIntents();
    TaskScheduling& scheduling() { return *m_scheduling; }

    AppPlatform m_platform;
    std::optional<TaskScheduling> m_scheduling;
    DesktopServices m_desktop;
    std::unique_ptr<UserDefaults> m_defaults;

    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<LaunchAtLogin> m_launchAtLogin;
    std::unique_ptr<SettingsNavigation> m_settingsNavigation;
    std::unique_ptr<AppUpdater> m_updater;
    std::unique_ptr<HealthMonitor> m_healthMonitor;
    std::unique_ptr<RestartHistoryRecorder> m_history;
    std::unique_ptr<PressureDayRecorder> m_pressureDay;
    std::unique_ptr<NotchTuning> m_tuning;
    std::unique_ptr<ReminderScheduler> m_reminders;
    std::unique_ptr<SchedulerControl> m_schedulerControl; // the scheduler as the status reporter sees it
    std::unique_ptr<MacStatusReporter> m_status;
    std::unique_ptr<TonightWatcher> m_tonight;
    std::unique_ptr<SessionManagerWatch> m_sessionManagers; // what a restart will go through
    std::unique_ptr<SystemRestart> m_restarter;
    std::unique_ptr<AppQuitter> m_quitter;
    std::unique_ptr<LipSpotlight> m_spotlight;
    std::unique_ptr<NotchWindowController> m_notchWindow;
    std::unique_ptr<MenuBarController> m_menuBar;
    std::unique_ptr<SettingsOpener> m_settingsOpener;
    std::unique_ptr<WelcomeWindowController> m_welcome;
    std::optional<AppearanceMode> m_appearance;
    std::optional<AppearanceMode> m_appliedAppearance;
    std::optional<RestartPayoff> m_offeredPayoff;
    std::optional<ActiveSurface> m_activeSurface;
    ObservableFlag m_pillStandsInForTray; // the settings window says so under the tray choice
    std::unique_ptr<IntentService> m_intents;
    std::unique_ptr<LaunchFeedback> m_launchFeedback;

    bool m_pressureDayStarted = false;
    bool m_statusStarted = false;
    // The history's restart choice before a restart request went out, given back when it was not sent.
    std::optional<std::optional<RestartHistory::Choice>> m_choiceBeforeRestart;
    // The choice a sent restart noted: the scheduler's word that the restart was chosen, which follows it,
    // notes nothing twice.
    std::optional<RestartHistory::Choice> m_sentChoice;
};

} // namespace tolvenmark
