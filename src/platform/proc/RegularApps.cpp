/*
 * Turns running processes into named apps for lists of open apps. knowingWindows attaches a
 * pid-to-window-class lookup to a copy of RunningApps. appsOfWindows groups windows by owner and
 * names each group through appDisplayName. appsInAppUnits, used without a window list, scans /proc
 * for this user's processes in app units and keeps the oldest process of each unit. appNameOf and
 * displayedAppOf first resolve a single pid through responsibleFor.
 */
#include "platform/proc/RegularApps.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/ProcListing.h"
#include "platform/proc/ProcessIdentity.h"
#include "platform/proc/RunningApps.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace tolvenmark {

namespace {

std::optional<NamedApp> named(pid_t pid, const std::optional<AppIdentity>& app) {
    // An app counts as named only with a non-empty name; otherwise the caller skips it.
    if (!app || !app->name || app->name->empty()) {
        return std::nullopt;
    }
    return NamedApp{pid, *app->name, app->id};
}

} // namespace

RunningApps knowingWindows(RunningApps apps, const std::vector<WindowedProcess>& windows) {
    // The map is held by a shared pointer so every copy of the returned RunningApps, and its
    // lambda, uses the one map.
    auto classes = std::make_shared<std::unordered_map<pid_t, std::string>>();
    for (const auto& window : windows) {
        if (window.pid > 0) {
            // try_emplace keeps the first class seen for each pid; window pids are entered before
            // owners, so a process's own window class wins over the empty class an owner gets
            // through its group.
            classes->try_emplace(window.pid, window.windowClass);
        }
    }
    for (const auto& window : windows) {
        if (window.owner > 0) {
            // An owner without a window of its own still counts as windowed, with an empty class.
            classes->try_emplace(window.owner, std::string());
        }
    }
    apps.windowClassOf = [classes](pid_t pid) -> std::optional<std::string> {
        const auto found = classes->find(pid);
        return found == classes->end() ? std::nullopt : std::optional(found->second);
    };
    return apps;
}

std::string appDisplayName(const RunningApp& app, std::string_view windowClass) {
    if (app.app && app.app->name && !app.app->name->empty()) {
        return *app.app->name;
    }
    if (!windowClass.empty()) {
        return std::string(windowClass);
    }
    if (app.path && !app.path->empty()) {
        // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is used;
        // "/usr/bin/foo" gives "foo".
        return app.path->substr(app.path->rfind('/') + 1);
    }
    return app.command;
}

std::vector<NamedApp> appsOfWindows(const RunningApps& apps, const std::vector<WindowedProcess>& windows) {
    const RunningApps withWindows = knowingWindows(apps, windows);
    struct Group {
        pid_t owner;
        std::string windowClass; // the first a window of the group names
    };
    std::vector<Group> groups;
    for (const auto& window : windows) {
        // Windows that name no process are told apart by their class alone.
        const auto group = std::ranges::find_if(groups, [&](const Group& known) {
            // Owners above 0 group by owner alone; for owner 0, two windows share a group only
            // when they have the same class.
            return known.owner == window.owner && (window.owner > 0 || known.windowClass == window.windowClass);
        });
        if (group == groups.end()) {
            groups.push_back({window.owner, window.windowClass});
        } else if (group->windowClass.empty()) {
            group->windowClass = window.windowClass;
        }
    }
    std::vector<NamedApp> result;
    result.reserve(groups.size());
    for (const auto& group : groups) {
        // A group with owner 0, or whose owner is not found among the apps, is named by its window
        // class and gets no ID.
        const auto app = group.owner > 0 ? withWindows.app(group.owner) : std::nullopt;
        if (!app) {
            result.push_back({group.owner, group.windowClass, std::nullopt});
            continue;
        }
        result.push_back({group.owner, appDisplayName(*app, group.windowClass),
                          app->app ? std::optional(app->app->id) : std::nullopt});
    }
    return result;
}

