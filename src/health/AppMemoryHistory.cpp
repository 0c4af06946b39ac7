/*
 * Keeps a rolling per-app footprint series for the largest apps of each scan. `record` sums the
 * scan's total and merges the first `tracked` apps into the pid-keyed `history`, which persists
 * across calls. It appends one sample per app, marked quiet when the app has sat unused for
 * `settle` seconds. It then prunes every entry through `prune`, which drops samples older than
 * `window` and has `compact` thin those older than `detail` to each bucket's low and high. `apps`
 * is rebuilt from `history` in scan order, and `forget` removes a quit app from both and from the
 * total.
 */
#include "health/AppMemoryHistory.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace tolvenmark {

namespace {

using Sample = AppMemoryHistory::Sample;
using Quiet = AppMemoryHistory::Quiet;

// Clamps at the 64-bit maximum so the summed total never wraps.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Windows closed is tested first, so it wins when both marks would apply.
std::optional<Quiet> quietMark(const AppMemoryHistory::App& entry, const AppMemory& app, Date now, double settle) {
    if (entry.windowsClosedAt && now.since(*entry.windowsClosedAt) >= settle) {
        return Quiet::windowsClosed;
    }
    if (app.inBackgroundSince && now.since(*app.inBackgroundSince) >= settle) {
        return Quiet::inBackground;
    }
    return std::nullopt;
}

// A scan with no count leaves the entry untouched, keeping the older count to compare with later.
// A fall (3 to 2) stamps the time, a rise clears it, an equal count keeps it.
void trackWindows(AppMemoryHistory::App& entry, std::optional<std::int64_t> count, Date now) {
    if (!count) {
        return;
    }
    if (entry.windowCount && *count < *entry.windowCount) {
        entry.windowsClosedAt = now;
    } else if (entry.windowCount && *count > *entry.windowCount) {
        entry.windowsClosedAt.reset();
    }
    entry.windowCount = count;
}

// A run of three or more samples of one bucket becomes its low and its high sample, in time order.
void appendReduced(std::vector<Sample>::const_iterator first, std::vector<Sample>::const_iterator last,
                   std::vector<Sample>& out) {
    // Both pick the first of equal footprints.
    const auto byFootprint = [](const Sample& a, const Sample& b) { return a.footprint < b.footprint; };
    // When min and max are the same element, all footprints are equal; the last one is taken as
    // high so two samples still remain.
    const auto low = std::min_element(first, last, byFootprint);
    auto high = std::max_element(first, last, byFootprint);
    if (high == low) {
        high = std::prev(last); // all equal
    }
    Sample kept = *high;
    // A sample that already has a mark keeps it. Otherwise it takes the strongest mark among the
    // dropped samples, not the low's. Windows closed outranks in background.
    if (!kept.quiet) {
        bool closed = false;
        bool background = false;
        for (auto it = first; it != last; ++it) {
            if (it == low || it == high) {
                continue;
            }
            closed = closed || it->quiet == Quiet::windowsClosed;
            background = background || it->quiet == Quiet::inBackground;
        }
        if (closed) {
            kept.quiet = Quiet::windowsClosed;
        } else if (background) {
            kept.quiet = Quiet::inBackground;
        }
    }
    // Comparing iterators restores time order, since the run is oldest first.
    if (low < high) {
        out.push_back(*low);
        out.push_back(kept);
    } else {
        out.push_back(kept);
        out.push_back(*low);
    }
}

} // namespace

// The return after the switch covers values outside the enumerators.
std::string_view name(AppMemoryHistory::Quiet quiet) {
    switch (quiet) {
    case Quiet::windowsClosed:
        return "windowsClosed";
    case Quiet::inBackground:
        return "inBackground";
    }
    return "inBackground";
}

std::uint64_t AppMemoryHistory::App::latestFootprint() const {
    return samples.empty() ? 0 : samples.back().footprint;
}

// The low is sought before the last sample only: [5,3,8,4] gives 1 byte since the sample of 3;
// [5,3] gives 0.
std::optional<AppMemoryHistory::Growth> AppMemoryHistory::App::growth() const {
    if (samples.size() < 2) {
        return std::nullopt;
    }
    const auto low = std::min_element(samples.begin(), std::prev(samples.end()),
                                      [](const Sample& a, const Sample& b) { return a.footprint < b.footprint; });
    const std::uint64_t last = samples.back().footprint;
    return Growth{last > low->footprint ? last - low->footprint : 0, low->date};
}

