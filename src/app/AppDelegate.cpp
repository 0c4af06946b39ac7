/*
 * Builds the application's long-lived objects and starts them. The constructor first fills the
 * platform's gaps (clock, scheduling, restart sender, window reader), then builds the eager
 * services and wires SystemRestart to a RestartEvent and to the session-manager watch. Each lazy
 * getter builds its service on first call, first calling the getters of the services it takes by
 * reference. applicationDidFinishLaunching then builds and starts them in a numbered order and
 * starts the desktop's event delivery only after every handler is connected. The callbacks handed
 * out hold the delegate through QPointer and do nothing once it is gone.
 */
#include "app/AppDelegate.h"

#include "actions/RestartChecklist.h"
#include "actions/RestartEvent.h"
#include "health/AppScanReaders.h"
#include "health/HealthMonitor.h"
#include "health/UptimeReader.h"
#include "notch/LipSpotlight.h"
#include "notch/MenuBarController.h"
#include "notch/NotchPanel.h"
#include "notch/NotchTuning.h"
#include "notch/NotchWindowController.h"
#include "notch/SystemTrayItem.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/intents/IntentService.h"
#include "platform/proc/AppControl.h"
#include "platform/session/LoginSession.h"
#include "platform/session/SessionEvents.h"
#include "platform/session/SessionManagerWatch.h"
#include "platform/updates/PackageUpdateEngine.h"
#include "platform/x11/FrontmostAppWatcher.h"
#include "platform/x11/LaunchFeedback.h"
#include "platform/x11/X11IdleTime.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11Windows.h"
#include "records/MacHealthActions.h"
#include "records/MacStatus.h"
#include "records/MacStatusReporter.h"
#include "records/PressureDayRecorder.h"
#include "records/RestartHistoryRecorder.h"
#include "records/SchedulerControl.h"
#include "services/AppUpdater.h"
#include "settings/AppSettings.h"
#include "settings/LaunchAtLogin.h"
#include "settingswindow/SettingsNavigation.h"
#include "settingswindow/SettingsOpener.h"
#include "support/Log.h"
#include "support/OffMain.h"
#include "welcome/WelcomeWindowController.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

