/*
 * Checks the condition before the deadline, so a true one returns at once even with a zero
 * timeout; qWait processes events between checks.
 */
#include "fakes/WaitUntil.h"

#include <QDeadlineTimer>
#include <QTest>

namespace tolvenmark::testing {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

} // namespace tolvenmark::testing
