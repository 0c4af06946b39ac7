#pragma once

#include "health/AppMemoryHistory.h"
#include "reminders/QuitTarget.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace tolvenmark {

struct ReminderRules;

// The app behind memory trouble, with the evidence the reminder texts quote.
struct AppCulprit {
    struct Growth {
        std::uint64_t bytes = 0;                            // newest footprint less the lowest earlier one
        double over = 0;                                    // seconds from that lowest sample to the newest
        std::optional<AppMemoryHistory::Quiet> grewThrough; // none when it grew while in use

        bool operator==(const Growth&) const = default;
    };

    // The classifier's verdict on one app.
    struct GrowthTrend {
        enum class Kind { notGrown, settled, growing };
        Kind kind = Kind::notGrown;
        std::optional<AppMemoryHistory::Quiet> through; // only for growing: the quiet state it grew through

        bool operator==(const GrowthTrend&) const = default;
        bool isGrowing() const { return kind == Kind::growing; }
    };

    QString name;
    std::int32_t pid = 0;
    std::uint64_t footprint = 0; // latest, bytes
    double share = 0;            // of the summed footprint of all apps at the latest reading
    std::optional<Growth> growth;
    bool isMostlyStartedProcesses = false; // processes it started hold more than half of it
    bool isBrowser = false;

    bool operator==(const AppCulprit&) const = default;

    QuitTarget target() const { return QuitTarget{name, pid}; }

    // Growing, settled (gave memory back or levelled off) or not grown enough, from the app's samples.
    static GrowthTrend classifyGrowth(const AppMemoryHistory::App& app, const ReminderRules& rules);

    // The app to suggest quitting: one that holds a large share and keeps growing, or with `includeLarge`
    // also one that holds a large part of physical memory. None when the app that grew most, or the app
    // picked, may not be quit: no other app is blamed in its place.
    static std::optional<AppCulprit> find(const AppMemoryHistory& history, const ReminderRules& rules,
                                          bool includeLarge);
};

} // namespace tolvenmark
