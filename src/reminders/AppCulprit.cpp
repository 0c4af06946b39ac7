#include "reminders/AppCulprit.h"

#include "reminders/ReminderRules.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace tolvenmark {

namespace {

using Sample = AppMemoryHistory::Sample;
using Quiet = AppMemoryHistory::Quiet;
using Trend = AppCulprit::GrowthTrend;

// Whether `to` lies at least `amount` above `from`, without ever wrapping.
bool risesBy(std::uint64_t from, std::uint64_t to, std::uint64_t amount) {
    return to >= from && to - from >= amount;
}

// The quiet state the app kept growing through: a run of quiet samples that climbed `threshold` above its
// own lowest point so far. Closed windows win over background time.
std::optional<Quiet> grewThrough(std::span<const Sample> samples, std::uint64_t threshold) {
    bool windowsClosed = false;
    bool inBackground = false;
    bool inStretch = false;
    std::uint64_t stretchLow = 0;
    for (const Sample& sample : samples) {
        if (!sample.quiet) {
            inStretch = false;
            continue;
        }
        stretchLow = inStretch ? std::min(stretchLow, sample.footprint) : sample.footprint;
        inStretch = true;
        if (risesBy(stretchLow, sample.footprint, threshold)) {
            (*sample.quiet == Quiet::windowsClosed ? windowsClosed : inBackground) = true;
        }
    }
    if (windowsClosed) {
        return Quiet::windowsClosed;
    }
    if (inBackground) {
        return Quiet::inBackground;
    }
    return std::nullopt;
}

// physicalMemory × quitShareOfMemory as whole bytes; none when the physical memory is unknown, so that an
// unreadable size never makes every app large.
std::optional<std::uint64_t> largeAppLimit(const ReminderRules& rules) {
    if (rules.physicalMemory == 0) {
        return std::nullopt;
    }
    const double limit = static_cast<double>(rules.physicalMemory) * rules.quitShareOfMemory;
    if (!(limit > 0)) {
        return 0;
    }
    if (limit >= 18446744073709551616.0) {
        return UINT64_MAX;
    }
    return static_cast<std::uint64_t>(limit);
}

double shareOf(std::uint64_t footprint, std::uint64_t total) {
    return static_cast<double>(footprint) / static_cast<double>(total);
}

} // namespace

Trend AppCulprit::classifyGrowth(const AppMemoryHistory::App& app, const ReminderRules& rules) {
    const std::vector<Sample>& samples = app.samples;
    if (samples.size() < 2) {
        return Trend{};
    }
    const Sample& newest = samples.back();
    // The first of the smallest among all samples but the newest.
    const auto lowestAt = std::min_element(samples.begin(), samples.end() - 1,
                                           [](const Sample& a, const Sample& b) { return a.footprint < b.footprint; });
    const std::uint64_t lowest = lowestAt->footprint;
    if (!risesBy(lowest, newest.footprint, rules.quitGrowth)) {
        return Trend{};
    }
    const std::span<const Sample> sinceLowest(lowestAt, samples.end());
    const std::uint64_t peak =
        std::ranges::max(sinceLowest, {}, [](const Sample& sample) { return sample.footprint; }).footprint;

    // Gave memory back: a cache that grows and shrinks is not a leak.
    const double givenBack = static_cast<double>(peak - newest.footprint);
    if (givenBack >= static_cast<double>(peak - lowest) * rules.cacheGiveBack) {
        return Trend{Trend::Kind::settled, std::nullopt};
    }

    // Levelled off: it had grown a levelOff ago and has hardly grown since.
    const std::uint64_t quarter = rules.quitGrowth / 4;
    const auto levelSample = std::find_if(sinceLowest.rbegin(), sinceLowest.rend(), [&](const Sample& sample) {
        return newest.date.since(sample.date) >= rules.levelOff;
    });
    if (levelSample != sinceLowest.rend() && risesBy(lowest, levelSample->footprint, rules.quitGrowth) &&
        !risesBy(levelSample->footprint, newest.footprint, quarter)) {
        return Trend{Trend::Kind::settled, std::nullopt};
    }
    return Trend{Trend::Kind::growing, grewThrough(sinceLowest, quarter)};
}

std::optional<AppCulprit> AppCulprit::find(const AppMemoryHistory& history, const ReminderRules& rules,
                                           bool includeLarge) {
    if (history.totalFootprint == 0) {
        return std::nullopt;
    }
    std::vector<Trend> trends;
    trends.reserve(history.apps.size());
    for (const AppMemoryHistory::App& app : history.apps) {
        trends.push_back(classifyGrowth(app, rules));
    }

    // The app that grew most decides alone: when it may not be quit, blaming another would mislead.
    const AppMemoryHistory::App* topGrower = nullptr;
    std::uint64_t topRise = 0;
    for (std::size_t i = 0; i < history.apps.size(); ++i) {
        if (!trends[i].isGrowing()) {
            continue;
        }
        const auto rise = history.apps[i].growth();
        if (!topGrower) {
            topGrower = &history.apps[i];
            topRise = rise ? rise->bytes : 0;
        } else if (rise && rise->bytes > topRise) {
            topGrower = &history.apps[i];
            topRise = rise->bytes;
        }
    }
    if (topGrower && !topGrower->isQuittable) {
        return std::nullopt;
    }

    const std::optional<std::uint64_t> limit = largeAppLimit(rules);
    for (std::size_t i = 0; i < history.apps.size(); ++i) {
        const AppMemoryHistory::App& app = history.apps[i];
        const std::uint64_t footprint = app.latestFootprint();
        const double share = shareOf(footprint, history.totalFootprint);
        const bool growsLarge = share >= rules.quitShare && trends[i].isGrowing();
        const bool isLarge = includeLarge && limit && footprint >= *limit;
        if (!growsLarge && !isLarge) {
            continue;
        }
        if (!app.isQuittable) {
            return std::nullopt;
        }
        AppCulprit culprit;
        culprit.name = app.name;
        culprit.pid = app.pid;
        culprit.footprint = footprint;
        culprit.share = share;
        // Compared as halves so that a huge started part cannot wrap.
        culprit.isMostlyStartedProcesses = footprint / 2 < app.startedFootprint;
        culprit.isBrowser = app.isBrowser;
        const auto rise = app.growth();
        if (rise && trends[i].isGrowing() && !app.samples.empty()) {
            culprit.growth = Growth{rise->bytes, app.samples.back().date.since(rise->since), trends[i].through};
        }
        return culprit;
    }
    return std::nullopt;
}

} // namespace tolvenmark
