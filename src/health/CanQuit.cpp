/*
 * `defaultCanQuit` turns away this process, pids that are no app and session infrastructure, then
 * passes the app's id and path to `canQuit`, which applies a deny list and the activation policy.
 */
#include "health/CanQuit.h"

#include "platform/proc/RunningApps.h"

#include <algorithm>
#include <array>

namespace tolvenmark {

bool defaultCanQuit(pid_t pid, const RunningApps& apps, pid_t ownPID) {
    if (pid == ownPID) {
        return false;
    }
    const auto app = apps.app(pid);
    if (!app || app->sessionInfrastructure) {
        return false;
    }
    const auto appID = app->app ? std::optional<std::string_view>(app->app->id) : std::nullopt;
    const auto path = app->path ? std::optional<std::string_view>(*app->path) : std::nullopt;
    return canQuit(app->activation, appID, path);
}

bool canQuit(ActivationPolicy policy, std::optional<std::string_view> appID, std::optional<std::string_view> path,
             const AppPathPolicy& paths) {
    // Listed ids are refused before the policy is looked at, whatever it is.
    constexpr std::array neverQuit{std::string_view("com.apple.finder"), std::string_view("org.gnome.Shell"),
                                   std::string_view("org.kde.plasmashell")};
    if (appID && std::ranges::find(neverQuit, *appID) != neverQuit.end()) {
        return false;
    }
    switch (policy) {
    case ActivationPolicy::regular:
        return true;
    case ActivationPolicy::accessory:
        // An agent needs a known path; with no system-path test, any path passes.
        return path && !(paths.isSystemPath && paths.isSystemPath(*path));
    case ActivationPolicy::prohibited:
        return false;
    }
    // Covers values outside the enumerators.
    return false;
}

} // namespace tolvenmark
