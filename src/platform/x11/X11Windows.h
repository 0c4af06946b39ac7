#pragma once

#include "platform/proc/RunningApps.h"
#include "platform/x11/X11Error.h"
#include "platform/x11/X11Window.h"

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

// The desktop's windows read from the window manager's EWMH lists on the root window, over our own
// connection. Each listing sends all its requests for the windows before it reads any reply, and waits
// for the replies no longer than `replyTimeout` in all. Safe from any thread; every call reports
// unavailable without an X11 desktop.
class X11Windows {
public:
    struct Sources {
        std::shared_ptr<X11Session> session;
        // Maps each window's process to its app, as the app grouping does.
        RunningApps apps;
        std::chrono::milliseconds replyTimeout{1000};
    };

    // The running desktop's.
    X11Windows();
    explicit X11Windows(Sources sources);

    // The windows shown on the current desktop, front to back (desktop backgrounds left out).
    std::expected<std::vector<X11Window>, X11Error> onScreen() const;
    // Every client window on every desktop, shown, minimized or not yet mapped, in the window manager's
    // listing order.
    std::expected<std::vector<X11Window>, X11Error> clients() const;
    // The normal windows of each app (by owner), on every desktop, minimized ones included.
    std::expected<std::unordered_map<pid_t, std::int64_t>, X11Error> normalWindowCounts() const;
    // The window class of each process that has a client window; empty for a window without WM_CLASS.
    std::expected<std::unordered_map<pid_t, std::string>, X11Error> windowClasses() const;
    // The app of the active window; none when no window is active or it names no process.
    std::expected<std::optional<pid_t>, X11Error> frontmostApp() const;

private:
    enum class Listing { stacking, clients };
    std::expected<std::vector<X11Window>, X11Error> list(Listing listing, bool withOwners) const;

    Sources m_sources;
};

// The app a window's process belongs to: its responsible process by the grouping's rules (a process with a
// window, or whose window class names an installed app, is an app itself), else the process.
// `windowClasses` holds every process known to have a window ("" when it has no class).
pid_t windowOwner(const RunningApps& apps, pid_t pid, const std::unordered_map<pid_t, std::string>& windowClasses);

} // namespace tolvenmark
