#pragma once

#include "actions/RestartChecklist.h"
#include "actions/RestartRequest.h"
#include "reminders/QuitTarget.h"
#include "reminders/SnoozeOption.h"

#include <QFuture>
#include <QRect>
#include <QUrl>
#include <functional>

namespace tolvenmark {

// What a panel view asks of the surface that hosts it. Views never call a service themselves: each surface
// builds one bundle and hands it down, and the views call these on the main thread, only in direct response
// to the user. An empty function does nothing.
struct NotchActions {
    // With the reopen-windows box; the surface takes the row away and restarts. A refusal comes back later as
    // the row's restart problem.
    std::function<void(bool reopenWindows)> restart;
    // The last reopen-windows choice, true when it was never made.
    std::function<bool()> reopensWindows;
    // What the desktop makes of a restart asked for now: whether it takes the reopen-windows choice and
    // shows a dialog of its own. Empty: the choice is taken and no dialog comes.
    std::function<RestartRoute()> restartRoute;
    // A newly read checklist, read off the main thread; never fails, may take long.
    std::function<QFuture<RestartChecklist>()> restartChecklist;
    // Clears the restart problem (there is no permission pane to open).
    std::function<void()> openAutomationSettings;
    std::function<void()> dismissRestartProblem;
    // Stops a restart that waits for apps to close.
    std::function<void()> cancelRestart;
    // Snoozes; the surface takes the reminder away and announces the snooze (announceSnooze).
    std::function<void(SnoozeOption)> snooze;
    std::function<void()> unsnooze;
    std::function<void(const QuitTarget&)> quit;
    std::function<void(const QuitTarget&)> forceQuit;
    // Opens the system's updater; counts as the user's choice to restart.
    std::function<void()> openSoftwareUpdate;
    // Whether there is an updater to open; false: neither Software Update… nor the install-instead link shows.
    // Empty: there is.
    std::function<bool()> canOpenSoftwareUpdate;
    std::function<void(const QUrl&)> openWriteUp;
    // The gear's rectangle in global coordinates: the app menu opens 4 pt below it.
    std::function<void(QRect)> showAppMenu;
    // Opens the settings window at the restart history.
    std::function<void()> openHistory;
};

} // namespace tolvenmark
