#pragma once

#include <QString>
#include <QStringList>
#include <iosfwd>
#include <vector>

namespace tolvenmark::testing {

class DBusMock;
class PrivateBus;

// dbusmock's polkit authority on a private bus (fakes/polkitd.py), granting `allowed` outright and
// `afterPassword` only to a check that allows user interaction (any other check of those is a challenge), and
// taking withdrawn checks (CancelCheckAuthorization); null when it could not start (the bus says why). Its
// SimulateHang(true) keeps every check open, as a password dialog nobody answers, until the check is withdrawn:
// polkit then answers it with neither authorization nor challenge.
DBusMock* startPolkit(PrivateBus& bus, const QStringList& allowed, const QStringList& afterPassword = {});

// How the password prompt polkit's agent shows for an action ends.
enum class PromptEnding {
    password,  // the user gives it: authorized
    dismissed, // cancelled, and the agent tells polkit so: the "polkit.dismissed" detail
    cancelled, // cancelled in an agent that does not tell polkit
    mistyped,  // three wrong passwords, after which the agent gives up
    noAgent,   // no agent to show it: a check that allows user interaction is a challenge, as one that does not
};

// Makes `actions` need a password whose prompt ends as `ending`; a check of them without user interaction is a
// challenge. False when polkit did not take it.
bool setPromptEnding(const DBusMock& polkit, PromptEnding ending, const QStringList& actions);
// Leaves the checks of `actions` that allow no user interaction unanswered, as a polkit that does not answer.
bool hangChecksWithoutPrompt(const DBusMock& polkit, const QStringList& actions);

// One CheckAuthorization as polkit received it.
struct PolkitCheck {
    QString subjectKind; // "system-bus-name", "unix-process", ...
    QString busName;     // the subject's "name", for a bus name
    QString action;
    uint flags = 0; // 1: AllowUserInteraction
    QString cancellationId;
    friend bool operator==(const PolkitCheck&, const PolkitCheck&) = default;
};

// The checks polkit received, oldest first.
std::vector<PolkitCheck> polkitChecks(const DBusMock& polkit);
// Only the checks with a cancellation id (as this app asks), or only those without (as logind asks about its
// callers).
std::vector<PolkitCheck> polkitChecks(const DBusMock& polkit, bool withCancellationId);
// The cancellation ids polkit was asked to withdraw, oldest first.
QStringList withdrawnChecks(const DBusMock& polkit);

void PrintTo(const PolkitCheck& check, std::ostream* out);

} // namespace tolvenmark::testing
