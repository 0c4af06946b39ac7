#pragma once

#include "platform/proc/AppControl.h"
#include "platform/proc/AppProcess.h"
#include "platform/proc/ProcessExitWatch.h"
#include "reminders/QuitTarget.h"
#include "support/MainThreadTask.h"

#include <QObject>
#include <memory>
#include <optional>

namespace tolvenmark {

// Quits the app a reminder or a button offers to quit, the way the user would (it may ask to save), brings it
// to the front, and watches whether it goes: an app still running 10 s later is overdue, and the panels offer
// to force it. The attempt holds the app's process by its pidfd from the first look on, so that a force quit
// and the exit watch reach that very process. Main thread only.
class AppQuitter : public QObject {
    Q_OBJECT

public:
    struct Attempt {
        QuitTarget target;
        bool isOverdue = false; // it outlived the 10 s after it was asked to quit

        bool operator==(const Attempt&) const = default;
    };

    static constexpr double overdueAfter = 10;

    struct Dependencies {
        AppControl control;
        TaskScheduling tasks; // the overdue check
    };

    // This desktop's apps, the real main-thread tasks.
    explicit AppQuitter(QObject* parent = nullptr);
    explicit AppQuitter(Dependencies dependencies, QObject* parent = nullptr);
    ~AppQuitter() override;

    const std::optional<Attempt>& attempt() const { return m_attempt; }
    // The attempt's target while it is overdue; changes (and notifies) with the attempt.
    std::optional<QuitTarget> overdueTarget() const;

    // The running app that matches the target (its pid, and its name as the app or its bundle is called).
    std::optional<RunningApp> findRunning(const QuitTarget& target) const;

    void quit(const QuitTarget& target);
    void forceQuit(const QuitTarget& target);
    void clear();

Q_SIGNALS:
    void attemptChanged();
    void overdueTargetChanged();

private:
    std::expected<AppProcess, ProcessError> open(const QuitTarget& target) const;
    void setAttempt(std::optional<Attempt> attempt);
    void appExited(pid_t pid);

    std::optional<Attempt> m_attempt;
    std::optional<AppProcess> m_process; // the attempt's app, held since quit()
    AppControl m_control;
    TaskScheduling m_tasks;
    ProcessExitWatch m_exitWatch;
    TaskHandle m_overdueTask;
};

} // namespace tolvenmark
