#pragma once

#include "actions/RestartEvent.h"
#include "platform/session/PowerAssertions.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvenmark {

class RebootAuthorization;

// One restart request of RestartEvent, stepped on the main thread from answer to answer: find the session
// manager, or ask logind whether a reboot is allowed and who holds it off (and polkit, when it needs a password
// or the hold is to be overridden), ask the apps to close and wait for them, then send. Deletes itself once it has told
// its end; its owner's end drops it silently.
class RestartRun : public QObject {
    Q_OBJECT

public:
    RestartRun(RestartEvent event, bool reopenWindows, RestartReports reports);

    void start();
    // Ends the request as cancelled, unless it was sent already.
    void cancel();

private:
    enum class Step { looking, authorizing, closing, sending, ended };

    // One look at the windows, taken on a thread of its own and shared with it.
    struct Look {
        enum Phase { reading, closing, abandoned };
        std::atomic<int> phase{reading}; // the bound abandons it unless it is closing windows already
        std::atomic<bool> finished{false};
    };
    struct WindowsSeen {
        std::optional<std::string> error; // the windows could not be known
        std::size_t windows = 0;
        QStringList names;
        bool operator==(const WindowsSeen&) const = default;
    };

    // The status a refusal ends the request with, logged.
    static std::int32_t statusOf(const RebootRefusal& refusal);

    void lookForManager();
    void lookAgainOrEnd(int looks, const char* what, const RebootRefusal& why, std::int32_t status,
                        std::function<void()> look);
    void lookForHold(RebootAbility ability);
    void managerFound(const std::optional<SessionManager>& manager);
    void sendThroughManager(SessionManager manager);
    void abilityKnown(const std::expected<RebootAbility, RebootRefusal>& ability);
    void holdKnown(RebootAbility ability, const std::optional<LogindInhibitor>& hold);
    void authorize(const std::optional<LogindInhibitor>& hold);
    void findWhatWasRefused(const LogindInhibitor& hold);
    void refused(const RebootRefusal& refusal, const std::optional<LogindInhibitor>& hold);
    void refusedByLogind();
    void closeApps();
    void readWindows(bool askToClose);
    void lookOverdue();
    void windowsRead(bool askedToClose, const WindowsSeen& seen);
    void giveUp();
    void sendThroughLogind();
    void sentOrRefused(const std::expected<void, RebootRefusal>& sent, bool opensDialog);
    void end(RestartOutcome outcome);

    RestartEvent m_event;
    bool m_reopenWindows;
    RestartReports m_reports;
    Step m_step = Step::looking;
    QTimer m_deadline;
    QTimer m_nextLook;
    QTimer m_lookBound;
    std::shared_ptr<Look> m_look;
    bool m_lookAsksToClose = false;
    int m_lookups = 0;
    int m_holdLookups = 0;
    QStringList m_stillOpen;
    RebootAuthorization* m_authorization = nullptr; // while polkit is asked; withdrawn when the run goes
    bool m_pastInhibitor = false;                   // polkit allowed overriding another process's hold
};

} // namespace tolvenmark
