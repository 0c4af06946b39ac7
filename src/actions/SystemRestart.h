#pragma once

#include "actions/RestartRequest.h"

#include <QFuture>
#include <QObject>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace tolvenmark {

// Restarts the machine by asking the desktop to (the request is `send`, which runs on the main thread without
// blocking it and may take minutes), and holds what the panels show of it: the apps it waits for while they
// close, whether one is being sent, and the problem that kept the last one from going out. Main thread only.
class SystemRestart : public QObject {
    Q_OBJECT

public:
    // The request failed with this status (no reboot service, a bus error, apps that could not be asked).
    struct Failed {
        std::int32_t status = 0;
        bool operator==(const Failed&) const = default;
    };
    // The user may not restart the machine: the password prompt was declined, or, `outright`, the system said
    // no where no password prompt could change it.
    struct NotPermitted {
        bool outright = false;
        bool operator==(const NotPermitted&) const = default;
    };
    // These apps kept a window open after being asked to close it, so nothing was sent (empty: none has a name).
    struct AppsStillOpen {
        QStringList apps;
        bool operator==(const AppsStillOpen&) const = default;
    };
    // Another program holds restarts off (a package update) and overriding it was not allowed, so nothing was
    // closed. Its name and reason as it gave them.
    struct HeldOff {
        QString who;
        QString why;
        bool operator==(const HeldOff&) const = default;
    };
    using Problem = std::variant<Failed, NotPermitted, AppsStillOpen, HeldOff>;

    SystemRestart(RestartSend send, std::function<bool()> lastReopenChoice, std::function<RestartRoute()> route = {},
                  QObject* parent = nullptr);
    ~SystemRestart() override;

    const std::optional<Problem>& problem() const { return m_problem; }
    // The panels clear it when the user dismisses it.
    void setProblem(std::optional<Problem> problem);
    bool isRestarting() const { return m_isRestarting; }
    // While the apps are asked to close before the restart: those that still have a window open. None again
    // once the request goes out.
    const std::optional<QStringList>& waitingFor() const { return m_waitingFor; }

    // Sends a restart, unless one is under way: true once the request went out, false when it was not sent
    // (already under way, refused, failed, cancelled; `problem` then says why, where there is a why). Resolves
    // on the main thread.
    QFuture<bool> restart(bool reopenWindows);
    // Stops a restart that waits for apps to close; the apps already closed stay closed. Nothing once the
    // request went out (waitingFor is then none).
    void cancel();

    // The default of the restart confirmation's "reopen windows" box: the choice made last.
    bool lastReopenChoice() const { return m_lastReopenChoice ? m_lastReopenChoice() : true; }
    // What the desktop will make of a restart asked for now.
    RestartRoute route() const { return m_route ? m_route() : RestartRoute{}; }

    // There is no system pane to open for the permission: only the problem is cleared.
    void openAutomationSettings();

    // Called on the main thread right before the request itself goes out (the password given, the apps
    // closed), so that the choice is noted before a restart that ends the session within seconds, and once the
    // outcome is known, with whether it was sent, so that a noted choice can be taken back.
    std::function<void()> beforeSend;
    std::function<void(bool sent)> afterSend;

Q_SIGNALS:
    void problemChanged();
    void isRestartingChanged();
    void waitingForChanged();

private:
    void setIsRestarting(bool isRestarting);
    void setWaitingFor(std::optional<QStringList> apps);
    bool finish(const RestartOutcome& outcome, bool reopenWindows);

    std::optional<Problem> m_problem;
    bool m_isRestarting = false;
    std::optional<QStringList> m_waitingFor;
    RestartSend m_send;
    std::function<bool()> m_lastReopenChoice;
    std::function<RestartRoute()> m_route;
    std::function<void()> m_cancel;
    bool m_sent = false; // the request under way went out
    std::uint64_t m_request = 0;
};

} // namespace tolvenmark
