#include "platform/proc/RegularApps.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/ProcListing.h"
#include "platform/proc/ProcessIdentity.h"
#include "platform/proc/RunningApps.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace tolvenmark {

namespace {

std::optional<NamedApp> named(pid_t pid, const std::optional<AppIdentity>& app) {
    if (!app || !app->name || app->name->empty()) {
        return std::nullopt;
    }
    return NamedApp{pid, *app->name, app->id};
}

} // namespace

std::vector<NamedApp> appsWithWindows(const RunningApps& apps, const std::vector<WindowedProcess>& windows) {
    // Every window's process, and every owner, has a window: that makes an app regular.
    std::unordered_map<pid_t, std::string> classes;
    for (const auto& window : windows) {
        classes.try_emplace(window.pid, window.windowClass);
    }
    for (const auto& window : windows) {
        classes.try_emplace(window.owner, std::string());
    }
    RunningApps withWindows = apps;
    withWindows.windowClassOf = [&classes](pid_t pid) -> std::optional<std::string> {
        const auto found = classes.find(pid);
        return found == classes.end() ? std::nullopt : std::optional(found->second);
    };
    std::vector<NamedApp> result;
    std::unordered_set<pid_t> seen;
    for (const auto& window : windows) {
        if (!seen.insert(window.owner).second) {
            continue;
        }
        const auto app = withWindows.app(window.owner);
        if (!app || app->sessionInfrastructure || app->activation != ActivationPolicy::regular) {
            continue;
        }
        if (auto entry = named(window.owner, app->app)) {
            result.push_back(std::move(*entry));
        }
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
    ReadBuffer buffer(4096);
    for (const pid_t pid : listing->pids) {
        const auto stat = proc.stat(pid, buffer);
        if (!stat || stat->isKernelThread()) {
            continue;
        }
        const auto status = proc.status(pid, buffer);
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
        if (entry && !entry->name.empty() && std::ranges::find(names, entry->name) == names.end()) {
            names.push_back(entry->name);
        }
    }
    return names;
}

std::optional<NamedApp> appNameOf(const RunningApps& apps, pid_t pid) {
    const pid_t owner = apps.responsibleFor(pid).value_or(pid);
    const auto app = apps.app(owner);
    return app ? named(owner, app->app) : std::nullopt;
}

} // namespace tolvenmark
