#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace tolvenmark {

// A handle to a scheduled main-thread task. Copies share the task; cancelling any copy cancels it.
// A default handle refers to no task. Fakes build handles from their own cancel and activity functions.
class TaskHandle {
public:
    TaskHandle() = default;
    TaskHandle(std::function<void()> cancel, std::function<bool()> isActive);

    void cancel() const;
    bool isActive() const;

private:
    std::function<void()> m_cancel;
    std::function<bool()> m_isActive;
};

using Task = std::function<void()>;

// Runs `task` on the main thread at the next turn of the event loop, unless `context` is destroyed first.
// Must be called on the thread `context` lives in.
TaskHandle runSoon(QObject* context, Task task);

// Runs `task` after `seconds` on the main thread (Qt's monotonic timers: the delay stops during suspend).
TaskHandle runAfter(QObject* context, double seconds, Task task);

// Like runAfter, but the delay keeps running while the machine sleeps (a timerfd on CLOCK_BOOTTIME).
// If the delay ended during a suspend, the task runs at resume.
TaskHandle runAfterThroughSuspend(QObject* context, double seconds, Task task);

// What services take in place of calling the functions above, so that tests can drive time themselves.
struct TaskScheduling {
    std::function<TaskHandle(double seconds, Task task)> after;
    std::function<TaskHandle(double seconds, Task task)> afterThroughSuspend;

    // The real scheduling, bound to `context`.
    static TaskScheduling mainThread(QObject* context);
};

} // namespace tolvenmark
