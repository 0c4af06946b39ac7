#include "actions/SystemRestart.h"

#include "support/Log.h"
#include "support/Observable.h"
#include "support/OffMain.h"

#include <QPromise>
#include <memory>

namespace tolvenmark {

SystemRestart::SystemRestart(Send send, std::function<bool()> lastReopenChoice, QObject* parent)
    : QObject(parent), m_send(std::move(send)), m_lastReopenChoice(std::move(lastReopenChoice)) {}

SystemRestart::~SystemRestart() = default;

void SystemRestart::setProblem(std::optional<Problem> problem) {
    assignIfChanged(m_problem, std::move(problem), this, &SystemRestart::problemChanged);
}

void SystemRestart::setIsRestarting(bool isRestarting) {
    assignIfChanged(m_isRestarting, isRestarting, this, &SystemRestart::isRestartingChanged);
}

void SystemRestart::openAutomationSettings() {
    setProblem(std::nullopt);
}

QFuture<bool> SystemRestart::restart(bool reopenWindows) {
    if (m_isRestarting) {
        return QtFuture::makeReadyFuture(false);
    }
    setIsRestarting(true);
    setProblem(std::nullopt);
    if (beforeSend) {
        beforeSend();
    }
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    runOffMain<std::int32_t>(
        this, [send = m_send, reopenWindows] { return send ? send(reopenWindows) : std::int32_t{-1}; },
        [this, promise, reopenWindows](std::optional<std::int32_t> status) {
            promise->addResult(finish(status.value_or(-1), reopenWindows));
            promise->finish();
        });
    return future;
}

bool SystemRestart::finish(std::int32_t status, bool reopenWindows) {
    setIsRestarting(false);
    const bool sent = status == 0;
    if (status == notPermittedStatus) {
        qCInfo(logRestart, "Restart not permitted: the desktop or logind refused it");
        setProblem(NotPermitted{});
    } else if (!sent) {
        qCCritical(logRestart, "Restart failed: %d", status);
        setProblem(Failed{status});
    } else {
        qCInfo(logRestart, "%s, reopen windows %s", reopenWindows ? "Restart sent" : "Restart dialog opened",
               reopenWindows ? "true" : "false");
    }
    if (afterSend) {
        afterSend(sent);
    }
    return sent;
}

} // namespace tolvenmark
