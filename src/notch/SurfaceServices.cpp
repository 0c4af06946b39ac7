/*
 * Fills each empty member of a SurfaceSystem with the running desktop's behaviour and leaves every
 * member a caller has set untouched.
 */
#include "notch/SurfaceServices.h"

#include "health/PendingUpdateReader.h"
#include "settings/AppSettings.h"
#include "support/OffMain.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

namespace tolvenmark {

SurfaceSystem SurfaceSystem::completed(const AppSettings& settings) const {
    // Works on a copy, so `*this` is not changed.
    SurfaceSystem system = *this;
    if (!system.busySignals) {
        // Captures `settings` by reference and reads it at each call, so the settings must outlive
        // the returned system.
        system.busySignals = [&settings] { return settings.busySignals(); };
    }
    if (!system.now) {
        system.now = notchNow;
    }
    if (!system.cursor) {
        system.cursor = [] { return QCursor::pos(); };
    }
    if (!system.modifiers) {
        system.modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    }
    if (!system.popUpMenu) {
        // QMenu::exec runs the menu's own event loop, so this returns only once the menu closes.
        system.popUpMenu = [](QMenu& menu, QPoint at) { menu.exec(at); };
    }
    if (!system.openUrl) {
        system.openUrl = openWithDesktop;
    }
    if (!system.openSoftwareUpdate) {
        system.openSoftwareUpdate = [] { return PendingUpdateReader::openSoftwareUpdateSettings(); };
    }
    if (!system.hasSoftwareUpdater) {
        system.hasSoftwareUpdater = [] { return PendingUpdateReader::canOpenSoftwareUpdateSettings(); };
    }
    if (!system.readChecklist) {
        system.readChecklist = [] {
            // Each call starts a fresh read off the main thread and hands back its future.
            return futureOnOwnThread<RestartChecklist>([] { return RestartChecklist::read(); });
        };
    }
    if (!system.environment) {
        system.environment = PanelEnvironment::running();
    }
    return system;
}

} // namespace tolvenmark
