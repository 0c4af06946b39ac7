#pragma once

#include "settingswindow/IgnoredApps.h"
#include "settingswindow/ReminderSettings.h"
#include "settingswindow/SettingsTab.h"
#include "support/Calendar.h"
#include "support/Date.h"

#include <QCoreApplication>
#include <QWidget>
#include <functional>

class QTabWidget;

namespace tolvenmark {

class AppSettings;
class AppUpdater;
class GeneralSettings;
class HistorySettings;
class LaunchAtLogin;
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
    // What the app menu's Quit does.
    std::function<void()> quit = [] { QCoreApplication::quit(); };
};

// The settings window: the General, Reminders and History tabs. The tab shown and the shared navigation
// follow each other; the window takes the size of the tab it shows. The History tab follows the restart
// history. The app menu's keys work here as they do in the menu, and Escape or Ctrl+W closes the window.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(SettingsServices services, QWidget* parent = nullptr);

    SettingsTab shownTab() const;
    QTabWidget& tabs() const { return *m_tabs; }
    GeneralSettings& general() const { return *m_general; }
    ReminderSettings& reminders() const { return *m_reminders; }
    HistorySettings& history() const { return *m_history; }

Q_SIGNALS:
    // The app menu's Settings… key was pressed here.
    void settingsRequested();
    // The window closed.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addShortcuts(std::function<void()> quit);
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
