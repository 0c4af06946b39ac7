#pragma once

#include <QFuture>
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace tolvenmark {

// Restarts the machine by asking the desktop to (the request itself is `send`, which may take long and runs
// off the main thread), and holds what became of the last request for the panels: the problem that kept it
// from going out, and whether one is being sent now. Main thread only.
class SystemRestart : public QObject {
    Q_OBJECT

public:
    // The request was refused or failed with this status (other than notPermittedStatus).
    struct Failed {
        std::int32_t status = 0;
        bool operator==(const Failed&) const = default;
    };
    // The user may not restart the machine (polkit said no, or the password prompt was declined).
    struct NotPermitted {
        bool operator==(const NotPermitted&) const = default;
    };
    using Problem = std::variant<Failed, NotPermitted>;

    // The status of a request that was not allowed; 0 is a request sent.
    static constexpr std::int32_t notPermittedStatus = -1743;

    // Takes the reopen-windows choice and returns the request's status. Runs on a worker thread.
    using Send = std::function<std::int32_t(bool reopenWindows)>;

    SystemRestart(Send send, std::function<bool()> lastReopenChoice, QObject* parent = nullptr);
    ~SystemRestart() override;

    const std::optional<Problem>& problem() const { return m_problem; }
    // The panels clear it when the user dismisses it.
    void setProblem(std::optional<Problem> problem);
    bool isRestarting() const { return m_isRestarting; }

    // Sends a restart, unless one is being sent: true once the request went out, false when it was not sent
    // (already restarting, refused or failed; the problem then says why). Resolves on the main thread.
    QFuture<bool> restart(bool reopenWindows);

    // The default of the restart confirmation's "reopen windows" box: the choice made last.
    bool lastReopenChoice() const { return m_lastReopenChoice ? m_lastReopenChoice() : true; }

    // There is no system pane to open for the permission: only the problem is cleared.
    void openAutomationSettings();

    // Called on the main thread just before the request is handed to `send`, and after its outcome is known
    // (with whether it was sent), so that the choice can be noted before a restart that ends the session
    // within seconds, and taken back when it failed.
    std::function<void()> beforeSend;
    std::function<void(bool sent)> afterSend;

Q_SIGNALS:
    void problemChanged();
    void isRestartingChanged();

private:
    void setIsRestarting(bool isRestarting);
    bool finish(std::int32_t status, bool reopenWindows);

    std::optional<Problem> m_problem;
    bool m_isRestarting = false;
    Send m_send;
    std::function<bool()> m_lastReopenChoice;
};

} // namespace tolvenmark
