/*
 * Acts on a desktop's running apps through three sources: RunningApps for process details,
 * X11Windows for reading client and on-screen windows, and X11WindowRequests for sending close and
 * activate requests. Each window query keeps only app windows, leaving out docks, desktops and
 * notifications. A polite quit closes the app's windows and falls back to SIGTERM only when it has
 * none. Signals go through AppProcess, whose mayBeControlled check runs before each one is sent.
 * Errors from processes and from the window manager are passed back unchanged as the two sides of
 * AppControlError.
 */
#include "platform/proc/AppControl.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/x11/X11Session.h"

#include <algorithm>
#include <csignal>
#include <unistd.h>
#include <unordered_map>

namespace tolvenmark {

namespace {

using namespace std::chrono_literals;

// What a user would call a window of an app, as opposed to the desktop's own furniture.
bool isAppWindow(const X11Window& window) {
    return window.type != X11WindowType::dock && window.type != X11WindowType::desktop &&
           window.type != X11WindowType::notification;
}

std::vector<std::uint32_t> idsOf(const std::vector<X11Window>& windows) {
    std::vector<std::uint32_t> ids;
    ids.reserve(windows.size());
    for (const auto& window : windows) {
        ids.push_back(window.id);
    }
    return ids;
}

} // namespace

std::string text(const AppControlError& error) {
    // Both alternatives provide text(), so a caller can print either error without knowing which
    // one it holds.
    return std::visit([](const auto& kind) { return kind.text(); }, error);
}

// Delegates to onDesktop with this desktop's session, a fresh desktop-entry index and the default
// root.
AppControl::AppControl() : AppControl(onDesktop(X11Session::forThisDesktop())) {}

AppControl AppControl::onDesktop(std::shared_ptr<X11Session> session, std::shared_ptr<DesktopEntryIndex> desktop,
                                 FileSystemRoot root) {
    // A null `desktop` gets an index of its own. The window reader and the request sender share
    // one session, and each waits at most 250 ms.
    const RunningApps apps(std::move(root), desktop ? std::move(desktop) : std::make_shared<DesktopEntryIndex>());
    return AppControl(Sources{apps, X11Windows({session, apps, 250ms}), X11WindowRequests(session, 250ms)});
}

AppControl::AppControl(Sources sources) : m_sources(std::move(sources)) {}

std::expected<AppProcess, ProcessError> AppControl::open(pid_t pid, const AppCheck& isTheApp) const {
    return openAppProcess(m_sources.apps, pid, isTheApp);
}

std::expected<std::vector<X11Window>, X11Error> AppControl::windowsOf(pid_t app) const {
    auto clients = m_sources.windows.clients();
    if (!clients) {
        return std::unexpected(clients.error());
    }
    std::vector<X11Window> own;
    for (auto& window : *clients) {
        // A window with no owner never equals a pid, so it is never counted as this app's.
        if (window.owner == app && isAppWindow(window)) {
            own.push_back(std::move(window));
        }
    }
    // Its normal windows when it has any: a dialog closes with the window it belongs to.
    if (std::ranges::any_of(own, [](const X11Window& w) { return w.type == X11WindowType::normal; })) {
        // A normal window plus a dialog leaves only the normal window; an app with only dialogs
        // keeps them all.
        std::erase_if(own, [](const X11Window& w) { return w.type != X11WindowType::normal; });
    }
    return own;
}

std::expected<void, AppControlError> AppControl::askToQuit(const AppProcess& app) const {
    // The check runs before any window is read, so a refused or exited process fails without
    // asking the window manager.
    if (auto allowed = app.mayBeControlled(); !allowed) {
        return std::unexpected(allowed.error());
    }
    const auto windows = windowsOf(app.app.pid);
    if (!windows) {
        return std::unexpected(windows.error());
    }
    // With no app windows there is nothing to close, so SIGTERM is sent instead;
    // AppProcess::signal checks mayBeControlled again.
    if (windows->empty()) {
        if (auto sent = app.signal(SIGTERM); !sent) {
            return std::unexpected(sent.error());
        }
        return {};
    }
    // All of the app's windows go out in a single request; the app may still ignore it, and that
    // is not reported here.
    if (auto sent = m_sources.requests.close(idsOf(*windows)); !sent) {
        return std::unexpected(sent.error());
    }
    return {};
}

std::expected<void, ProcessError> AppControl::forceQuit(const AppProcess& app) const {
    return app.signal(SIGKILL);
}

std::expected<void, AppControlError> AppControl::activate(const AppProcess& app) const {
    // The front-most of its windows on screen, else (all minimized or elsewhere) its first.
    auto shown = m_sources.windows.onScreen();
    if (!shown) {
        return std::unexpected(shown.error());
    }
    std::optional<std::uint32_t> top;
    // The first matching window in onScreen's order is taken, and the search stops there.
    for (const auto& window : *shown) {
        if (window.owner == app.app.pid && isAppWindow(window)) {
            top = window.id;
            break;
        }
    }
    if (!top) {
        const auto windows = windowsOf(app.app.pid);
        if (!windows) {
            return std::unexpected(windows.error());
        }
        // An app with no window at all is left alone, and this counts as success rather than an
        // error.
        if (windows->empty()) {
            return {};
        }
        // windowsOf keeps only normal windows when any exist, so front() is a normal window
        // whenever the app has one.
        top = windows->front().id;
    }
    if (auto sent = m_sources.requests.activate(*top); !sent) {
        return std::unexpected(sent.error());
    }
    return {};
}

std::expected<std::vector<X11Window>, X11Error> AppControl::openAppWindows() const {
    auto clients = m_sources.windows.clients();
    if (!clients) {
        return std::unexpected(clients.error());
    }
    // Caches a verdict per owner pid, so RunningApps is asked once per process however many
    // windows it owns.
    std::unordered_map<pid_t, bool> isUsersApp;
    std::vector<X11Window> open;
    for (auto& window : *clients) {
        if (!isAppWindow(window)) {
            continue;
        }
        // A window that names no process may still be an app's: it counts.
        if (window.owner) {
            auto [known, isNew] = isUsersApp.try_emplace(*window.owner, false);
            if (isNew) {
                const auto app = m_sources.apps.app(*window.owner);
                // A window counts unless it belongs to this process or to session infrastructure;
                // a pid that RunningApps cannot describe still counts as the user's.
                known->second = *window.owner != ::getpid() && (!app || !app->sessionInfrastructure);
            }
            if (!known->second) {
                continue;
            }
        }
        open.push_back(std::move(window));
    }
    return open;
}

std::expected<void, X11Error> AppControl::close(const std::vector<X11Window>& windows) const {
    // Closes exactly the windows given, for example those openAppWindows returned, with no
    // filtering here.
    return m_sources.requests.close(idsOf(windows));
}

} // namespace tolvenmark
