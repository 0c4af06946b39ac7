#pragma once

#include "platform/proc/AppControl.h"
#include "platform/session/RebootRequests.h"

#include <QDBusConnection>
#include <chrono>
#include <cstdint>
#include <functional>

class QObject;

namespace tolvenmark {

class UserDefaults;

// The statuses a restart request ends with.
struct RestartStatus {
    static constexpr std::int32_t sent = 0;
    static constexpr std::int32_t notPermitted = -1743; // SystemRestart::notPermittedStatus
    static constexpr std::int32_t noRebootService = -1; // nothing on the buses can restart the machine
    static constexpr std::int32_t busError = -2;        // a call failed; its error's name is logged
    static constexpr std::int32_t appsStillOpen = -3;   // apps kept windows open, so nothing was sent
};

// The key of the reopen-windows choice in the user defaults.
inline constexpr const char* logoutSavesStateKey = "TALLogoutSavesState";

// The choice stored last; true when there is none or it is not a Boolean.
bool storedReopenChoice(const UserDefaults& defaults);

// Stores the choice on the thread of `context` (the defaults' own, the main thread) and waits until it is
// stored, from whichever thread it is called.
std::function<void(bool)> reopenChoiceRecorder(QObject* context, UserDefaults* defaults);

// The machine's restart as the desktop offers it. The desktop's session manager, where one answers on the
// session bus, so apps may still ask to save (GNOME, KDE, Xfce). Else logind: CanReboot ("no" is not
// permitted, "na" no reboot service), then, because logind's reboot ends apps without a word, every app's
// windows are asked to close first, and logind's Reboot(interactive) goes out only once none is left within
// the grace period. The choice is recorded once the restart is known to be allowed, before the request.
struct RestartEvent {
    QDBusConnection systemBus;
    QDBusConnection sessionBus;
    AppControl apps;
    std::function<void(bool reopenWindows)> recordChoice;
    double closeGraceSeconds = 60;
    std::chrono::milliseconds pollInterval{1000};
    int lookupTimeoutMs = 2000;
    int requestTimeoutMs = 5 * 60 * 1000; // a password prompt may take minutes

    // Blocking: for a worker thread. 0 once the request went out, else a RestartStatus.
    std::int32_t send(bool reopenWindows) const;

private:
    bool closeAppsFirst() const;
};

} // namespace tolvenmark
