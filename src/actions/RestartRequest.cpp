/*
 * Builds a RestartSend that touches no bus: each call queues, for the next main-loop turn,
 * `sending` and then `finished` with the status function's result.
 */
#include "actions/RestartRequest.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

namespace tolvenmark {

RestartSend settledRestart(std::function<std::int32_t(bool reopenWindows)> status) {
    return [status = std::move(status)](bool reopenWindows, RestartReports reports) -> std::function<void()> {
        QTimer::singleShot(0, QCoreApplication::instance(), [status, reopenWindows, reports = std::move(reports)] {
            if (reports.sending) {
                reports.sending();
            }
            // A missing status function settles as busError; the returned cancel function is
            // empty.
            const std::int32_t result = status ? status(reopenWindows) : RestartStatus::busError;
            if (reports.finished) {
                reports.finished(RestartOutcome{result, {}, false});
            }
        });
        return {};
    };
}

} // namespace tolvenmark
