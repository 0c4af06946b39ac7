#pragma once

#include "support/Date.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvenmark {

// The swap used at recent readings, so that swap that keeps growing can be told from swap that stays high.
// A plain value; the health monitor owns it, sets its window and records every reading.
struct SwapHistory {
    struct Sample {
        Date date;
        std::uint64_t used = 0;

        bool operator==(const Sample&) const = default;
    };

    // How far back samples reach, in seconds; a change takes effect at the next record.
    double window = 3600;
    std::vector<Sample> samples; // oldest first, in the order recorded

    // Appends a reading, then drops the samples older than the window as seen from `at`. A sample exactly
    // `window` seconds old stays, and so does one dated after `at`.
    void record(std::uint64_t used, Date at);

    // Bytes swap grew by over at least `span` seconds: none when the samples cover less than the span or
    // swap shrank anywhere in them. Flat swap grows by 0.
    std::optional<std::uint64_t> growth(double span) const;

    bool operator==(const SwapHistory&) const = default;
};

} // namespace tolvenmark
