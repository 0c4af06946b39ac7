#pragma once

#include "platform/proc/RunningApps.h"
#include "platform/x11/X11Error.h"
#include "platform/x11/X11Window.h"
#include "support/Timeout.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace tolvenmark {

class X11Session;

// The client windows of each process, from one listing of them all.
struct ProcessWindows {
    // Every process with a client window, with the first class one of its windows names ("" for none).
    std::unordered_map<pid_t, std::string> classes;
    // Its normal windows on every desktop, minimized ones included; a process without one has no entry.
    std::unordered_map<pid_t, std::int64_t> normalWindows;

    bool operator==(const ProcessWindows&) const = default;
};

// The desktop's windows read from the window manager's EWMH lists on the root window, over our own
// connection. A listing keeps a bounded number of requests in flight and waits for the server no longer
// than its timeout in all (`replyTimeout` unless given), whatever the number of windows. A window's process
// is the one the X server knows as its client where that differs from _NET_WM_PID (RunningApps::
// windowProcess). Safe from any thread; every call reports unavailable without an X11 desktop.
class X11Windows {
public:
    struct Sources {
        std::shared_ptr<X11Session> session;
        // Maps each window's process to its app, as the app grouping does.
        RunningApps apps;
        Timeout<1000> replyTimeout;
    };

    // The running desktop's.
    X11Windows();
    explicit X11Windows(Sources sources);

    // The windows shown on the current desktop, front to back (desktop backgrounds left out).
    std::expected<std::vector<X11Window>, X11Error> onScreen() const;
    // Every client window on every desktop, shown, minimized or not yet mapped, in the window manager's
    // listing order.
    std::expected<std::vector<X11Window>, X11Error> clients() const;
    // The window classes and normal windows of each process.
    std::expected<ProcessWindows, X11Error> byProcess(std::chrono::milliseconds timeout) const;
    // The app of the active window; none when no window is active or it names no process.
    std::expected<std::optional<pid_t>, X11Error> frontmostApp() const;

private:
    Sources m_sources;
};

// The app a window's process belongs to: its responsible process by the grouping's rules (a process with a
// window, or whose window class names an installed app, is an app itself), else the process.
// `windowClasses` holds every process known to have a window ("" when it has no class).
pid_t windowOwner(const RunningApps& apps, pid_t pid, const std::unordered_map<pid_t, std::string>& windowClasses);

} // namespace tolvenmark