void AppMemoryHistory::record(const std::vector<AppMemory>& scan, Date now, bool tracksQuiet, const Test& canQuit,
                              const Test& isBrowser) {
    totalFootprint = 0;
    for (const AppMemory& app : scan) {
        totalFootprint = saturatingAdd(totalFootprint, app.footprint);
    }

    // Clamps `tracked` to 0..scan size; since the scan is largest first, these are its top apps,
    // and a negative `tracked` follows none.
    const auto followed = static_cast<std::size_t>(std::clamp<std::int64_t>(tracked, 0, std::ssize(scan)));
    std::vector<pid_t> order;
    order.reserve(followed);
    for (std::size_t i = 0; i < followed; ++i) {
        const AppMemory& app = scan[i];
        App entry;
        const auto existing = history.find(app.pid);
        // The old entry is moved out only on a pid and name match; `insert_or_assign` below
        // overwrites the moved-from slot either way.
        if (existing != history.end() && existing->second.name == app.name) {
            entry = std::move(existing->second);
        } else {
            entry.name = app.name;
            entry.pid = app.pid;
            entry.isBrowser = isBrowser && isBrowser(app.pid);
        }
        entry.isQuittable = canQuit && canQuit(app.pid);
        entry.startedFootprint = app.startedFootprint;
        trackWindows(entry, app.windowCount, now);
        // The mark is computed after `trackWindows`, so a fall seen at this very scan has not yet
        // settled.
        const auto quiet = tracksQuiet ? quietMark(entry, app, now, settle) : std::nullopt;
        entry.samples.push_back(Sample{now, app.footprint, quiet});
        history.insert_or_assign(app.pid, std::move(entry));
        order.push_back(app.pid);
    }

    // Every entry is pruned, including apps missing from this scan, so those age out once their
    // last sample passes the window.
    for (auto it = history.begin(); it != history.end();) {
        if (auto pruned = prune(std::move(it->second), now)) {
            it->second = std::move(*pruned);
            ++it;
        } else {
            it = history.erase(it);
        }
    }

    apps.clear();
    for (const pid_t pid : order) {
        if (const auto it = history.find(pid); it != history.end()) {
            apps.push_back(it->second);
        }
    }
}

std::optional<AppMemoryHistory::App> AppMemoryHistory::prune(App app, Date now) const {
    // A sample exactly `window` seconds old is kept; only strictly older ones go.
    std::erase_if(app.samples, [&](const Sample& sample) { return now.since(sample.date) > window; });
    if (app.samples.empty()) {
        return std::nullopt;
    }
    app.samples = compact(std::move(app.samples), now);
    return app;
}

std::vector<AppMemoryHistory::Sample> AppMemoryHistory::compact(std::vector<Sample> samples, Date now) const {
    // This relies on samples being oldest first: `oldEnd` is the first sample within `detail`, and
    // everything before it is thinned.
    const auto oldEnd = std::find_if(samples.begin(), samples.end(),
                                     [&](const Sample& sample) { return !(now.since(sample.date) > detail); });
    if (std::distance(samples.begin(), oldEnd) <= 2) {
        return samples;
    }
    // Buckets are aligned to the clock: with 900 s, seconds 1800 to 2699 fall in bucket 2,
    // whatever the sample spacing.
    const auto bucketOf = [this](const Sample& sample) { return std::floor(sample.date.seconds / bucket); };

    std::vector<Sample> out;
    out.reserve(samples.size());
    for (auto run = samples.cbegin(); run != oldEnd;) {
        const double number = bucketOf(*run);
        // A run is consecutive samples sharing one bucket number.
        const auto runEnd = std::find_if(run, std::vector<Sample>::const_iterator(oldEnd),
                                         [&](const Sample& sample) { return bucketOf(sample) != number; });
        // Runs of one or two samples already fit the low/high budget and are copied unchanged.
        if (std::distance(run, runEnd) < 3) {
            out.insert(out.end(), run, runEnd);
        } else {
            appendReduced(run, runEnd, out);
        }
        run = runEnd;
    }
    // Samples within `detail` are kept at full resolution.
    out.insert(out.end(), oldEnd, samples.end());
    return out;
}

void AppMemoryHistory::forget(pid_t pid) {
    const auto it = history.find(pid);
    if (it == history.end()) {
        return;
    }
    const std::uint64_t latest = it->second.latestFootprint();
    history.erase(it);
    std::erase_if(apps, [&](const App& app) { return app.pid == pid; });
    // The total is cut by the app's last footprint and floored at 0 so it cannot wrap.
    totalFootprint = latest > totalFootprint ? 0 : totalFootprint - latest;
}

} // namespace tolvenmark
