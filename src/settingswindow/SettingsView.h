#pragma once

#include "settingswindow/IgnoredApps.h"
#include "settingswindow/ReminderSettings.h"
#include "settingswindow/SettingsTab.h"
#include "support/Calendar.h"
#include "support/Date.h"

#include <QWidget>

class QTabWidget;

namespace tolvenmark {

class AppSettings;
class AppUpdater;
class GeneralSettings;
class HistorySettings;
class LaunchAtLogin;
class ObservableFlag;
class RestartHistoryRecorder;
class SettingsNavigation;

// What the settings window shows and changes: the application's long-lived objects, which outlive it.
struct SettingsServices {
    AppSettings& settings;
    LaunchAtLogin& launchAtLogin;
    RestartHistoryRecorder& history;
    AppUpdater& updater;
    SettingsNavigation& navigation;
    // The installed applications, for the ignored apps' names and icons; by default this user's.
    ReminderSettings::InstalledApps installedApps = {};
    // How "Add App…" asks for an application; by default a file dialog over the applications' folders.
    AppChooser chooseApp = chooseApplicationFile;
    Clock now = systemNow;
    Calendar calendar = {};
    // On while the tray icon is chosen but no tray shows it, and the pill stands in; none: never.
    const ObservableFlag* pillStandsInForTray = nullptr;
};

// The settings window: the General, Reminders and History tabs. The tab shown and the shared navigation
// follow each other; the window takes the size of the tab it shows. The History tab is shown anew whenever
// the restart history changes.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(SettingsServices services, QWidget* parent = nullptr);

    SettingsTab shownTab() const;
    QTabWidget& tabs() const { return *m_tabs; }
    GeneralSettings& general() const { return *m_general; }
    ReminderSettings& reminders() const { return *m_reminders; }
    HistorySettings& history() const { return *m_history; }

private:
    void showTab(SettingsTab tab);
    void fitShownTab();

    SettingsNavigation& m_navigation;
    QTabWidget* m_tabs;
    GeneralSettings* m_general;
    ReminderSettings* m_reminders;
    HistorySettings* m_history;
    bool m_isFollowing = false; // guards the two-way tab binding against echoes
};

} // namespace tolvenmark
