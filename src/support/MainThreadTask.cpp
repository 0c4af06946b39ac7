#include "support/MainThreadTask.h"

#include "support/BootClockTimer.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvenmark {

TaskHandle::TaskHandle(std::function<void()> cancel, std::function<bool()> isActive)
    : m_cancel(std::move(cancel)), m_isActive(std::move(isActive)) {}

void TaskHandle::cancel() const {
    if (m_cancel) {
        m_cancel();
    }
}

bool TaskHandle::isActive() const { return m_isActive && m_isActive(); }

namespace {

// The task lives in a timer that is a child of the context, so destroying the context destroys the task
// unrun. Cancelling stops the timer and deletes it later, which is safe from inside the task itself.
template <class Timer>
TaskHandle handleFor(Timer* timer) {
    QPointer<Timer> guard(timer);
    return TaskHandle(
        [guard] {
            if (guard) {
                guard->stop();
                guard->deleteLater();
            }
        },
        [guard] {
            const Timer* timer = guard.data();
            return timer != nullptr && timer->isActive();
        });
}

int toMilliseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        return seconds > 0 ? std::numeric_limits<int>::max() : 0;
    }
    return static_cast<int>(std::min(std::ceil(seconds * 1000.0), double{std::numeric_limits<int>::max()}));
}

} // namespace

TaskHandle runSoon(QObject* context, Task task) { return runAfter(context, 0, std::move(task)); }

TaskHandle runAfter(QObject* context, double seconds, Task task) {
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, task = std::move(task)] {
        timer->deleteLater();
        task();
    });
    timer->start(toMilliseconds(seconds));
    return handleFor(timer);
}

TaskHandle runAfterThroughSuspend(QObject* context, double seconds, Task task) {
    auto* timer = new BootClockTimer(context);
    // Arm before the task is handed over, so the fallback still owns it. The expiry is only seen by the event
    // loop, so connecting afterwards loses nothing.
    if (!timer->start(seconds)) {
        // No timerfd: fall back to Qt's timer rather than never running.
        delete timer;
        return runAfter(context, seconds, std::move(task));
    }
    QObject::connect(timer, &BootClockTimer::fired, timer, [timer, task = std::move(task)] {
        timer->deleteLater();
        task();
    });
    return handleFor(timer);
}

TaskScheduling TaskScheduling::mainThread(QObject* context) {
    QPointer<QObject> guard(context);
    return TaskScheduling{
        [guard](double seconds, Task task) {
            return guard ? runAfter(guard, seconds, std::move(task)) : TaskHandle{};
        },
        [guard](double seconds, Task task) {
            return guard ? runAfterThroughSuspend(guard, seconds, std::move(task)) : TaskHandle{};
        },
    };
}

} // namespace tolvenmark
