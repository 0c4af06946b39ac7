/*
 * Builds the closures that the panels' buttons and the app menu call; each one forwards to a
 * single service, with the surface's hooks around it. Services are captured as raw pointers, so
 * they must outlive the closures. The hooks are held as one shared copy, so every closure reads
 * the same hooks and they live as long as any closure does. The restart is the one asynchronous
 * path: it defers to a task on the hooks' context, then follows the restarter's waiting state and
 * its outcome to choose which hook brings the panel back.
 */
#include "notch/SurfaceActions.h"

#include "actions/AppQuitter.h"
#include "actions/SystemRestart.h"
#include "health/HealthMonitor.h"
#include "notch/SurfaceServices.h"
#include "panel/actions/SnoozeAnnouncement.h"
#include "reminders/ReminderScheduler.h"
#include "services/AppUpdater.h"
#include "support/WhenReady.h"

#include <QLocale>
#include <QPointer>

namespace tolvenmark {

namespace {

void run(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

// The item's action after `before`.
std::function<void()> after(const std::function<void()>& before, std::function<void()> action) {
    // With no `before`, the action is returned as it is, whether empty or not.
    if (!before) {
        return action;
    }
    return [before, action = std::move(action)] {
        before();
        // `action` may be empty; then only `before` runs.
        if (action) {
            action();
        }
    };
}

} // namespace

NotchActions surfaceActions(const SurfaceServices& services, const SurfaceCommands& commands,
                            const SurfaceSystem& system, SurfaceActionHooks given) {
    auto hooks = std::make_shared<const SurfaceActionHooks>(std::move(given));
    SystemRestart* restarter = &services.restarter;
    ReminderScheduler* reminders = &services.reminders;
    AppQuitter* quitter = &services.quitter;
    Announcer* announcer = &services.announcer;
    // Taken once here, so every snooze announcement uses this environment's clock and calendar.
    const PanelEnvironment environment = system.environment.value_or(PanelEnvironment::running());

    NotchActions actions;
    actions.restart = [hooks, restarter, reminders](bool reopenWindows) {
        run(hooks->putAway);
        // A task of its own, so that the panel's button has returned before the restart is asked for.
        runSoon(hooks->context, [hooks, restarter, reminders, reopenWindows] {
            const QFuture<bool> outcome = restarter->restart(reopenWindows);
            if (outcome.isFinished()) {
                return; // one was under way already: that one answers
            }
            // The panel comes back once, when the apps are first waited for.
            auto waits = std::make_shared<QMetaObject::Connection>();
            *waits = QObject::connect(restarter, &SystemRestart::waitingForChanged, hooks->context,
                                      [hooks, restarter, waits] {
                                          // Only a change that leaves waitingFor() truthy counts.
                                          // The connection is kept in `waits` so the handler can
                                          // reach its own handle and drop it at once, which stops
                                          // later changes from running restartWaits again.
                                          if (restarter->waitingFor()) {
                                              QObject::disconnect(*waits);
                                              run(hooks->restartWaits);
                                          }
                                      });
            whenReady(outcome, hooks->context, [hooks, restarter, reminders, waits](bool sent) {
                // The wait watch ends with the outcome either way, so a wait reported after it
                // cannot reopen the panel.
                QObject::disconnect(*waits);
                if (sent) {
                    reminders->restartChosen();
                } else if (restarter->problem()) {
                    run(hooks->restartRefused);
                }
            });
        });
    };
    actions.reopensWindows = [restarter] { return restarter->lastReopenChoice(); };
    actions.restartRoute = [restarter] { return restarter->route(); };
    actions.restartChecklist = system.readChecklist;
    actions.openAutomationSettings = [hooks, restarter] {
        restarter->openAutomationSettings();
        run(hooks->afterAutomationSettings);
    };
    actions.dismissRestartProblem = [restarter] { restarter->setProblem(std::nullopt); };
    actions.cancelRestart = [restarter] { restarter->cancel(); };
    actions.snooze = [hooks, reminders, announcer, environment](SnoozeOption option) {
        reminders->snooze(option);
        run(hooks->snoozed);
        // Announced only if the scheduler still reports an active snooze after taking the option.
        if (const std::optional<Snooze> snooze = reminders->activeSnooze()) {
            announceSnooze(*snooze, *announcer, environment.now(), environment.calendar, QLocale());
        }
    };
    actions.unsnooze = [reminders] { reminders->unsnooze(); };
    actions.quit = [hooks, quitter](const QuitTarget& target) {
        run(hooks->putAway);
        quitter->quit(target);
    };
    actions.forceQuit = [quitter](const QuitTarget& target) { quitter->forceQuit(target); };
    actions.openSoftwareUpdate = [hooks, reminders, open = system.openSoftwareUpdate] {
        // Opening the updater counts as choosing the restart; an updater that did not open is no choice.
        if (!open || !open()) {
            return;
        }
        run(hooks->putAway);
        reminders->restartChosen();
    };
    actions.canOpenSoftwareUpdate = system.hasSoftwareUpdater;
    // The screen is put away even when there is no opener to call.
    actions.openWriteUp = [hooks, open = system.openUrl](const QUrl& url) {
        run(hooks->putAway);
        if (open) {
            open(url);
        }
    };
    actions.showAppMenu = [hooks](QRect at) {
        // Checked directly rather than through run, because this hook takes the rectangle as an
        // argument.
        if (hooks->showAppMenu) {
            hooks->showAppMenu(at);
        }
    };
    actions.openHistory = [hooks, open = commands.openHistory] {
        // beforeHistory runs first, then the shell's command; either one may be empty.
        run(hooks->beforeHistory);
        run(open);
    };
    return actions;
}

AppMenu::Actions surfaceMenuActions(const SurfaceServices& services, const SurfaceCommands& commands,
                                    std::function<void()> before) {
    AppMenu::Actions actions;
    // Each wrapped item runs `before` first; see after for the cases where either side is empty.
    actions.openSettings = after(before, commands.openSettings);
    HealthMonitor* health = &services.health;
    // Check Now is not wrapped: it only polls the monitor, passing the reason text and false.
    actions.checkNow = [health] { health->poll(QStringLiteral("check now"), false); };
    actions.showHistory = after(before, commands.openHistory);
    actions.showWelcome = after(before, commands.showWelcome);
    // These wrap whatever AppMenu::Actions starts with for About and Feedback, since this function
    // sets neither one itself.
    actions.showAbout = after(before, actions.showAbout);
    actions.sendFeedback = after(before, actions.sendFeedback);
    // A QPointer, so the closures below see null if the updater is destroyed after this returns.
    // With no updater, the three update items keep their defaults.
    if (QPointer<AppUpdater> updater = services.updater) {
        // The updater's check brings up its own window; nothing else is raised first.
        actions.checkForUpdates = after(before, [updater] {
            if (updater) {
                updater->controller().checkForUpdates();
            }
        });
        actions.canCheckForUpdates = [updater] { return updater && updater->canCheckForUpdates(); };
        // An updater that is gone reports no waiting version.
        actions.waitingUpdate = [updater] { return updater ? updater->waitingVersion() : std::nullopt; };
    }
    return actions;
}

} // namespace tolvenmark