std::vector<NamedApp> appsInAppUnits(const FileSystemRoot& root, const DesktopEntries& entries, uid_t user) {
    struct Candidate {
        std::uint64_t startTime;
        NamedApp app;
    };
    std::unordered_map<std::string, Candidate> oldestByUnit;
    const auto listing = ProcListing::read(root);
    if (!listing) {
        return {};
    }
    const ProcDirectory& proc = listing->proc;
    // One buffer is reused for every file read in the loop.
    ReadBuffer buffer(4096);
    for (const pid_t pid : listing->pids) {
        const auto stat = proc.stat(pid, buffer);
        // Kernel threads, and processes whose stat cannot be read, are skipped before the costlier
        // reads below.
        if (!stat || stat->isKernelThread()) {
            continue;
        }
        const auto status = proc.status(pid, buffer);
        // A missing Uid line leaves status->uid empty, and an empty uid never equals `user`, so
        // the process is skipped.
        if (!status || status->uid != user) {
            continue;
        }
        const ProcessIdentity identity = readProcessIdentity(proc, pid, buffer, entries);
        if (identity.placement.kind != PlacementKind::appUnit || !identity.app || !identity.app->shown) {
            continue;
        }
        auto app = named(pid, identity.app);
        if (!app) {
            continue;
        }
        const Candidate candidate{stat->startTime, std::move(*app)};
        // For each unit path the earliest start time wins, with the lower pid breaking ties, so
        // the choice does not depend on the order of /proc.
        const auto [slot, isNew] = oldestByUnit.try_emplace(identity.placement.unitPath, candidate);
        if (!isNew &&
            std::tie(candidate.startTime, candidate.app.pid) < std::tie(slot->second.startTime, slot->second.app.pid)) {
            slot->second = candidate;
        }
    }
    std::vector<Candidate> oldest;
    oldest.reserve(oldestByUnit.size());
    for (auto& [unit, candidate] : oldestByUnit) {
        oldest.push_back(std::move(candidate));
    }
    // Sorting uses the same key, so the result comes oldest first and in the same order on every
    // scan.
    std::ranges::sort(oldest, [](const Candidate& a, const Candidate& b) {
        return std::tie(a.startTime, a.app.pid) < std::tie(b.startTime, b.app.pid);
    });
    std::vector<NamedApp> result;
    result.reserve(oldest.size());
    for (auto& candidate : oldest) {
        result.push_back(std::move(candidate.app));
    }
    return result;
}

std::vector<std::string> installedAppNames(const DesktopEntries& entries, const std::vector<std::string>& ids) {
    std::vector<std::string> names;
    for (const auto& id : ids) {
        const auto* entry = entries.byID(id);
        // Names are compared as text, so two IDs with the same display name yield one entry.
        if (entry && !entry->name.empty() && std::ranges::find(names, entry->name) == names.end()) {
            names.push_back(entry->name);
        }
    }
    return names;
}

std::optional<NamedApp> appNameOf(const RunningApps& apps, pid_t pid) {
    // A process that no other process is responsible for stands for itself.
    const pid_t owner = apps.responsibleFor(pid).value_or(pid);
    const auto app = apps.app(owner);
    return app ? named(owner, app->app) : std::nullopt;
}

std::optional<NamedApp> displayedAppOf(const RunningApps& apps, pid_t pid) {
    const pid_t owner = apps.responsibleFor(pid).value_or(pid);
    const auto app = apps.app(owner);
    if (!app) {
        return std::nullopt;
    }
    // Without a window-class lookup, or with no class for this owner, the name falls back past the
    // class to the executable or command.
    const auto windowClass = apps.windowClassOf ? apps.windowClassOf(owner) : std::nullopt;
    return NamedApp{owner, appDisplayName(*app, windowClass.value_or(std::string())),
                    app->app ? std::optional(app->app->id) : std::nullopt};
}

} // namespace tolvenmark
