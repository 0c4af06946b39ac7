#pragma once

#include "platform/proc/RunningApps.h"
#include "platform/x11/X11Atoms.h"
#include "support/Timeout.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

namespace tolvenmark {

class X11Connection;

// Follows the desktop through the root window's properties, over a connection of its own (PropertyNotify):
//  - which app is in front: the app of the window the window manager names active (_NET_ACTIVE_WINDOW),
//    reported at start and at each change;
//  - which apps open windows: a new client window (_NET_CLIENT_LIST) of an app that had none;
//  - the active window itself: its state (_NET_WM_STATE on it) and its geometry (ConfigureNotify), so that
//    leaving full screen is seen while the same app stays in front.
// A window's process is the one the X server knows as its client where that differs from _NET_WM_PID
// (RunningApps::windowProcess). The connection is made off the main thread; then requests are written
// only when the socket takes them and replies read only when it has data, so the main thread never waits
// on the X server. Main thread only.
class FrontmostAppWatcher : public QObject {
    Q_OBJECT

public:
    struct Sources {
        std::optional<std::string> display; // none: no X11 desktop
        RunningApps apps;                   // maps a window's process to its app, as the app grouping does
        Timeout<1000> replyTimeout;
    };

    // The running desktop's.
    explicit FrontmostAppWatcher(QObject* parent = nullptr);
    explicit FrontmostAppWatcher(Sources sources, QObject* parent = nullptr);
    ~FrontmostAppWatcher() override;

    // Connects in the background, then reports the app in front and every change. Once.
    void start();

    // False without an X11 desktop, and from the moment the display could not be reached or the
    // connection broke.
    bool isAvailable() const { return m_available; }
    // As last reported; none before the first report, while no window with a process is active and once
    // unavailable.
    std::optional<pid_t> frontmost() const { return m_frontmost; }
    // Whether the first report was made.
    bool hasReported() const { return m_reported; }

Q_SIGNALS:
    // The first report, then only changes.
    void frontmostChanged(std::optional<pid_t> app);
    // A client window appeared whose app had no client window (not for the windows there at start).
    void appLaunched(pid_t app);
    // The window manager switched to another desktop (_NET_CURRENT_DESKTOP changed).
    void desktopChanged();
    // Another window became active, or the active one changed its state or was moved or resized; a burst of
    // these comes while the user drags a window.
    void frontWindowChanged();
    void becameUnavailable();

private:
    struct Opened;
    struct WindowFacts {
        std::optional<pid_t> named;  // _NET_WM_PID
        std::optional<pid_t> client; // the X client's process
        std::string windowClass;
        bool gone = false;
    };
    // One root-window property followed: asked again at each change, never twice at once.
    struct RootQuery {
        X11Atom property;
        std::uint32_t length; // in 32-bit units
        std::function<void(const std::vector<std::uint32_t>&)> answered;
        bool inFlight = false;
        bool askAgain = false; // changed while in flight: asked again once answered
    };
    using ReplyHandler = std::function<void(const void* reply)>; // null for an X error
    using Request = std::function<unsigned int(X11Connection&)>; // sends one request, gives its sequence

    void connected(const std::shared_ptr<Opened>& opened);
    void follow(X11Atom property, std::uint32_t length,
                std::function<void(const std::vector<std::uint32_t>&)> answered);
    void ask(std::size_t query);
    void send(Request request, ReplyHandler handle);
    void sendWhatFits();
    void flushRequests();
    void askWindowFacts(std::uint32_t window, std::function<void(const WindowFacts&)> done);
    std::optional<pid_t> ownerOf(const WindowFacts& facts) const;
    void drain();
    bool takeReplies();
    void repliesTimedOut();
    void activeWindowIs(const std::vector<std::uint32_t>& values);
    void followActiveWindow(std::uint32_t window);
    void handle(const void* event); // an xcb event
    void clientListIs(const std::vector<std::uint32_t>& windows);
    void report(std::optional<pid_t> app);
    void giveUp();

    Sources m_sources;
    bool m_available;
    bool m_started = false;
    bool m_reported = false;
    std::optional<pid_t> m_frontmost;
    std::uint32_t m_activeWindow = 0; // whose state and geometry are followed; 0 for none

    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier; // destroyed before the connection closes its socket
    X11Atoms m_atoms;
    std::vector<RootQuery> m_rootQueries;                        // the one dispatcher of root PropertyNotify events
    std::deque<std::pair<unsigned int, ReplyHandler>> m_pending; // in the order sent, as replies come
    std::deque<std::pair<Request, ReplyHandler>> m_unsent;       // beyond the requests in flight
    QTimer m_replyDeadline;

    // The client windows last listed, with their apps (none while unknown or without a process).
    std::unordered_map<std::uint32_t, std::optional<pid_t>> m_clients;
    bool m_clientsListed = false;
};

} // namespace tolvenmark
