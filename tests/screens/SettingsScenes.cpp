// Scenes of the settings window: the General tab as usual, with the login item awaiting approval and refused, the
// Reminders tab with the schedule on and with the ignored apps greyed out, the History tab empty and full.
#include "Scene.h"
#include "fakes/FakeLoginItem.h"
#include "fakes/FakeUpdateEngine.h"
#include "health/HealthMonitor.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "records/RestartHistoryRecorder.h"
#include "services/AppUpdater.h"
#include "settings/AppSettings.h"
#include "settings/LaunchAtLogin.h"
#include "settingswindow/ReminderSettings.h"
#include "settingswindow/SettingsNavigation.h"
#include "settingswindow/SettingsView.h"
#include "support/ObservableFlag.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace tolvenmark::screens {

namespace {

constexpr double gib = 1024.0 * 1024.0 * 1024.0;
constexpr double day = 86400;

// The application's objects behind a settings window, with settings in a folder of their own.
struct SettingsWorld : QObject {
    explicit SettingsWorld(LoginItemStatus loginStatus, RestartHistory history = {})
        : recorder(health, std::nullopt, std::nullopt, std::move(history), RestartHistoryRecorder::Dependencies{}) {
        item.status = loginStatus;
        login.refresh();
    }

    SettingsView* view(SettingsTab tab) {
        navigation.setTab(tab);
        SettingsServices services{settings, login, recorder, updater, navigation};
        services.installedApps = [] { return std::make_shared<const DesktopEntries>(); };
        services.now = sceneNow;
        services.calendar = Calendar(QTimeZone::utc());
        services.pillStandsInForTray = &pillStandsIn;
        return new SettingsView(services);
    }

    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("Defaults.json"))};
    AppSettings settings{&defaults};
    testing::FakeLoginItem item;
    LaunchAtLogin login{item.service()};
    // Updates come with the system's packages: no source of the application's own.
    AppUpdater updater{std::make_unique<testing::FakeUpdateEngine>(true, false)};
    HealthMonitor health{300, sampleThresholds()};
    RestartHistoryRecorder recorder;
    SettingsNavigation navigation;
    ObservableFlag pillStandsIn;
};

QScrollArea& formOf(QWidget& tab) {
    return *tab.findChild<QScrollArea*>();
}

RestartReading reading(double uptime, MemoryPressure pressure, double swapGiB, std::optional<double> freeGB) {
    RestartReading r;
    r.uptime = uptime;
    r.pressure = pressure;
    r.swapUsed = static_cast<std::uint64_t>(swapGiB * gib);
    if (freeGB) {
        r.freeDisk = static_cast<std::int64_t>(*freeGB * 1e9);
    }
    return r;
}

// Three months of restarts: one waiting for its after reading, one read, one missed.
RestartHistory threeMonths() {
    const auto bootAt = [](double daysBefore) { return sceneNow() - daysBefore * day; };
    RestartHistory history;
    history.records = {
        {Boot{"boot-e", bootAt(0.005)},
         {RestartRecord::Kind::Suggested{QStringLiteral("Swap is heavy")}},
         reading(9.3 * day, MemoryPressure::warning, 6.2, 41.5),
         {RestartRecord::After::Pending{}}},
        {Boot{"boot-d", bootAt(12)},
         {RestartRecord::Kind::StartedUp{11 * 3600}},
         reading(4.1 * day, MemoryPressure::normal, 1.1, 48.0),
         {RestartRecord::After::Read{reading(1000, MemoryPressure::normal, 1.6, 47.1)}}},
        {Boot{"boot-c", bootAt(30)},
         {RestartRecord::Kind::Suggested{std::nullopt}},
         reading(14.2 * day, MemoryPressure::critical, 9.4, 12.0),
         {RestartRecord::After::Read{reading(1200, MemoryPressure::normal, 0.3, 38.6)}}},
        {Boot{"boot-b", bootAt(61)},
         {RestartRecord::Kind::Restarted{}},
         reading(2.5 * day, MemoryPressure::normal, 0, std::nullopt),
         {RestartRecord::After::Missed{}}},
    };
    return history;
}

} // namespace

TOLVENMARK_SCENE(settings_general) {
    auto& world = kit.make<SettingsWorld>(LoginItemStatus::enabled);
    return {world.view(SettingsTab::general), {}};
}

TOLVENMARK_SCENE(settings_general_approval) {
    auto& world = kit.make<SettingsWorld>(LoginItemStatus::requiresApproval);
    world.settings.setAppearance(AppearanceMode::menuBar);
    return {world.view(SettingsTab::general), {}};
}

// The tray icon is chosen but no tray shows it: the pill stands in.
TOLVENMARK_SCENE(settings_general_no_tray) {
    auto& world = kit.make<SettingsWorld>(LoginItemStatus::enabled);
    world.settings.setAppearance(AppearanceMode::menuBar);
    world.pillStandsIn.setOn(true);
    return {world.view(SettingsTab::general), {}};
}

// A copy in a folder whose path holds "%": the toggle stays off with the reason under it.
TOLVENMARK_SCENE(settings_general_refused) {
    auto& world = kit.make<SettingsWorld>(LoginItemStatus::notRegistered);
    world.item.refusal = QStringLiteral("The desktop can’t start a program whose path holds “%”: move Tolvenmark to "
                                        "another folder to open it at login.");
    world.login.refresh();
    return {world.view(SettingsTab::general), {}};
}

TOLVENMARK_SCENE(settings_reminders_schedule) {
    auto& world = kit.make<SettingsWorld>(LoginItemStatus::enabled);
    world.settings.setRemindsOnSchedule(true);
    world.settings.setScheduleDays(14);
    world.settings.setReminderStyle(ReminderStyle::glance);
    return {world.view(SettingsTab::reminders), {}};
}

TOLVENMARK_SCENE(settings_reminders_ignored_disabled) {
    auto& world = kit.make<SettingsWorld>(LoginItemStatus::enabled);
    world.settings.setWaitsForDisplayAwake(false);
    SettingsView* view = world.view(SettingsTab::reminders);
    return {view, [view] {
                QScrollBar* bar = formOf(view->reminders()).verticalScrollBar();
                bar->setValue(bar->maximum());
            }};
}

TOLVENMARK_SCENE(settings_history_empty) {
    auto& world = kit.make<SettingsWorld>(LoginItemStatus::enabled);
    return {world.view(SettingsTab::history), {}};
}

TOLVENMARK_SCENE(settings_history) {
    auto& world = kit.make<SettingsWorld>(LoginItemStatus::enabled, threeMonths());
    return {world.view(SettingsTab::history), {}};
}

} // namespace tolvenmark::screens
