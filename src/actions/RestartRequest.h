#pragma once

#include <QStringList>
#include <cstdint>
#include <functional>

namespace tolvenmark {

// The statuses a restart request ends with.
struct RestartStatus {
    static constexpr std::int32_t sent = 0;
    static constexpr std::int32_t notPermitted = -1743; // refused, or the password prompt declined
    static constexpr std::int32_t noRebootService = -1; // nothing on the buses can restart the machine
    static constexpr std::int32_t busError = -2;        // a call failed; its error's name is logged
    static constexpr std::int32_t appsStillOpen = -3;   // apps kept windows open, so nothing was sent
    static constexpr std::int32_t cancelled = -4;       // the user stopped it while apps were closing
    static constexpr std::int32_t windowsUnknown = -5;  // apps could not be asked to close, so nothing was sent
    static constexpr std::int32_t heldOff = -6;         // another program holds restarts off, and may not be overridden
    static constexpr std::int32_t locksUnknown = -7;    // logind did not list its locks, so nothing was closed
};

// What became of one restart request.
struct RestartOutcome {
    std::int32_t status = RestartStatus::sent;
    // With appsStillOpen: the apps that kept a window open (empty when none of them has a name).
    QStringList appsStillOpen;
    // Sent to a desktop that shows a restart dialog of its own before it restarts.
    bool opensDialog = false;
    // With heldOff: the program that holds restarts off and why, in its own words to logind.
    QString holder = QString();
    QString holdReason = QString();
    // With notPermitted: the system said no outright, so asking again with a password changes nothing.
    bool refusedOutright = false;

    bool operator==(const RestartOutcome&) const = default;
};

// What a restart request tells its caller as it goes, on the main thread.
struct RestartReports {
    // The apps were asked to close their windows and these still have one open (names as the checklist
    // writes them; empty when none has a name). Told again whenever the list changes.
    std::function<void(const QStringList& stillOpen)> waiting;
    // Everything is settled: the request itself goes out as soon as this returns.
    std::function<void()> sending;
    // Once, at the end.
    std::function<void(const RestartOutcome& outcome)> finished;
};

// Starts a restart request on the main thread, without blocking it, and returns what stops it while apps are
// being waited for (nothing once the request went out or ended).
using RestartSend = std::function<std::function<void()>(bool reopenWindows, RestartReports reports)>;

// A request that settles at the next turn of the main loop with the status `status` gives (called right after
// `sending`): for tests and for stand-ins.
RestartSend settledRestart(std::function<std::int32_t(bool reopenWindows)> status);

// What the desktop makes of a restart asked for here, so that the confirmation promises only that.
struct RestartRoute {
    enum class Reopening {
        honoured,       // the choice is passed on
        desktopDecides, // the desktop's own settings decide, whatever is chosen here
        never,          // nothing reopens windows after this restart
    };
    Reopening reopening = Reopening::honoured;
    // The desktop asks once more, in a restart dialog of its own.
    bool showsDialog = false;

    bool operator==(const RestartRoute&) const = default;
};

} // namespace tolvenmark
