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
    std::vector<BusyReason> reasons = m_busySignals ? m_busySignals().reasons() : std::vector<BusyReason>{};
    if (reasons != m_loggedBusyReasons) {
        std::string text;
        for (const BusyReason& reason : reasons) {
            text += (text.empty() ? "" : "; ") + reason.description();
        }
        qCInfo(logReminders, "Busy: %s", text.empty() ? "no longer busy" : text.c_str());
        m_loggedBusyReasons = reasons;
    }
    return !reasons.empty();
}

void InterruptionGate::start() {
    if (isStarted() || !m_switches) {
        return;
    }
    m_observers.push_back(
        connect(m_switches, &FrontmostAppWatcher::desktopChanged, this, &InterruptionGate::scheduleCheck));
    m_observers.push_back(connect(m_switches, &FrontmostAppWatcher::frontmostChanged, this,
                                  [this](std::optional<pid_t>) { scheduleCheck(); }));
}

void InterruptionGate::stop() {
    for (const auto& observer : m_observers) {
        disconnect(observer);
    }
    m_observers.clear();
    m_pendingCheck.cancel();
}

void InterruptionGate::scheduleCheck() {
    m_pendingCheck.cancel();
    m_pendingCheck = m_scheduling.after(checkDelay, [gate = QPointer(this)] {
        // Through a raw pointer: g++ 12 sees a null dereference in repeated QPointer loads.
        InterruptionGate* current = gate.data();
        if (current != nullptr && current->onChange) {
            current->onChange();
        }
    });
}

std::vector<QRectF> InterruptionGate::frontmostAppWindows() const {
    return m_frontmostAppWindows ? m_frontmostAppWindows() : std::vector<QRectF>{};
}

bool InterruptionGate::windowsCover(const std::vector<QRectF>& windows, const QRectF& givenScreen, double topInset) {
    const QRectF screen = givenScreen.normalized();
    std::vector<QRectF> fullWidth;
    for (const QRectF& given : windows) {
        const QRectF window = given.normalized();
        if (window.x() == screen.x() && window.width() == screen.width()) {
            fullWidth.push_back(window);
        }
    }
    std::ranges::stable_sort(fullWidth, {}, [](const QRectF& window) { return window.y(); });
    double covered = screen.y() + topInset;
    for (const QRectF& window : fullWidth) {
        if (window.y() <= covered) {
            covered = std::max(covered, window.y() + window.height());
        }
    }
    return covered >= screen.y() + screen.height();
}

std::vector<QRectF> InterruptionGate::frontmostAppWindows(std::optional<pid_t> frontmost, const X11Windows& windows) {
    std::vector<QRectF> frames;
    for (const QRect& frame : tolvenmark::frontmostAppWindows(windows, frontmost)) {
        frames.emplace_back(frame);
    }
    return frames;
}

InterruptionGate::WindowsReader InterruptionGate::frontmostAppWindowsReader(FrontmostAppWatcher* frontmost,
                                                                            std::shared_ptr<X11Session> session,
                                                                            std::optional<RunningApps> apps) {
    X11Windows windows(X11Windows::Sources{std::move(session), apps ? std::move(*apps) : RunningApps(),
                                           std::chrono::milliseconds(250)});
    return [watcher = QPointer(frontmost), windows = std::move(windows)] {
        const FrontmostAppWatcher* current = watcher.data();
        return frontmostAppWindows(current ? current->frontmost() : std::nullopt, windows);
    };
}

} // namespace tolvenmark
