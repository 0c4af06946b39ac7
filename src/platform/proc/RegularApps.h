#pragma once

#include "platform/FileSystemRoot.h"
#include "platform/proc/RunningApps.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace tolvenmark {

class DesktopEntries;

// A running app as lists of open apps show it: the process that stands for it, its name and its ID.
struct NamedApp {
    pid_t pid = 0;                 // 0 for windows that name no process
    std::string name;              // empty when nothing names it
    std::optional<std::string> id; // desktop-entry ID; none for an app known only by its window

    bool operator==(const NamedApp&) const = default;
};

// One client window's process and the app that process belongs to.
struct WindowedProcess {
    pid_t pid = 0;           // 0 when the window names no process
    pid_t owner = 0;         // 0 when the window names no process
    std::string windowClass; // empty when the window has none

    bool operator==(const WindowedProcess&) const = default;
};

// `apps` that know which processes have windows and of which class (an owner has a window through its
// group even without one of its own).
RunningApps knowingWindows(RunningApps apps, const std::vector<WindowedProcess>& windows);

// What a user calls a running app: its desktop entry's name, else `windowClass`, else its executable's file
// name, else its command name; empty when none of them is known.
std::string appDisplayName(const RunningApp& app, std::string_view windowClass);

// The apps that own these windows, once each, in the order of their first window, each named by
// appDisplayName with the class of its group's first window that has one. Windows that name no process go by
// their class. The caller chooses the windows: every one given counts.
std::vector<NamedApp> appsOfWindows(const RunningApps& apps, const std::vector<WindowedProcess>& windows);

// Without a window list: the apps the desktop started in app units of this user whose entry is shown in
// menus, one for each unit (its oldest process), oldest first.
std::vector<NamedApp> appsInAppUnits(const FileSystemRoot& root, const DesktopEntries& entries,
                                     uid_t user = ::getuid());

// The names of the installed apps with these desktop IDs, in the IDs' order; IDs with no entry are
// skipped, and a name already listed (one browser packaged twice) is not repeated.
std::vector<std::string> installedAppNames(const DesktopEntries& entries, const std::vector<std::string>& ids);

// The app responsible for a process, with its name and ID; none when that app has no name.
std::optional<NamedApp> appNameOf(const RunningApps& apps, pid_t pid);

// The app responsible for a process, named by appDisplayName with the class `apps` knows for its window; none
// when the process does not run.
std::optional<NamedApp> displayedAppOf(const RunningApps& apps, pid_t pid);

} // namespace tolvenmark
