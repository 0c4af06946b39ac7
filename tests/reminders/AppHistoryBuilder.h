#pragma once

#include "health/AppMemoryHistory.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace tolvenmark::testing {

inline constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
inline constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

struct At {
    double date; // seconds
    std::uint64_t footprint;
    std::optional<AppMemoryHistory::Quiet> quiet = std::nullopt;
};

// Footprints in whole MiB at dates in seconds, for tables that read like the samples they describe.
inline At mib(double date, std::uint64_t footprint, std::optional<AppMemoryHistory::Quiet> quiet = std::nullopt) {
    return At{date, footprint * MiB, quiet};
}

inline AppMemoryHistory::App trackedApp(const QString& name, std::int32_t pid, const std::vector<At>& samples,
                                        bool quittable = true) {
    AppMemoryHistory::App app;
    app.name = name;
    app.pid = pid;
    app.isQuittable = quittable;
    for (const At& at : samples) {
        app.samples.push_back(AppMemoryHistory::Sample{Date{at.date}, at.footprint, at.quiet});
    }
    return app;
}

// A history whose latest scan found `apps` (largest first) out of `total` bytes for all apps.
inline AppMemoryHistory historyOf(std::vector<AppMemoryHistory::App> apps, std::uint64_t total) {
    AppMemoryHistory history;
    history.totalFootprint = total;
    for (const AppMemoryHistory::App& app : apps) {
        history.history[app.pid] = app;
    }
    history.apps = std::move(apps);
    return history;
}

} // namespace tolvenmark::testing
