#pragma once

#include "actions/AppQuitter.h"
#include "actions/SystemRestart.h"
#include "health/HealthMonitor.h"
#include "notch/MenuBarController.h"
#include "notch/NotchWindowController.h"
#include "platform/FileSystemRoot.h"
#include "records/Boot.h"
#include "records/RestartHistoryRecorder.h"
#include "reminders/InterruptionGate.h"
#include "reminders/ReminderScheduler.h"
#include "reminders/TonightWatcher.h"
#include "settings/LaunchAtLogin.h"
#include "support/AppFiles.h"
#include "support/Date.h"
#include "support/MainThreadTask.h"

#include <QDBusConnection>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvenmark {

class Announcer;
class DesktopEntryIndex;
class UpdateEngine;
class UserDefaults;

// What the application reads and acts on, and where it keeps its files: each member left empty is the running
// machine's, so that tests build the whole application over a fake machine and replace only what they look at.
struct AppPlatform {
    Clock now;                                // the wall clock of every service
    std::optional<TaskScheduling> scheduling; // the shell's own delays
    std::optional<QString> defaultsFile;      // the one user-defaults file
    std::optional<AppFiles> files;            // the folder of the histories and "Status.json"
    std::optional<QDBusConnection> systemBus;
    std::optional<QDBusConnection> sessionBus;
    // The X display whose windows are the desktop's (none: not an X11 desktop). Default: the running desktop's.
    std::optional<std::optional<std::string>> x11Display;
    // The installed apps' desktop entries, shared by every reader of apps. Default: this user's.
    std::shared_ptr<DesktopEntryIndex> desktopEntries;
    // The id of the launch that started this copy (DESKTOP_STARTUP_ID, taken before the toolkit starts), whose
    // feedback ends when launching finished. Default: none.
    std::optional<std::string> launchStartupId;
    // Where the processes that the app scan, the quitter and the restart look at are read (/proc). Default: the
    // machine's.
    FileSystemRoot processFiles;
    // Seconds that keep running in sleep, by which the key presses' typing lull is counted. Default: the boot clock.
    std::function<double()> keyPressClock;

    // The services' own readers. The shell puts the shared session events, app-in-front watcher and display
    // connection into whatever of them is left empty.
    HealthMonitor::Dependencies health;
    ReminderScheduler::Dependencies reminders;
    RestartHistoryRecorder::Dependencies history;
    std::function<std::optional<Boot>()> readBoot;
    std::optional<LaunchAtLogin::Service> loginItem;
    std::function<std::unique_ptr<UpdateEngine>(UserDefaults&)> updateEngine;
    RestartSend sendRestart;                              // on the main thread, never blocking it
    std::function<RestartBlockers()> readRestartBlockers; // runs on a worker thread
    std::optional<AppQuitter::Dependencies> quitter;
    Announcer* announcer = nullptr; // not owned

    // The two surfaces: the screens, the tray, the pointer and the surfaces' clocks.
    NotchWindowController::Dependencies notch;
    MenuBarController::Dependencies menuBar;
    // Whether the pill's panel can show at all. Default: on X11 only (NotchPanel::canShow).
    std::function<bool()> pillCanShow;
    // The app in front's windows, for both interruption gates. Default: read over the shared connection.
    InterruptionGate::WindowsReader frontmostAppWindows;
};

} // namespace tolvenmark
