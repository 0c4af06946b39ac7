/*
 * Runs one restart request at a time through the injected send function and turns its reports into
 * the state the panels read. restart() gives each call a fresh request number and builds report
 * callbacks that check that number and a weak pointer before touching anything. It then hands them
 * to send and keeps the cancel function that send returns. The waiting report feeds waitingFor,
 * and the sending report marks the point past which cancel() does nothing and runs beforeSend. The
 * finished report resolves the future through finish(), which clears the run's state, sets the
 * problem and calls afterSend.
 */
#include "actions/SystemRestart.h"

#include "support/Log.h"
#include "support/Observable.h"

#include <QPointer>
#include <QPromise>
#include <memory>

namespace tolvenmark {

SystemRestart::SystemRestart(RestartSend send, std::function<bool()> lastReopenChoice,
                             std::function<RestartRoute()> route, QObject* parent)
    : QObject(parent), m_send(std::move(send)), m_lastReopenChoice(std::move(lastReopenChoice)),
      m_route(std::move(route)) {}

SystemRestart::~SystemRestart() = default;

void SystemRestart::setProblem(std::optional<Problem> problem) {
    assignIfChanged(m_problem, std::move(problem), this, &SystemRestart::problemChanged);
}

void SystemRestart::setIsRestarting(bool isRestarting) {
    assignIfChanged(m_isRestarting, isRestarting, this, &SystemRestart::isRestartingChanged);
}

void SystemRestart::setWaitingFor(std::optional<QStringList> apps) {
    assignIfChanged(m_waitingFor, std::move(apps), this, &SystemRestart::waitingForChanged);
}

void SystemRestart::openAutomationSettings() {
    setProblem(std::nullopt);
}

QFuture<bool> SystemRestart::restart(bool reopenWindows) {
    // A second call while one is under way resolves false at once and leaves the running request,
    // its problem and its waitingFor as they are.
    if (m_isRestarting) {
        return QtFuture::makeReadyFuture(false);
    }
    setIsRestarting(true);
    // Cleared before send runs, because cancel() reads it: a flag left over from the last run
    // would refuse a cancel of this one.
    m_sent = false;
    // A problem from the last run is dropped as soon as a new run starts.
    setProblem(std::nullopt);
    // Shared with the finished report, which outlives this call and resolves the future whenever
    // send reports the outcome.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();

    // Reports of an earlier request, or to an object that is gone, change nothing.
    const std::uint64_t request = ++m_request;
    const QPointer<SystemRestart> self(this);
    // It also needs m_isRestarting, so a report of this same request that arrives after finish()
    // has run changes nothing.
    const auto current = [self, request] { return self && self->m_request == request && self->m_isRestarting; };
    RestartReports reports;
    reports.waiting = [self, current](const QStringList& stillOpen) {
        // After the sending report, a late waiting report would bring back the list that the
        // sending step cleared.
        if (current() && !self->m_sent) {
            self->setWaitingFor(stillOpen);
        }
    };
    reports.sending = [self, current] {
        if (!current()) {
            return;
        }
        // Out of the user's hands from here: no apps are waited for, and nothing can stop it any more.
        self->m_cancel = {};
        self->m_sent = true;
        self->setWaitingFor(std::nullopt);
        if (self->beforeSend) {
            self->beforeSend();
        }
    };
    reports.finished = [self, current, promise, reopenWindows](const RestartOutcome& outcome) {
        // The && skips finish() for a report that is not current, yet the future still resolves,
        // with false.
        promise->addResult(current() && self->finish(outcome, reopenWindows));
        promise->finish();
    };
    // Without a send function the request goes through settledRestart({}), and no cancel function
    // is kept.
    if (m_send) {
        m_cancel = m_send(reopenWindows, std::move(reports));
    } else {
        settledRestart({})(reopenWindows, std::move(reports));
    }
    return future;
}

void SystemRestart::cancel() {
    // Past the sending report m_cancel is already empty, so this only logs why nothing happens.
    if (m_isRestarting && m_sent) {
        qCInfo(logRestart, "Too late to cancel: the restart request went out");
        return;
    }
    // Calling m_cancel does not end the run here: m_isRestarting stays true until the finished
    // report reaches finish().
    if (m_isRestarting && m_cancel) {
        m_cancel();
    }
}

bool SystemRestart::finish(const RestartOutcome& outcome, bool reopenWindows) {
    // The run's state is cleared before the outcome is read, so isRestartingChanged and
    // waitingForChanged can fire before problemChanged.
    m_cancel = {};
    setWaitingFor(std::nullopt);
    setIsRestarting(false);
    // Only sent counts as success, whether it opened a dialog or not.
    const bool sent = outcome.status == RestartStatus::sent;
    switch (outcome.status) {
    case RestartStatus::sent:
        qCInfo(logRestart, "%s, reopen windows %s", outcome.opensDialog ? "Restart dialog opened" : "Restart sent",
               reopenWindows ? "true" : "false");
        break;
    case RestartStatus::notPermitted:
        qCInfo(logRestart, "Restart not permitted: the desktop or logind refused it%s",
               outcome.refusedOutright ? " outright" : "");
        setProblem(NotPermitted{outcome.refusedOutright});
        break;
    case RestartStatus::appsStillOpen:
        qCInfo(logRestart, "Restart given up: %s kept a window open",
               qUtf8Printable(outcome.appsStillOpen.isEmpty() ? QStringLiteral("an app without a name")
                                                              : outcome.appsStillOpen.join(QStringLiteral(", "))));
        setProblem(AppsStillOpen{outcome.appsStillOpen});
        break;
    case RestartStatus::heldOff:
        qCInfo(logRestart, "Restart held off by %s: %s", qUtf8Printable(outcome.holder),
               qUtf8Printable(outcome.holdReason));
        setProblem(HeldOff{outcome.holder, outcome.holdReason});
        break;
    // The user chose this, so no problem is set.
    case RestartStatus::cancelled:
        qCInfo(logRestart, "Restart cancelled while apps were closing");
        break;
    // Any other status, including values outside the named cases, becomes Failed carrying the raw
    // status number.
    default:
        qCCritical(logRestart, "Restart failed: %d", outcome.status);
        setProblem(Failed{outcome.status});
        break;
    }
    // Runs on every outcome, after the problem is set, with the same value the future gets.
    if (afterSend) {
        afterSend(sent);
    }
    return sent;
}

} // namespace tolvenmark
