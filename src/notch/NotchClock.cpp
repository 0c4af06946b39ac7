/*
 * Binds the notch clocks to the boot-time clock and to delays that span suspend, tied to a context
 * object.
 */
#include "notch/NotchClock.h"

#include "support/Date.h"

namespace tolvenmark {

double notchNow() {
    return bootClockSeconds();
}

NotchSchedule notchSchedule(QObject* context) {
    return
        [context](double seconds, Task action) { return runAfterThroughSuspend(context, seconds, std::move(action)); };
}

} // namespace tolvenmark
