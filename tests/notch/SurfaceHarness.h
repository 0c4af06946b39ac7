#pragma once

#include "NotchTesting.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeScheduler.h"
#include "fakes/HeldRestarts.h"
#include "fakes/TempDir.h"
#include "notch/SurfaceServices.h"
#include "panel/kit/Announcer.h"
#include "panel/stats/AppMenuButton.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/x11/FrontmostAppWatcher.h"
#include "reminders/ReminderScheduler.h"
#include "settings/AppSettings.h"

#include <QMenu>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace tolvenmark::testing {

// Keeps what the surfaces say to assistive technology.
class RecordingAnnouncer : public Announcer {
public:
    void announce(const QString& text, AnnouncementPriority priority) override { said.emplace_back(text, priority); }
    std::vector<std::pair<QString, AnnouncementPriority>> said;
};

// Everything the shell hands a surface controller, played by the test: a monitor that reads nothing, a
// reminder scheduler that is never started, a restarter whose answer the test sets, the app in front and its
// windows, the busy signals, the pointer, menus, and every opener. Time moves only with `tasks`.
class SurfaceHarness {
public:
    SurfaceHarness() {
        ReminderScheduler::Dependencies d;
        d.now = clock.clock();
        d.frontmostApp = [] { return std::optional<pid_t>(); };
        d.sinceLastKeyPress = [] { return std::numeric_limits<double>::infinity(); };
        d.readsWindowServer = false;
        d.bootSessionID = [] { return std::optional<std::string>("boot-a"); };
        d.calendar = [] { return Calendar(QTimeZone::utc()); };
        d.runningMacOSVersion = [] { return std::optional<MacOSVersion>(); };
        d.systemName = [] { return QStringLiteral("Debian GNU/Linux"); };
        d.scheduling = tasks.scheduling();
        reminders = std::make_unique<ReminderScheduler>(*monitor, ReminderRules{}, defaults, std::move(d));
        reminders->onRestartChosen = [this](const std::optional<ReminderReason>&) { ++restartsChosen; };
    }

    SurfaceServices services() {
        return {*monitor,  tuning,    settings, *reminders, restarter, quitter,
                spotlight, announcer, nullptr,  nullptr,    &switches, [this] { return frontWindows; },
                nullptr,   nullptr};
    }

    SurfaceCommands commands() {
        return {[this] { ++settingsOpened; }, [this] { ++historyOpened; }, [this] { ++welcomeShown; }};
    }

    // The harness's services with the desktop's own clock, timers, pointer and environment, for a real display.
    SurfaceSystem desktopSystem() {
        SurfaceSystem s = system();
        s.now = {};
        s.schedule = {};
        s.cursor = {};
        s.gateScheduling.reset();
        s.environment.reset();
        return s;
    }

    SurfaceSystem system() {
        SurfaceSystem s;
        s.busySignals = [this] {
            BusySignals signals;
            const bool isBusy = busy;
            signals.readers = BusySignals::Readers{
                [isBusy] {
                    return isBusy ? std::vector<DisplayAssertion>{{42, "player"}} : std::vector<DisplayAssertion>{};
                },
                [] { return std::vector<std::int32_t>{}; }, [] { return false; },
                [](std::int32_t) {
                    return std::optional<OwningApp>(OwningApp{"Player", std::nullopt});
                },
                std::chrono::seconds(10)}; // a bound for a broken test only: a loaded machine may start threads late
            return signals;
        };
        s.gateScheduling = tasks.scheduling();
        s.now = [clock = clock] { return clock.now().seconds; };
        s.schedule = tasks.scheduling().afterThroughSuspend;
        s.cursor = [this] { return cursor; };
        s.modifiers = [this] { return modifiers; };
        s.popUpMenu = [this](QMenu& menu, QPoint at) {
            menus.push_back(at);
            menuOpen = &menu;
            if (whileMenuOpen) {
                whileMenuOpen();
            }
            menuOpen = nullptr;
        };
        s.openUrl = [this](const QUrl& url) {
            openedUrls.push_back(url);
            return true;
        };
        s.openSoftwareUpdate = [this] {
            updatesOpened += updaterInstalled ? 1 : 0;
            return updaterInstalled;
        };
        s.hasSoftwareUpdater = [this] { return updaterInstalled; };
        s.readChecklist = [] { return QtFuture::makeReadyFuture(RestartChecklist{}); };
        PanelEnvironment environment;
        environment.now = clock.clock();
        environment.calendar = Calendar(QTimeZone::utc());
        environment.scheduling = tasks.scheduling();
        s.environment = environment;
        return s;
    }

    // Clicks the visible gear inside `surface` as the user does, with the menu it opens played by
    // `whileMenuOpen`; false without a gear.
    static bool clickGear(QWidget& surface) {
        for (AppMenuButton* gear : surface.findChildren<AppMenuButton*>()) {
            if (gear->isVisible()) {
                QTest::mouseClick(gear, Qt::LeftButton, {}, gear->gearRect().center().toPoint());
                return true;
            }
        }
        return false;
    }

    // The app in front changed; the gate reports it a second later.
    void appSwitch() {
        Q_EMIT switches.frontmostChanged(std::nullopt);
        tasks.advance(InterruptionGate::checkDelay);
    }

    // The window in front changed its state or size, the same app staying in front.
    void frontWindowChanged() {
        Q_EMIT switches.frontWindowChanged();
        tasks.advance(InterruptionGate::checkDelay);
    }

    FakeClock clock;
    FakeScheduler tasks{clock};
    InertMonitor monitor;
    NotchTuning tuning;
    TempDir folder;
    UserDefaults defaults{folder.file(QStringLiteral("Defaults.json"))};
    AppSettings settings{nullptr};
    std::unique_ptr<ReminderScheduler> reminders;
    std::atomic<std::int32_t> restartStatus{0};
    // With `holdsRestarts`, the test answers each restart itself; else it ends at once with restartStatus.
    HeldRestarts heldRestarts;
    bool holdsRestarts = false;
    SystemRestart restarter{[this](bool reopen, RestartReports reports) {
                                return holdsRestarts ? heldRestarts.send()(reopen, std::move(reports))
                                                     : settledRestart([this](bool) { return restartStatus.load(); })(
                                                           reopen, std::move(reports));
                            },
                            [] { return false; }};
    AppQuitter quitter;
    LipSpotlight spotlight;
    RecordingAnnouncer announcer;
    FrontmostAppWatcher switches{FrontmostAppWatcher::Sources{std::nullopt, RunningApps(), {}}};

    std::vector<FrontWindow> frontWindows;
    bool busy = false;
    QPoint cursor{-1000, -1000};
    Qt::KeyboardModifiers modifiers;
    std::vector<QPoint> menus;
    QMenu* menuOpen = nullptr;
    std::function<void()> whileMenuOpen;
    std::vector<QUrl> openedUrls;
    bool updaterInstalled = true;
    int updatesOpened = 0;
    int settingsOpened = 0;
    int historyOpened = 0;
    int welcomeShown = 0;
    int restartsChosen = 0;
};

} // namespace tolvenmark::testing
