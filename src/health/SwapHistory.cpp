/*
 * Keeps swap-use samples within a time window and reports growth over a span, but only when use
 * never dropped in that time.
 */
#include "health/SwapHistory.h"

#include <algorithm>

namespace tolvenmark {

void SwapHistory::record(std::uint64_t used, Date at) {
    samples.push_back(Sample{at, used});
    // Samples older than `window` before the newest date are dropped, so the history holds at most
    // one window.
    std::erase_if(samples, [&](const Sample& sample) { return at.since(sample.date) > window; });
}

std::optional<std::uint64_t> SwapHistory::growth(double span) const {
    // Too short a history gives none, e.g. samples that cover 200 s asked for a span of 300 s.
    if (samples.empty() || samples.back().date.since(samples.front().date) < span) {
        return std::nullopt;
    }
    // Any drop between neighbours gives none: 1, 3, 2, 5 has no growth, while 1, 3, 5 grows by 4.
    const auto shrinks = std::adjacent_find(samples.begin(), samples.end(),
                                            [](const Sample& a, const Sample& b) { return b.used < a.used; });
    if (shrinks != samples.end()) {
        return std::nullopt;
    }
    // Never shrank, so the newest is at least the oldest.
    return samples.back().used - samples.front().used;
}

} // namespace tolvenmark
