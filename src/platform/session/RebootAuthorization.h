#pragma once

#include "platform/session/RebootRequests.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <expected>
#include <functional>
#include <vector>

namespace tolvenmark {

// The polkit actions logind checks for a reboot asked for by this user: its own, the one it checks instead
// while other users are logged in, and the one it checks as well while another process holds a block
// inhibitor for shutdown (org.freedesktop.login1(5)).
inline constexpr const char* rebootAction = "org.freedesktop.login1.reboot";
inline constexpr const char* rebootMultipleSessionsAction = "org.freedesktop.login1.reboot-multiple-sessions";
inline constexpr const char* rebootIgnoreInhibitAction = "org.freedesktop.login1.reboot-ignore-inhibit";

// The actions logind checks, in its order, for a reboot with or without other users' sessions and past
// another process's block inhibitor.
std::vector<const char*> rebootActions(bool otherUsers, bool pastInhibitor);

// Settles with polkit, before anything of the restart happens, whether this caller may reboot: each action
// logind will check (by whether logind lists another user's session), for this connection's bus name, with the
// password prompt allowed. Each check carries a cancellation id of its own, so that a check given up on (its
// prompt's bound passed, cancel(), or this object gone, as at quitting) is withdrawn and polkit closes its
// password dialog. Main thread; never blocks but when it goes with a check open.
class RebootAuthorization : public QObject {
    Q_OBJECT

public:
    // The prompt may take `promptTimeoutMs`; logind's list of sessions and a check without a prompt,
    // `lookupTimeoutMs`.
    RebootAuthorization(QDBusConnection systemBus, int lookupTimeoutMs, int promptTimeoutMs, QObject* parent = nullptr);
    // Withdraws a check still open, waiting a moment for polkit to take it: at quitting nothing runs later.
    ~RebootAuthorization() override;

    // Answers once: nothing when authorized, else not permitted (declined or not allowed; its errorName is the
    // action refused, and `outright` says that no password prompt could follow), or the bus error that kept
    // polkit from answering. A prompt that ended with neither the password nor a dismissal is outright only once
    // polkit, asked again without a prompt, says no prompt would follow; unanswered, it is not.
    void authorize(bool pastInhibitor, std::function<void(std::expected<void, RebootRefusal>)> done);
    // The same checks without a password prompt, to learn which action polkit refuses outright (logind's
    // CanReboot "no" names none): one that needs a password counts as allowed.
    void findRefused(bool pastInhibitor, std::function<void(std::expected<void, RebootRefusal>)> done);
    // Withdraws the check under way, if any; `done` is not called.
    void cancel();

    // The cancellation id of the check polkit has not answered yet; empty when none is open.
    const QString& openCheck() const { return m_openCheck; }

private:
    // polkit's answer to one check: authorized, or would be after a password (its "challenge"), and whether the
    // user dismissed the prompt it showed.
    struct Answer {
        bool authorized = false;
        bool challenge = false;
        bool dismissed = false;
    };
    // The answer, or the bus error that kept polkit from giving one.
    using CheckAnswer = std::expected<Answer, RebootRefusal>;

    static Answer answerOf(const QDBusMessage& reply);

    void start(bool pastInhibitor, bool prompts, std::function<void(std::expected<void, RebootRefusal>)> done);
    void checkNext();
    void askAgain(const char* action);
    // One check of `action`, bounded by the prompt's bound when it may prompt, by the lookups' otherwise, and
    // withdrawn past it.
    void ask(const char* action, bool prompts, std::function<void(const CheckAnswer&)> answered);
    void finish(std::expected<void, RebootRefusal> result);
    void withdraw(bool waitForPolkit);

    QDBusConnection m_bus;
    int m_lookupTimeoutMs;
    int m_promptTimeoutMs;
    std::vector<const char*> m_actions; // still to check
    bool m_prompts = true;
    std::function<void(std::expected<void, RebootRefusal>)> m_done;
    QObject* m_calls = nullptr; // holds the answers of the request under way; replaced to drop them
    QString m_openCheck;
};

} // namespace tolvenmark
