#pragma once

#include "health/AppMemory.h"
#include "support/Date.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tolvenmark {

// The per-app memory of the last day for the largest apps: a thinned series of footprints per app, with
// marks for samples taken while the app sat unused, so that an app that grows while nobody uses it can be
// told apart. A plain value; the health monitor owns it and changes it on the main thread only.
struct AppMemoryHistory {
    // Why an app was quiet when a sample was taken.
    enum class Quiet { windowsClosed, inBackground };

    struct Sample {
        Date date;
        std::uint64_t footprint = 0;
        std::optional<Quiet> quiet;

        bool operator==(const Sample&) const = default;
    };

    struct Growth {
        std::uint64_t bytes = 0;
        Date since;

        bool operator==(const Growth&) const = default;
    };

    struct App {
        QString name;
        pid_t pid = 0;
        bool isQuittable = false;
        bool isBrowser = false; // decided once, when the app is first followed
        std::uint64_t startedFootprint = 0;
        std::vector<Sample> samples; // oldest first
        std::optional<std::int64_t> windowCount;
        std::optional<Date> windowsClosedAt; // when the window count last fell; cleared when it rises

        // The last sample's footprint; 0 without samples.
        std::uint64_t latestFootprint() const;
        // From the first lowest sample before the last one up to the last; 0 bytes when the last is lower.
        // None with fewer than two samples.
        std::optional<Growth> growth() const;

        bool operator==(const App&) const = default;
    };

    using Test = std::function<bool(pid_t)>;

    double window = 86400; // seconds samples reach back
    std::int64_t tracked = 10;
    double settle = 600; // seconds an app must have been quiet before its samples are marked
    double detail = 7200;
    double bucket = 900;

    std::vector<App> apps;            // the followed apps of the latest scan, largest first
    std::uint64_t totalFootprint = 0; // all apps of the latest scan
    std::map<pid_t, App> history;     // every app followed within the window

    // Records one scan (largest first). An entry is reused only when its pid and name both match; a pid
    // taken over by another app starts afresh. `isBrowser` is asked only for a new entry, `canQuit` at every
    // scan. Quiet marks are made only when `tracksQuiet`.
    void record(const std::vector<AppMemory>& scan, Date now, bool tracksQuiet, const Test& canQuit,
                const Test& isBrowser);

    // The app without samples older than the window, the rest compacted; none when nothing is left.
    std::optional<App> prune(App app, Date now) const;

    // Thins the samples older than `detail` to the lowest and highest of each quarter-hour bucket (aligned
    // to the clock, not to the samples). The highest inherits the strongest quiet mark of those dropped.
    std::vector<Sample> compact(std::vector<Sample> samples, Date now) const;

    // Drops an app after it quit, with its last footprint out of the total.
    void forget(pid_t pid);

    bool operator==(const AppMemoryHistory&) const = default;
};

std::string_view name(AppMemoryHistory::Quiet quiet);

} // namespace tolvenmark
