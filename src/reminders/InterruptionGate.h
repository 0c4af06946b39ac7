#pragma once

#include "reminders/BusySignals.h"
#include "reminders/FrontWindow.h"
#include "support/MainThreadTask.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace tolvenmark {

class FrontmostAppWatcher;
class X11Session;
class X11Windows;

// Tells a surface whether it may interrupt the user: whether the user is busy by the signals that count, and
// whether the frontmost app's windows cover a screen. While started it also calls `onChange` one second after
// the user switches apps or desktops, or the window in front changes its state or geometry, so that a held
// item can be tried again. One per surface; main thread only.
class InterruptionGate final : public QObject {
public:
    using WindowsReader = std::function<std::vector<FrontWindow>()>;
    using SignalsProvider = std::function<BusySignals()>;

    static constexpr double checkDelay = 1; // after the last of a burst of switches

    // `switches` is the shared watcher of the app in front (not owned): its app, desktop and front-window
    // changes are followed while the gate is started. `busySignals` is asked at every check.
    InterruptionGate(FrontmostAppWatcher* switches, WindowsReader frontmostAppWindows, SignalsProvider busySignals,
                     std::optional<TaskScheduling> scheduling = std::nullopt, QObject* parent = nullptr);
    ~InterruptionGate() override;

    std::function<void()> onChange;

    // Reads the signals now; logs "Busy: ..." only when the reasons differ from those logged last.
    bool isBusy();

    // Idempotent; a stopped gate may be started again. Stopping cancels a pending check.
    void start();
    void stop();
    bool isStarted() const { return !m_observers.empty(); }

    // The owner's reading of the frontmost app's windows, for windowsCover().
    std::vector<FrontWindow> frontmostAppWindows() const;

    // Whether the windows (front to back) take `screen` over: the first of them on it, dialogs passed over, is
    // full screen, or client-sized windows reach across its whole width, without a gap, from its top edge (the
    // desktop's top panel included) to its bottom. A maximized window never does: it leaves the desktop's
    // panels in view, and so does a full-screen window with another of the app's windows in front of it, as
    // window managers stack a full-screen window above the panels only while it is in front. All in one
    // coordinate space with y growing downwards; equality is exact.
    static bool windowsCover(const std::vector<FrontWindow>& windows, const QRectF& screen);

    // The system's reading: the frontmost app's normal and dialog windows on the current desktop, front to
    // back, in X root coordinates. Those are physical pixels: a caller compares them with its QScreen geometry
    // scaled by the screen's device-pixel ratio. Empty without a frontmost app or an X11 desktop.
    static std::vector<FrontWindow> frontmostAppWindows(std::optional<pid_t> frontmost, const X11Windows& windows);
    // That reading as a gate's window reader: the app in front as `frontmost` last reported it, or as the
    // window manager names it now while `frontmost` has not reported yet; read through `windows`, or on
    // `session` within 250 ms.
    static WindowsReader frontmostAppWindowsReader(FrontmostAppWatcher* frontmost, std::shared_ptr<X11Session> session);
    static WindowsReader frontmostAppWindowsReader(FrontmostAppWatcher* frontmost, X11Windows windows);

private:
    void scheduleCheck();

    QPointer<FrontmostAppWatcher> m_switches;
    WindowsReader m_frontmostAppWindows;
    SignalsProvider m_busySignals;
    TaskScheduling m_scheduling;
    std::vector<QMetaObject::Connection> m_observers;
    TaskHandle m_pendingCheck;
    std::vector<BusyReason> m_loggedBusyReasons;
};

} // namespace tolvenmark
