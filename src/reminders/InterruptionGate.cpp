/*
 * Decides for one surface whether it may interrupt. isBusy() asks a fresh BusySignals for its
 * reasons and logs only changes, while windowsCover() tests whether the frontmost app's windows
 * take a screen over. start() connects to the watcher's desktop, frontmost and front-window
 * signals, each of which runs scheduleCheck(); that replaces any pending task, so a burst of
 * switches ends in one onChange call checkDelay after the last. stop(), also run by the
 * destructor, disconnects and cancels that task. The static readers turn X11 windows into
 * FrontWindows, using the watcher's last report or, before its first one, the window manager's
 * answer.
 */
#include "reminders/InterruptionGate.h"

#include "platform/x11/FrontmostAppWatcher.h"
#include "platform/x11/FrontmostWindows.h"
#include "platform/x11/X11Windows.h"
#include "support/Log.h"

#include <algorithm>
#include <string>

namespace tolvenmark {

InterruptionGate::InterruptionGate(FrontmostAppWatcher* switches, WindowsReader frontmostAppWindows,
                                   SignalsProvider busySignals, std::optional<TaskScheduling> scheduling,
                                   QObject* parent)
    : QObject(parent), m_switches(switches), m_frontmostAppWindows(std::move(frontmostAppWindows)),
      m_busySignals(std::move(busySignals)),
      m_scheduling(scheduling ? std::move(*scheduling) : TaskScheduling::mainThread(this)) {}

InterruptionGate::~InterruptionGate() {
    stop();
}

bool InterruptionGate::isBusy() {
    // Without a provider the gate is never busy.
    std::vector<BusyReason> reasons = m_busySignals ? m_busySignals().reasons() : std::vector<BusyReason>{};
    // Comparing with the last logged list logs each change once; a first call with no reasons logs
    // nothing, as both lists are empty.
    if (reasons != m_loggedBusyReasons) {
        std::string text;
        for (const BusyReason& reason : reasons) {
            // For example, two reasons give "Player keeps the display awake; a camera is on".
            text += (text.empty() ? "" : "; ") + reason.description();
        }
        qCInfo(logReminders, "Busy: %s", text.empty() ? "no longer busy" : text.c_str());
        m_loggedBusyReasons = reasons;
    }
    return !reasons.empty();
}

void InterruptionGate::start() {
    // A second start would double the connections. A gate without a watcher adds no observer and
    // so stays unstarted.
    if (isStarted() || !m_switches) {
        return;
    }
    m_observers.push_back(
        connect(m_switches, &FrontmostAppWatcher::desktopChanged, this, &InterruptionGate::scheduleCheck));
    m_observers.push_back(connect(m_switches, &FrontmostAppWatcher::frontmostChanged, this,
                                  [this](std::optional<pid_t>) { scheduleCheck(); }));
    // Leaving full screen keeps the same app in front.
    m_observers.push_back(
        connect(m_switches, &FrontmostAppWatcher::frontWindowChanged, this, &InterruptionGate::scheduleCheck));
}

void InterruptionGate::stop() {
    for (const auto& observer : m_observers) {
        disconnect(observer);
    }
    m_observers.clear();
    m_pendingCheck.cancel();
}

void InterruptionGate::scheduleCheck() {
    // Cancelling first debounces: three switches within a second leave only the last task pending.
    m_pendingCheck.cancel();
    // The QPointer makes a task that outlives the gate do nothing.
    m_pendingCheck = m_scheduling.after(checkDelay, [gate = QPointer(this)] {
        // Through a raw pointer: g++ 12 sees a null dereference in repeated QPointer loads.
        InterruptionGate* current = gate.data();
        if (current != nullptr && current->onChange) {
            current->onChange();
        }
    });
}

std::vector<FrontWindow> InterruptionGate::frontmostAppWindows() const {
    return m_frontmostAppWindows ? m_frontmostAppWindows() : std::vector<FrontWindow>{};
}

bool InterruptionGate::windowsCover(const std::vector<FrontWindow>& windows, const QRectF& givenScreen) {
    const QRectF screen = givenScreen.normalized();
    std::vector<QRectF> fullWidth;
    bool behindAnother = false; // one of the app's windows on this screen is in front of the ones that follow
    for (const FrontWindow& given : windows) {
        const QRectF window = given.frame.normalized();
        // Only the first of the app's windows that meets the screen is in front; once
        // behindAnother is set, every later window is behind it.
        const bool inFront = !behindAnother && window.intersects(screen);
        // A non-full-screen dialog does not set behindAnother, so the window under it still counts
        // as in front.
        if (inFront && (!given.dialog || given.sizing == FrontWindow::Sizing::fullScreen)) {
            behindAnother = true;
        }
        switch (given.sizing) {
        case FrontWindow::Sizing::fullScreen:
            // The window manager sizes it to its monitors: the screen it meets is one it fills.
            if (inFront) {
                return true;
            }
            break;
        case FrontWindow::Sizing::maximized:
            break;
        case FrontWindow::Sizing::client:
            // A client-sized window counts only when it starts at the screen's left edge and has
            // exactly its width.
            if (window.x() == screen.x() && window.width() == screen.width()) {
                fullWidth.push_back(window);
            }
            break;
        }
    }
    // Sorting by top edge lets one sweep merge stacked strips; stable so windows with equal tops
    // keep their order.
    std::ranges::stable_sort(fullWidth, {}, [](const QRectF& window) { return window.y(); });
    double covered = screen.y();
    for (const QRectF& window : fullWidth) {
        // A window starting below the covered edge leaves a gap that later windows, starting lower
        // still, cannot close. With a screen at y 0 and 1080 high, strips 0–30 and 30–1080 reach
        // 1080 and cover it; strips 0–30 and 40–1080 stop at 30 and do not.
        if (window.y() <= covered) {
            covered = std::max(covered, window.y() + window.height());
        }
    }
    // With no full-width window, covered stays at the top edge, so the result is false for any
    // screen of positive height.
    return covered >= screen.y() + screen.height();
}

std::vector<FrontWindow> InterruptionGate::frontmostAppWindows(std::optional<pid_t> frontmost,
                                                               const X11Windows& windows) {
    std::vector<FrontWindow> front;
    for (const X11Window& window : tolvenmark::frontmostAppWindows(windows, frontmost)) {
        // Full screen takes precedence over maximized when both are reported.
        const auto sizing = window.fullScreen  ? FrontWindow::Sizing::fullScreen
                            : window.maximized ? FrontWindow::Sizing::maximized
                                               : FrontWindow::Sizing::client;
        front.push_back(FrontWindow{QRectF(window.frame), sizing, window.type == X11WindowType::dialog});
    }
    return front;
}

InterruptionGate::WindowsReader InterruptionGate::frontmostAppWindowsReader(FrontmostAppWatcher* frontmost,
                                                                            std::shared_ptr<X11Session> session) {
    return frontmostAppWindowsReader(
        frontmost, X11Windows(X11Windows::Sources{std::move(session), RunningApps(), std::chrono::milliseconds(250)}));
}

InterruptionGate::WindowsReader InterruptionGate::frontmostAppWindowsReader(FrontmostAppWatcher* frontmost,
                                                                            X11Windows windows) {
    return [watcher = QPointer(frontmost), windows = std::move(windows)] {
        const FrontmostAppWatcher* current = watcher.data();
        // Before the watcher's first report the window manager is asked directly; a failed query
        // counts as no frontmost app.
        if (current != nullptr && current->isAvailable() && !current->hasReported()) {
            // Just started: a reminder let through now would count as shown under a full-screen app.
            return frontmostAppWindows(windows.frontmostApp().value_or(std::nullopt), windows);
        }
        // A destroyed watcher counts as no frontmost app, which gives an empty reading.
        return frontmostAppWindows(current ? current->frontmost() : std::nullopt, windows);
    };
}

} // namespace tolvenmark
