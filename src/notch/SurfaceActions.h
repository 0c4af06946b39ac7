#pragma once

#include "panel/actions/NotchActions.h"
#include "services/AppMenu.h"

#include <QObject>
#include <functional>

namespace tolvenmark {

struct SurfaceCommands;
struct SurfaceServices;
struct SurfaceSystem;

// Where the two surfaces differ in answering the panels' buttons. Each hook may be empty.
struct SurfaceActionHooks {
    QObject* context = nullptr; // the restart task ends with it
    // Takes what is on screen away before a restart, a quit, the updater or a write-up opens.
    std::function<void()> putAway;
    // The restart request was refused or failed: show the panel again with the problem.
    std::function<void()> restartRefused;
    // The restart asked the apps to close and waits for them: show the panel, which says so.
    std::function<void()> restartWaits;
    // The scheduler took the snooze: the reminder on screen goes.
    std::function<void()> snoozed;
    std::function<void()> afterAutomationSettings;
    std::function<void()> beforeHistory;
    std::function<void(QRect)> showAppMenu;
};

// The bundle of button actions a surface hands its cards: each forwards to the service it names, around the
// surface's hooks. A restart runs in a main-thread task; the panel comes back when it waits for apps and
// when it ends in a problem, and a restart already under way is no refusal. A chosen snooze is announced at
// medium priority.
NotchActions surfaceActions(const SurfaceServices& services, const SurfaceCommands& commands,
                            const SurfaceSystem& system, SurfaceActionHooks hooks);

// The app menu's actions: the shell's commands, Check Now, and the updater's when there is one; `before`
// runs ahead of every item but Check Now and Quit (the menu bar closes its popover).
AppMenu::Actions surfaceMenuActions(const SurfaceServices& services, const SurfaceCommands& commands,
                                    std::function<void()> before = {});

} // namespace tolvenmark
