#pragma once

#include "platform/proc/RunningApps.h"
#include "platform/x11/X11Atoms.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <unordered_map>

class QSocketNotifier;

namespace tolvenmark {

class X11Connection;

// Which app is in front: the app of the window the window manager names active (_NET_ACTIVE_WINDOW and
// its _NET_WM_PID), reported at start and at each change (PropertyNotify on the root window). Its own
// connection is made off the main thread and then read only when its socket has data, so the main thread
// never waits on the X server. Main thread only.
class FrontmostAppWatcher : public QObject {
    Q_OBJECT

public:
    struct Sources {
        std::optional<std::string> display; // none: no X11 desktop
        RunningApps apps;                   // maps a window's process to its app, as the app grouping does
        std::chrono::milliseconds replyTimeout{1000};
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
    // As last reported; none before the first report and while no window with a process is active.
    std::optional<pid_t> frontmost() const { return m_frontmost; }

Q_SIGNALS:
    // The first report, then only changes.
    void frontmostChanged(std::optional<pid_t> app);
    // The window manager switched to another desktop (_NET_CURRENT_DESKTOP changed).
    void desktopChanged();
    void becameUnavailable();

private:
    struct Opened;
    void connected(const std::shared_ptr<Opened>& opened);
    void drain();
    bool takeReplies();
    void askActiveWindow();
    void answer(std::optional<pid_t> pid, const std::unordered_map<pid_t, std::string>& classes);
    void giveUp();
    void queryTimedOut();

    enum class Stage { idle, activeWindow, windowFacts };

    Sources m_sources;
    bool m_available;
    bool m_started = false;
    bool m_reported = false;
    std::optional<pid_t> m_frontmost;

    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier; // destroyed before the connection closes its socket
    X11Atoms m_atoms;
    Stage m_stage = Stage::idle;
    bool m_askAgain = false;
    unsigned int m_activeRequest = 0;
    unsigned int m_pidRequest = 0;
    unsigned int m_classRequest = 0;
    std::optional<std::optional<pid_t>> m_pidAnswer;
    QTimer m_queryDeadline;
};

} // namespace tolvenmark
