#pragma once

#include "actions/RestartRequest.h"
#include "platform/proc/AppControl.h"
#include "platform/session/RebootRequests.h"

#include <QDBusConnection>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace tolvenmark {

class UserDefaults;

// The key of the reopen-windows choice in the user defaults.
inline constexpr const char* logoutSavesStateKey = "TALLogoutSavesState";

// The choice stored last; true when there is none or it is not a Boolean.
bool storedReopenChoice(const UserDefaults& defaults);

// What each desktop makes of a restart asked for through it (none: logind's reboot).
RestartRoute restartRoute(const std::optional<SessionManager>& manager);

// The names of the apps behind these windows, as the restart checklist names them: each app once, in the
// windows' order; a window that names no process by its window class. Reads below `apps`' root; any thread.
QStringList openAppNames(const AppControl& apps, const std::vector<X11Window>& windows);

// The machine's restart as the desktop offers it. The desktop's session manager, where one is on the session
// bus and offers a restart, so apps may still ask to save (GNOME, MATE, KDE, Xfce); a lookup the bus cannot
// answer is tried again, then the request fails rather than guess. Else logind: CanReboot ("no" is not
// permitted, "na" no reboot service); another process's block inhibitor on shutdown (a package update) is
// overridden only once polkit allows it, and named only when that override is what polkit refuses; a list of
// locks logind does not give in time is asked for again, then the request fails; "challenge" is settled with
// polkit first; so a hold, an unknown list of locks or a declined password closes nothing. Then, because
// logind's reboot ends apps without a word, every app's windows are asked to close, and logind's reboot goes
// out only once none is left within the grace period. Every step answers on the main thread without blocking
// it: the only work off it is each reading of the windows, one at a time, on a thread of its own that quitting
// does not wait for, and bounded: a first reading that does not answer ends the request with nothing closed, a
// later one keeps the last names.
// The choice is recorded right before the request goes out.
struct RestartEvent {
    QDBusConnection systemBus;
    QDBusConnection sessionBus;
    AppControl apps;
    std::function<void(bool reopenWindows)> recordChoice; // on the main thread
    QObject* owner = nullptr;                             // a request under way ends with it
    double closeGraceSeconds = 60;
    double pollSeconds = 1;
    // A look at the windows that has not answered by then is none: /proc may stall under memory pressure.
    double lookSeconds = 5;
    int lookupTimeoutMs = 2000;
    // A session manager lookup, or a list of logind's locks, that gets no answer is tried this often, this far
    // apart, before giving up.
    int lookupAttempts = 3;
    int lookupRetryMs = 1000;
    int requestTimeoutMs = 5 * 60 * 1000; // a password prompt may take minutes
    int promptTimeoutMs = 5 * 60 * 1000;

    // Starts a request (RestartSend). Call on the main thread.
    std::function<void()> start(bool reopenWindows, RestartReports reports) const;
};

} // namespace tolvenmark