namespace tolvenmark {

namespace {

// Debug log of the numbered launch steps, so a launch that stalls shows the last step it reached.
void logStep(int number, const char* step) {
    qCDebug(logApp, "Launch step %d: %s", number, step);
}

// What of the checklist holds the tonight moment back, read over the shell's desktop sources.
std::function<RestartBlockers()> restartBlockersOfChecklist(std::function<RestartChecklist()> read) {
    // Each call reads the whole checklist again. Example: one download and no backup give blockers
    // {true, false}.
    return [read = std::move(read)] {
        const RestartChecklist checklist = read();
        return RestartBlockers{!checklist.downloads.isEmpty(), checklist.backup.has_value()};
    };
}

// The surfaces' checklist read, off the main thread over the shell's desktop sources; where quitting does not
// wait, as a /proc read under memory pressure may stall.
std::function<QFuture<RestartChecklist>()> checklistOffMain(std::function<RestartChecklist()> read) {
    return [read = std::move(read)] { return futureOnOwnThread(read); };
}

} // namespace

AppDelegate::AppDelegate(AppPlatform platform, QObject* parent)
    : QObject(parent), m_platform(std::move(platform)), m_desktop(m_platform) {
    Q_ASSERT(QThread::currentThread() == thread());
    m_launchFeedback = std::make_unique<LaunchFeedback>(std::move(m_platform.launchStartupId));
    // The default clock is written into m_platform itself, so every service that later copies
    // m_platform.now gets systemNow.
    if (!m_platform.now) {
        m_platform.now = systemNow;
    }
    // An injected scheduling wins; otherwise the main-thread scheduling made with this object.
    m_scheduling = m_platform.scheduling ? *m_platform.scheduling : TaskScheduling::mainThread(this);
    m_defaults = std::make_unique<UserDefaults>(m_platform.defaultsFile.value_or(UserDefaults::defaultPath()));

    m_settings = std::make_unique<AppSettings>(m_defaults.get());
    m_launchAtLogin = std::make_unique<LaunchAtLogin>(m_platform.loginItem ? std::move(*m_platform.loginItem)
                                                                           : LaunchAtLogin::Service::xdgAutostart());
    m_settingsNavigation = std::make_unique<SettingsNavigation>();
    m_updater =
        std::make_unique<AppUpdater>(m_platform.updateEngine ? m_platform.updateEngine(*m_defaults)
                                                             : std::make_unique<PackageUpdateEngine>(*m_defaults));
    m_tuning = std::make_unique<NotchTuning>();

    // An injected blocker reader wins; otherwise the blockers come from the desktop checklist
    // through restartBlockersOfChecklist.
    auto blockers = m_platform.readRestartBlockers ? m_platform.readRestartBlockers
                                                   : restartBlockersOfChecklist(m_desktop.checklistReader());
    auto tonight = TonightWatcher::systemReaders(m_desktop.loginSession(), m_desktop.sessionEvents(),
                                                 X11IdleTime(m_desktop.x11()), std::move(blockers));
    // The watcher gets the platform clock, the same one the recorders and reminders get when none
    // was injected for them.
    tonight.now = m_platform.now;
    m_tonight = std::make_unique<TonightWatcher>(std::move(tonight));

    m_sessionManagers = std::make_unique<SessionManagerWatch>(m_desktop.sessionBus());
    m_sessionManagers->start();
    RestartSend send = m_platform.sendRestart;
    if (!send) {
        // The default sender: a RestartEvent over both buses and app control, whose callback
        // stores the reopen choice under logoutSavesStateKey.
        RestartEvent event{
            m_desktop.systemBus(), m_desktop.sessionBus(), m_desktop.appControl(),
            [defaults = m_defaults.get()](bool reopen) { defaults->setBool(logoutSavesStateKey, reopen); }};
        event.owner = this;
        // The lambda holds its own copy of event, and each restart calls start on that copy.
        send = [event](bool reopenWindows, RestartReports reports) {
            return event.start(reopenWindows, std::move(reports));
        };
    }
    // The route callback keeps a raw pointer to the watch. That holds because m_restarter is
    // declared after m_sessionManagers and so is destroyed first.
    m_restarter = std::make_unique<SystemRestart>(
        std::move(send), [defaults = m_defaults.get()] { return storedReopenChoice(*defaults); },
        [managers = m_sessionManagers.get()] { return restartRoute(managers->current()); });
    // wireRestart dereferences nothing the line above had not built yet only because it comes
    // after it.
    wireRestart();
    m_quitter = std::make_unique<AppQuitter>(m_platform.quitter ? std::move(*m_platform.quitter)
                                                                : AppQuitter::Dependencies{m_desktop.appControl(), {}});
    m_spotlight = std::make_unique<LipSpotlight>();
    // These are filled before any surface exists, because surfaceServices copies
    // frontmostAppWindows into every surface it builds.
    if (!m_platform.pillCanShow) {
        m_platform.pillCanShow = NotchPanel::canShow;
    }
    if (!m_platform.frontmostAppWindows) {
        m_platform.frontmostAppWindows = InterruptionGate::frontmostAppWindowsReader(
            &m_desktop.frontmost(),
            X11Windows({m_desktop.x11(), m_desktop.appControl().apps(), std::chrono::milliseconds(250)}));
    }
    // Registered last, after all eager services exist, since an intent handler reaches into them.
    registerIntents();
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::registerIntents() {
    const QPointer<AppDelegate> self(this);
    // The reporter is reached through status(), so the first intent that needs it also builds the
    // health monitor and reminders behind it; it is null once the delegate is gone.
    IntentHandlers handlers =
        intentHandlers([self]() -> MacStatusReporter* { return self ? &self->status() : nullptr; });
    handlers.activate = [self](const LaunchActivation& activation) {
        if (self) {
            self->applicationShouldHandleReopen(activation);
        }
    };
    m_intents = std::make_unique<IntentService>(m_desktop.sessionBus(), std::move(handlers));
    m_intents->registerOnBus();
}

HealthMonitor& AppDelegate::healthMonitor() {
    if (!m_healthMonitor) {
        // The injected readers are moved out. That is safe only because the null check above lets
        // this branch run once.
        HealthMonitor::Dependencies readers = std::move(m_platform.health);
        if (!readers.now) {
            readers.now = m_platform.now;
        }
        if (readers.sessionEvents == nullptr) {
            readers.sessionEvents = &m_desktop.sessionEvents();
        }
        if (readers.frontmost == nullptr) {
            readers.frontmost = &m_desktop.frontmost();
        }
        // The desktop's scan readers fill in only when scanning is asked for and neither an app
        // scan nor a process reader was injected.
        if (readers.scanApps && !readers.appScan && !readers.processReader) {
            // The scan reads the desktop's windows over the connection the other readers share.
            AppScanReaders desktop =
                AppScanReaders::forDesktop(m_desktop.x11(), m_desktop.desktopEntries(), m_platform.processFiles);
            readers.processReader = std::move(desktop.processReader);
            readers.windowCounter = std::move(desktop.windowCounter);
            readers.canQuit = std::move(desktop.canQuit);
            readers.browserAppPaths = std::move(desktop.browserAppPaths);
            readers.isBrowser = std::move(desktop.isBrowser);
        }
        m_healthMonitor = std::make_unique<HealthMonitor>(m_settings->checkInterval(), m_settings->healthThresholds(),
                                                          std::move(readers));
    }
    return *m_healthMonitor;
}

RestartHistoryRecorder& AppDelegate::history() {
    if (!m_history) {
        // Built first because the recorder takes the monitor by reference.
        HealthMonitor& monitor = healthMonitor();
        // Copied from the platform, unlike the health readers, which are moved.
        RestartHistoryRecorder::Dependencies readers = m_platform.history;
        if (!readers.now) {
            readers.now = m_platform.now;
        }
        if (readers.sessionEvents == nullptr) {
            readers.sessionEvents = &m_desktop.sessionEvents();
        }
        // The boot comes from an injected reader, else from the uptime reader; it may be none, and
        // the recorder is built either way.
        const std::optional<Boot> boot = m_platform.readBoot ? m_platform.readBoot() : readCurrentBoot(UptimeReader());
        m_history = std::make_unique<RestartHistoryRecorder>(
            monitor, RestartHistoryRecorder::defaultFile(m_platform.files.value_or(AppFiles())), boot, std::nullopt,
            std::move(readers));
    }
    return *m_history;
}

PressureDayRecorder& AppDelegate::pressureDay() {
    if (!m_pressureDay) {
        m_pressureDay = std::make_unique<PressureDayRecorder>(
            healthMonitor(), PressureDayRecorder::defaultFile(m_platform.files.value_or(AppFiles())), std::nullopt,
            m_platform.now);
    }
    return *m_pressureDay;
}

ReminderScheduler& AppDelegate::reminders() {
    if (!m_reminders) {
        HealthMonitor& monitor = healthMonitor();
        ReminderScheduler::Dependencies readers = m_platform.reminders;
        if (!readers.now) {
            readers.now = m_platform.now;
        }
        if (readers.frontmost == nullptr) {
            readers.frontmost = &m_desktop.frontmost();
        }
        if (readers.keyPresses == nullptr) {
            readers.keyPresses = &m_desktop.keyPresses();
        }
        if (!readers.x11) {
            readers.x11 = m_desktop.x11();
        }
        if (!readers.apps) {
            readers.apps = m_desktop.appControl().apps();
        }
        m_reminders =
            std::make_unique<ReminderScheduler>(monitor, m_settings->reminderRules(), *m_defaults, std::move(readers));
        // The scheduler control exists only alongside the reminders; status() relies on this.
        m_schedulerControl = std::make_unique<SchedulerControl>(*m_reminders);
    }
    return *m_reminders;
}

MacStatusReporter& AppDelegate::status() {
    if (!m_status) {
        HealthMonitor& monitor = healthMonitor();
        // Called only for its side effect: it makes m_schedulerControl, which the reporter below
        // takes by reference.
        reminders();
        MacStatusReporter::Dependencies readers;
        // Only the clock is set; the reporter's other readers keep their defaults.
        readers.now = m_platform.now;
        m_status = std::make_unique<MacStatusReporter>(
            monitor, *m_schedulerControl, MacStatus::fileURL(m_platform.files.value_or(AppFiles())), readers);
    }
    return *m_status;
}

SurfaceServices AppDelegate::surfaceServices() {
    // Building this struct calls healthMonitor(), reminders() and pressureDay(), so any surface
    // built from it also builds those services.
    return SurfaceServices{
        .health = healthMonitor(),
        .tuning = *m_tuning,
        .settings = *m_settings,
        .reminders = reminders(),
        .restarter = *m_restarter,
        .quitter = *m_quitter,
        .spotlight = *m_spotlight,
        .announcer = m_desktop.announcer(),
        .updater = m_updater.get(),
        .pressureDay = &pressureDay(),
        .frontmost = &m_desktop.frontmost(),
        .frontmostAppWindows = m_platform.frontmostAppWindows,
        .sessionEvents = &m_desktop.sessionEvents(),
        .accessibility = &m_desktop.accessibility(),
    };
}

SurfaceCommands AppDelegate::surfaceCommands() {
    const QPointer<AppDelegate> self(this);
    return SurfaceCommands{
        [self] {
            if (self) {
                self->openSettings();
            }
        },
        [self] {
            if (self) {
                self->openSettings(SettingsTab::history);
            }
        },
        [self] {
            if (self) {
                self->showWelcome();
            }
        },
    };
}

NotchWindowController& AppDelegate::notchWindow() {
    if (!m_notchWindow) {
        // An injected checklist reader wins; the default one reads off the main thread. The notch
        // platform is then moved into the controller, which the null check lets happen once.
        if (!m_platform.notch.system.readChecklist) {
            m_platform.notch.system.readChecklist = checklistOffMain(m_desktop.checklistReader());
        }
        m_notchWindow =
            std::make_unique<NotchWindowController>(surfaceServices(), surfaceCommands(), std::move(m_platform.notch));
    }
    return *m_notchWindow;
}

MenuBarController& AppDelegate::menuBar() {
    if (!m_menuBar) {
        if (!m_platform.menuBar.system.readChecklist) {
            m_platform.menuBar.system.readChecklist = checklistOffMain(m_desktop.checklistReader());
        }
        if (!m_platform.menuBar.makeStatusItem) {
            // The toolkit's tray icon asks the toolkit's own session bus; its tray's colours come over the display
            // the desktop's readers share.
            m_platform.menuBar.makeStatusItem = [display = m_desktop.x11()->display()] {
                return std::make_unique<SystemTrayItem>(QDBusConnection::sessionBus(), display);
            };
        }
        m_menuBar =
            std::make_unique<MenuBarController>(surfaceServices(), surfaceCommands(), std::move(m_platform.menuBar));
        // A tray that comes or goes may change which surface shows.
        connect(m_menuBar.get(), &MenuBarController::availabilityChanged, this, [this] {
            // m_activeSurface is none until the first appearance is applied, so a tray change
            // before then does nothing.
            if (m_activeSurface) {
                switchSurface(false);
            }
        });
    }
    return *m_menuBar;
}

SettingsOpener& AppDelegate::settingsOpener() {
    if (!m_settingsOpener) {
        // Passing history() here builds the health monitor and history recorder when the opener is
        // first built.
        m_settingsOpener = std::make_unique<SettingsOpener>(SettingsServices{
            .settings = *m_settings,
            .launchAtLogin = *m_launchAtLogin,
            .history = history(),
            .updater = *m_updater,
            .navigation = *m_settingsNavigation,
            .installedApps = [index = m_desktop.desktopEntries()] { return index->entries(); },
            .now = m_platform.now,
            .pillStandsInForTray = &m_pillStandsInForTray,
        });
    }
    return *m_settingsOpener;
}

WelcomeWindowController& AppDelegate::welcome() {
    if (!m_welcome) {
        m_welcome = std::make_unique<WelcomeWindowController>(*m_launchAtLogin, healthMonitor(), *m_tuning, *m_defaults,
                                                              &m_desktop.accessibility());
    }
    return *m_welcome;
}

AppearanceMode AppDelegate::appearance() {
    if (!m_appearance) {
        m_appearance = m_settings->appearance();
    }
    return *m_appearance;
}

void AppDelegate::applicationDidFinishLaunching() {
    qCInfo(logApp, "Tolvenmark launched");
    logStep(1, "launched");
    // The desktop sources start before any service does.
    m_desktop.start();
    logStep(2, "settings opener");
    // Building the opener here also builds the health monitor and history, which steps 3 and 4
    // then start.
    settingsOpener();
    logStep(3, "health monitor");
    healthMonitor().start();
    logStep(4, "restart history");
    history().start();
    logStep(5, "pressure day");
    // Goes through its flag, so a later call of startPressureDay does not start the recorder
    // twice; startStatus in step 10 does the same.
    startPressureDay();
    logStep(6, "updater");
    m_updater->controller().start();
    logStep(7, "appearance");
    applyAppearance(appearance());
    logStep(8, "reminders");
    wireReminders();
    logStep(9, "payoff");
    wirePayoff();
    logStep(10, "status");
    startStatus();
    logStep(11, "settings");
    applySettings();
    // Every service has connected its handlers by now.
    m_desktop.startEvents();
    logStep(12, "welcome close");
    const QPointer<AppDelegate> self(this);
    // Set before showWelcome below, so a welcome window shown at this launch reports its close.
    welcome().onClose = [self] {
        if (self) {
            self->welcomeClosed();
        }
    };
    logStep(13, "welcome");
    // The welcome shows only when the shown flag is missing or false in the defaults.
    if (!m_defaults->boolValue(WelcomeWindowController::shownKey).value_or(false)) {
        showWelcome();
    }
    // Whatever showed (the pill, the welcome window, a tray icon, or nothing), the launcher stops waiting.
    m_launchFeedback->finish();
}

void AppDelegate::startPressureDay() {
    // Runs once however often it is called.
    if (m_pressureDayStarted) {
        return;
    }
    m_pressureDayStarted = true;
    pressureDay().start();
}

void AppDelegate::startStatus() {
    if (m_statusStarted) {
        return;
    }
    m_statusStarted = true;
    status().start();
}

void AppDelegate::applicationShouldHandleReopen(const LaunchActivation& activation) {
    // No tab is passed; the activation's startup id goes to the opener.
    settingsOpener().open(std::nullopt, activation.startupId);
}

void AppDelegate::applicationWillTerminate() {
    // Only a recorder that exists takes the reading: quitting before the launch builds nothing.
    if (m_history) {
        m_history->finalReading(QStringLiteral("quit"));
    }
}

void AppDelegate::openSettings() {
    settingsOpener().open();
}

void AppDelegate::openSettings(SettingsTab tab) {
    settingsOpener().open(tab);
}

} // namespace tolvenmark
