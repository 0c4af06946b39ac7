/*
 * Turns one scan's process samples into per-app memory totals and names apps from their
 * executables. `group` indexes samples by pid, gives each sample a key (its install folder or its
 * owner's pid), and adds it into a slot kept in first-seen order through a key-to-index map. It
 * then sorts the slots largest first. `appNameForPath` is the naming rule shared by `ownerName`
 * and `appGoesBy`, so grouped names and quit-target lookups agree.
 */
#include "health/AppMemory.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

namespace tolvenmark {

namespace {

// Clamps at the largest 64-bit value instead of wrapping, so a total past it stays at the maximum
// rather than turning small.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// The name comes from the app name if it is non-empty, else from the executable's path; a sample
// with neither shows as "pid " and its number.
QString ownerName(const ProcessSample& owner) {
    if (owner.appName && !owner.appName->empty()) {
        return QString::fromStdString(*owner.appName);
    }
    if (!owner.path) {
        return QStringLiteral("pid %1").arg(owner.pid);
    }
    return appNameForPath(*owner.path);
}

struct Group {
    AppMemory app;
    std::uint64_t standInFootprint = 0; // footprint of the process `app.pid` names (by bundle)
};

} // namespace

QString appNameForPath(std::string_view path) {
    // The first ".app/" wins, so "/a/Outer.app/Inner.app/x" gives Outer;
    // "/opt/Ink.app/Contents/Ink" cuts to "/opt/Ink", whose last part is Ink.
    if (const auto bundle = path.find(".app/"); bundle != std::string_view::npos) {
        auto folder = path.substr(0, bundle); // without the ".app"
        if (const auto slash = folder.rfind('/'); slash != std::string_view::npos) {
            folder.remove_prefix(slash + 1);
        }
        return QString::fromUtf8(folder.data(), static_cast<qsizetype>(folder.size()));
    }
    // Without a bundle the last path part is used ("/usr/bin/gedit" gives gedit); a path with no
    // slash is returned whole.
    if (const auto slash = path.rfind('/'); slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

bool appGoesBy(const RunningApp& app, const QString& name) {
    // The desktop entry's name must match exactly and case-sensitively; only when it fails does
    // the executable-derived name get a try.
    if (app.app && app.app->name && QString::fromStdString(*app.app->name) == name) {
        return true;
    }
    return app.path && appNameForPath(*app.path) == name;
}

std::vector<AppMemory> AppMemory::group(const std::vector<ProcessSample>& samples, bool byBundle,
                                        const AppPathPolicy& policy) {
    std::unordered_map<pid_t, const ProcessSample*> byPID;
    byPID.reserve(samples.size());
    for (const auto& sample : samples) {
        byPID.emplace(sample.pid, &sample); // the first of a pid wins
    }

    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> groupByKey;
    groupByKey.reserve(samples.size());
    for (const auto& sample : samples) {
        const ProcessSample* owner = &sample;
        std::string key;
        std::uint64_t started = 0;
        if (byBundle) {
            // A sample with no path, or no folder from the policy, keys on its own pid and so
            // stays an app by itself.
            const auto folder = sample.path && policy.installFolder ? policy.installFolder(*sample.path) : std::nullopt;
            if (folder) {
                key = "bundle:" + folder->substr(0, folder->size() - 1);
            } else {
                key = "pid:" + std::to_string(sample.pid);
            }
        } else {
            if (sample.responsiblePID) {
                // A responsible pid that is not in this scan is ignored, and the process counts as
                // its own owner.
                if (const auto found = byPID.find(*sample.responsiblePID); found != byPID.end()) {
                    owner = found->second;
                }
            }
            key = "pid:" + std::to_string(owner->pid);
            // A process counts as started only if it is not the owner itself, has a path, is not a
            // system program and does not lie inside the owner's bundle; only that process's
            // footprint adds to `startedFootprint`.
            const bool isOwnProcess = owner == &sample;
            const bool isSystem = sample.path && policy.isSystemPath && policy.isSystemPath(*sample.path);
            const bool isOwnersOwn = sample.path && owner->path && policy.isInsideBundleOf(*owner->path, *sample.path);
            if (!isOwnProcess && sample.path && !isSystem && !isOwnersOwn) {
                started = sample.footprint;
            }
        }

        // `emplace` leaves an existing key alone and returns its slot, so the index stored with a
        // new key is the position the new group is about to take.
        const auto [slot, isNew] = groupByKey.emplace(std::move(key), groups.size());
        if (isNew) {
            AppMemory app;
            app.name = ownerName(*owner);
            app.pid = owner->pid;
            app.footprint = sample.footprint;
            app.processCount = 1;
            app.startedFootprint = started;
            groups.push_back(Group{std::move(app), sample.footprint});
            continue;
        }
        auto& group = groups[slot->second];
        group.app.footprint = saturatingAdd(group.app.footprint, sample.footprint);
        group.app.processCount += 1;
        group.app.startedFootprint = saturatingAdd(group.app.startedFootprint, started);
        if (byBundle && sample.footprint > group.standInFootprint) {
            group.app.pid = sample.pid;
            group.standInFootprint = sample.footprint;
        }
    }

    std::vector<AppMemory> apps;
    apps.reserve(groups.size());
    for (auto& group : groups) {
        apps.push_back(std::move(group.app));
    }
    // A stable sort keeps first-seen order for groups equal in both footprint and name; names
    // compare case-sensitively.
    std::ranges::stable_sort(apps, [](const AppMemory& a, const AppMemory& b) {
        if (a.footprint != b.footprint) {
            return a.footprint > b.footprint;
        }
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return apps;
}

} // namespace tolvenmark
