/*
 * AppQuitter asks an app to quit through AppControl, brings it to the front, and keeps one
 * attempt: the target, the AppProcess opened for it, an exit watch on that process's handle, and a
 * delayed task that marks the attempt overdue after overdueAfter seconds. quit() opens the target,
 * asks it to quit, then swaps the watched process and schedules the task. appExited() for the
 * attempt's pid, or clear(), ends the attempt. forceQuit() reuses the held process when its target
 * is the attempt's own.
 */
#include "actions/AppQuitter.h"

#include "health/AppMemory.h"
#include "support/Log.h"
#include "support/Observable.h"

#include <QPointer>

namespace tolvenmark {

// Passes empty tasks, which the other constructor replaces with main-thread tasks.
AppQuitter::AppQuitter(QObject* parent) : AppQuitter(Dependencies{AppControl(), {}}, parent) {}

AppQuitter::AppQuitter(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_control(std::move(dependencies.control)), m_tasks(std::move(dependencies.tasks)),
      m_exitWatch(m_control.apps(), appGoesBy) {
    if (!m_tasks.after) {
        m_tasks = TaskScheduling::mainThread(this);
    }
    connect(&m_exitWatch, &ProcessExitWatch::exited, this, &AppQuitter::appExited);
}

// Cancels a pending overdue check so it cannot run once the quitter is gone.
AppQuitter::~AppQuitter() {
    m_overdueTask.cancel();
}

std::optional<QuitTarget> AppQuitter::overdueTarget() const {
    if (m_attempt && m_attempt->isOverdue) {
        return m_attempt->target;
    }
    return std::nullopt;
}

void AppQuitter::setAttempt(std::optional<Attempt> attempt) {
    // overdueTargetChanged follows every change assignIfChanged reports, even one where
    // overdueTarget() stays empty, such as moving from one not-overdue attempt to another.
    if (assignIfChanged(m_attempt, std::move(attempt), this, &AppQuitter::attemptChanged)) {
        Q_EMIT overdueTargetChanged();
    }
}

std::expected<AppProcess, ProcessError> AppQuitter::open(const QuitTarget& target) const {
    // A process matches only when both its pid and its name (through appGoesBy) agree with the
    // target.
    return m_control.open(target.pid, [&target](const RunningApp& app) { return appGoesBy(app, target.name); });
}

std::optional<RunningApp> AppQuitter::findRunning(const QuitTarget& target) const {
    auto found = open(target);
    if (!found) {
        return std::nullopt;
    }
    return std::move(found->app);
}

void AppQuitter::quit(const QuitTarget& target) {
    // Every failure below only logs and returns, leaving any earlier attempt, watch and task as
    // they were.
    auto app = open(target);
    if (!app) {
        qCInfo(logQuit, "%s isn't running", qUtf8Printable(target.name));
        return;
    }
    if (const auto asked = m_control.askToQuit(*app); !asked) {
        qCCritical(logQuit, "%s can't be asked to quit", qUtf8Printable(target.name));
        qCDebug(logQuit, "Asking %s to quit: %s", qUtf8Printable(target.name), text(asked.error()).c_str());
        return;
    }
    // Failing to bring the app to the front is logged at debug level and does not stop the
    // attempt.
    if (const auto activated = m_control.activate(*app); !activated) {
        qCDebug(logQuit, "Bringing %s to the front: %s", qUtf8Printable(target.name), text(activated.error()).c_str());
    }
    qCInfo(logQuit, "Asked %s to quit", qUtf8Printable(target.name));

    // The watch follows only the app asked last.
    if (m_process && m_process->app.pid != app->app.pid) {
        m_exitWatch.unwatch(m_process->app.pid);
    }
    m_process = std::move(*app);
    // Each quit starts the attempt as not overdue, even when the same target was already overdue.
    setAttempt(Attempt{target, false});
    m_exitWatch.watch(m_process->handle);

    m_overdueTask.cancel();
    const QPointer<AppQuitter> self(this);
    // The task captures a QPointer and its own target by value. It does nothing if the quitter is
    // destroyed, the attempt was cleared, or a later quit moved to another target.
    m_overdueTask = m_tasks.after(overdueAfter, [self, target] {
        // Through a raw pointer: g++ 12 sees a null dereference in repeated QPointer loads.
        AppQuitter* quitter = self.data();
        if (quitter == nullptr || !quitter->m_attempt || quitter->m_attempt->target != target) {
            return;
        }
        quitter->setAttempt(Attempt{target, true});
        qCInfo(logQuit, "%s is still running", qUtf8Printable(target.name));
    });
}

void AppQuitter::appExited(pid_t pid) {
    // Exits of pids other than the attempt's are ignored.
    if (!m_attempt || m_attempt->target.pid != pid) {
        return;
    }
    qCInfo(logQuit, "%s quit", qUtf8Printable(m_attempt->target.name));
    clear();
}

// There are three cases. Without an attempt on this target, the process is opened afresh. With one
// whose process still runs, the held process is used. With one whose process has exited, `app`
// keeps the exited error set below.
void AppQuitter::forceQuit(const QuitTarget& target) {
    const bool isAttempted = m_attempt && m_attempt->target == target && m_process;
    std::expected<AppProcess, ProcessError> app = std::unexpected(ProcessError{ProcessError::Kind::exited, 0});
    if (!isAttempted) {
        app = open(target);
    } else if (!m_process->handle->hasExited()) {
        // The attempt's own process: a pid handed on since cannot be hit.
        app = *m_process;
    }
    if (!app) {
        // Gone already. Only an attempt for this very target is over; another app's attempt goes on.
        if (m_attempt && m_attempt->target == target) {
            clear();
        }
        return;
    }
    qCInfo(logQuit, "Force quitting %s", qUtf8Printable(target.name));
    // A failed force quit only logs; the attempt stays until appExited or clear ends it.
    if (const auto killed = m_control.forceQuit(*app); !killed) {
        qCDebug(logQuit, "Force quitting %s: %s", qUtf8Printable(target.name), killed.error().text().c_str());
    }
}

// The attempt is reset first so its signals go out, then the task is cancelled and the handle
// dropped. The watch is removed only when a process was held.
void AppQuitter::clear() {
    setAttempt(std::nullopt);
    m_overdueTask.cancel();
    m_overdueTask = TaskHandle();
    if (m_process) {
        m_exitWatch.unwatch(m_process->app.pid);
        m_process.reset();
    }
}

} // namespace tolvenmark
