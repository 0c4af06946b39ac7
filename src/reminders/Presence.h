#pragma once

#include "support/Date.h"

#include <optional>

namespace tolvenmark {

// Whether the user is at the machine, as the tonight watcher last saw it.
struct Presence {
    double awayAfter = 600;        // seconds without input after which the user counts as away
    std::optional<Date> awaySince; // none while the user is at the machine
    bool isLocked = false;         // the screen was locked at the last look

    bool operator==(const Presence&) const = default;

    // A locked screen is away at once; an earlier time away stays.
    void lock(Date at) {
        isLocked = true;
        if (!awaySince) {
            awaySince = at;
        }
    }
};

} // namespace tolvenmark
