/*
 * Collects the entry files the index marks as browsers, and tests a pid by looking up its running
 * app's entry file in that set.
 */
#include "health/Browsers.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/RunningApps.h"

namespace tolvenmark {

std::set<std::string> browserAppPaths(const DesktopEntryIndex& desktop) {
    std::set<std::string> paths;
    for (const auto& entry : desktop.entries()->all()) {
        if (entry.isBrowser()) {
            paths.insert(entry.file);
        }
    }
    return paths;
}

bool isBrowser(pid_t pid, const std::set<std::string>& browsers, const RunningApps& apps) {
    const auto app = apps.app(pid);
    // A pid with no running app, no entry or no entry file is not a browser.
    if (!app || !app->app || !app->app->entryFile) {
        return false;
    }
    return browsers.contains(*app->app->entryFile);
}

} // namespace tolvenmark
