#pragma once

#include "support/MainThreadTask.h"

#include <QObject>
#include <functional>
#include <memory>

namespace tolvenmark {

// The clocks of the presenters and the hover: `now` in seconds, and `schedule`, which runs an action once on
// the main thread after a delay and returns a handle that cancels it.
using NotchNow = std::function<double()>;
using NotchSchedule = std::function<TaskHandle(double seconds, Task action)>;

// Seconds on the clock that keeps running in suspend (CLOCK_BOOTTIME).
double notchNow();

// Delays that keep running in suspend, bound to `context`: nothing runs once it is gone.
NotchSchedule notchSchedule(QObject* context);

// The context the default schedule binds to: owned by a presenter or the hover, so their pending actions
// end with them.
class NotchClockContext {
public:
    NotchClockContext() : m_object(std::make_unique<QObject>()) {}
    QObject* get() const { return m_object.get(); }

private:
    std::unique_ptr<QObject> m_object;
};

} // namespace tolvenmark
