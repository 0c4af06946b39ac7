#pragma once

#include "platform/proc/AppProcess.h"
#include "platform/proc/RunningApps.h"
#include "platform/x11/X11Error.h"
#include "platform/x11/X11Window.h"
#include "platform/x11/X11WindowRequests.h"
#include "platform/x11/X11Windows.h"

#include <expected>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tolvenmark {

// Why an app could not be acted on: its process, or the desktop's windows.
using AppControlError = std::variant<ProcessError, X11Error>;
std::string text(const AppControlError& error);

// The desktop's running apps as the quitter and the restart act on them: an app found by pid, asked to quit as
// the user would ask it, forced to quit, or brought to the front; and the windows a restart would close. Every
// call that reads windows waits for the window manager no longer than its readers' timeouts. Safe from any
// thread.
class AppControl {
public:
    struct Sources {
        RunningApps apps;
        X11Windows windows;
        X11WindowRequests requests;
    };

    // This desktop's, with waits short enough for the main thread.
    AppControl();
    explicit AppControl(Sources sources);
    // The same over a connection shared with the other window readers, and over `desktop` (null: an index of
    // its own), reading processes below `root`.
    static AppControl onDesktop(std::shared_ptr<X11Session> session, std::shared_ptr<DesktopEntryIndex> desktop = {},
                                FileSystemRoot root = {});

    const RunningApps& apps() const { return m_sources.apps; }

    // openAppProcess with these apps.
    std::expected<AppProcess, ProcessError> open(pid_t pid, const AppCheck& isTheApp) const;

    // A polite quit: _NET_CLOSE_WINDOW to each of the app's windows, so that it may ask to save first, and
    // SIGTERM only to an app known to have none. Fails where its windows cannot be known (Wayland).
    std::expected<void, AppControlError> askToQuit(const AppProcess& app) const;
    // SIGKILL.
    std::expected<void, ProcessError> forceQuit(const AppProcess& app) const;
    // _NET_ACTIVE_WINDOW to the app's top window; nothing for an app without a window.
    std::expected<void, AppControlError> activate(const AppProcess& app) const;

    // The client windows of the apps the user runs, this process's and the session's own left out (panels,
    // desktops and notifications too): what a restart would close.
    std::expected<std::vector<X11Window>, X11Error> openAppWindows() const;
    std::expected<void, X11Error> close(const std::vector<X11Window>& windows) const;

private:
    std::expected<std::vector<X11Window>, X11Error> windowsOf(pid_t app) const;

    Sources m_sources;
};

} // namespace tolvenmark
