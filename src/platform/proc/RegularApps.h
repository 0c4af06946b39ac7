#pragma once

#include "platform/FileSystemRoot.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace tolvenmark {

class DesktopEntries;
class RunningApps;

// A running app as lists of open apps show it: the process that stands for it, its entry's name and ID.
struct NamedApp {
    pid_t pid = 0;
    std::string name;
    std::optional<std::string> id; // desktop-entry ID; none for an app known only by its window

    bool operator==(const NamedApp&) const = default;
};

// One client window's process and the app that process belongs to.
struct WindowedProcess {
    pid_t pid = 0;
    pid_t owner = 0;
    std::string windowClass; // empty when the window has none

    bool operator==(const WindowedProcess&) const = default;
};

// The apps that own client windows, once each, in the order of their first window: regular apps (they
// have a window) with a name, the desktop session's own processes left out.
std::vector<NamedApp> appsWithWindows(const RunningApps& apps, const std::vector<WindowedProcess>& windows);

// Without a window list: the apps the desktop started in app units of this user whose entry is shown in
// menus, one for each unit (its oldest process), oldest first.
std::vector<NamedApp> appsInAppUnits(const FileSystemRoot& root, const DesktopEntries& entries,
                                     uid_t user = ::getuid());

// The names of the installed apps with these desktop IDs, in the IDs' order; IDs with no entry are
// skipped, and a name already listed (one browser packaged twice) is not repeated.
std::vector<std::string> installedAppNames(const DesktopEntries& entries, const std::vector<std::string>& ids);

// The app responsible for a process, with its name and ID; none when that app has no name.
std::optional<NamedApp> appNameOf(const RunningApps& apps, pid_t pid);

} // namespace tolvenmark
