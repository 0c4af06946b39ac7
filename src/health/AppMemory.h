#pragma once

#include "health/ProcessSample.h"
#include "platform/proc/AppPathPolicy.h"
#include "platform/proc/RunningApps.h"
#include "support/Date.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvenmark {

// One app's memory in one scan.
struct AppMemory {
    QString name;
    pid_t pid = 0;               // the process that stands for the app
    std::uint64_t footprint = 0; // bytes, all its processes
    std::int64_t processCount = 0;
    std::uint64_t startedFootprint = 0; // the part in processes it started outside its own folder and the system's
    std::optional<std::int64_t> windowCount;
    std::optional<Date> inBackgroundSince;

    bool operator==(const AppMemory&) const = default;

    // One AppMemory per owning app, largest first (equal footprints by name). By responsibility, a
    // process's owner is its responsible process when that is in the scan; by bundle, processes in one
    // install folder form one app, stood for by the largest.
    static std::vector<AppMemory> group(const std::vector<ProcessSample>& samples, bool byBundle,
                                        const AppPathPolicy& policy = AppPathPolicy::linuxDefault());
};

// An app's name from its executable: the application bundle's name without ".app" when the path lies in
// one (/usr/lib/GNUstep/Applications/Ink.app/Ink gives Ink), else the file name.
QString appNameForPath(std::string_view path);

// Whether a running process is the app known by `name` (as a quit target or the app-memory history names it):
// its desktop entry's localised Name, else the bundle name of its executable (appNameForPath).
bool appGoesBy(const RunningApp& app, const QString& name);

} // namespace tolvenmark
