#pragma once

#include "platform/FileSystemRoot.h"
#include "platform/proc/AppIdentity.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace tolvenmark {

class DesktopEntryIndex;

// One running process seen as an app: the stand-in for a running application's facts.
struct RunningApp {
    pid_t pid = 0;
    std::optional<std::string> path; // executable; absent when its link cannot be read
    std::string command;             // its command name (comm)
    std::optional<uid_t> uid;        // real user; absent when its status cannot be read
    std::optional<AppIdentity> app;
    ActivationPolicy activation = ActivationPolicy::prohibited;
    // Part of the desktop session itself: its shell, compositor, X server, managers, or the login
    // session's own processes. Never an app to quit.
    bool sessionInfrastructure = false;

    bool operator==(const RunningApp&) const = default;
};

// Looks up single processes on demand, for callers that ask about a few (which app holds a power
// inhibitor, whether an app may be quit). Reads /proc (and the cgroup tree under /sys/fs/cgroup) below
// its root; safe from any thread.
class RunningApps {
public:
    // This user's desktop entries on the real file system.
    RunningApps();
    RunningApps(FileSystemRoot root, std::shared_ptr<DesktopEntryIndex> desktop);

    // None when the process does not exist, has exited (a zombie) or is a kernel thread.
    std::optional<RunningApp> app(pid_t pid) const;

    // The process responsible for `pid`, by the same rules as a full scan; none when it owns itself or
    // does not exist.
    std::optional<pid_t> responsibleFor(pid_t pid) const;

    // The process behind a window: the one the window names (_NET_WM_PID), unless the X server names another
    // client process (X-Resource) that is one of this machine's and the named one cannot be the window's:
    // missing, ended, a kernel thread, the client's own pid inside its sandbox's pid namespace (a Flatpak
    // app writes 2), or another user's. A live process of the client's user stays: a window made on its
    // behalf. None when neither names a process.
    std::optional<pid_t> windowProcess(std::optional<pid_t> named, std::optional<pid_t> client) const;

    const FileSystemRoot& root() const { return m_root; }
    const std::shared_ptr<DesktopEntryIndex>& desktop() const { return m_desktop; }

    // A process's window class (X11 WM_CLASS); absent when it has no window or windows are not known.
    std::function<std::optional<std::string>(pid_t)> windowClassOf;

private:
    FileSystemRoot m_root;
    std::shared_ptr<DesktopEntryIndex> m_desktop;
};

} // namespace tolvenmark
