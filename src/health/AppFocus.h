#pragma once

#include "support/Date.h"

#include <map>
#include <optional>
#include <sys/types.h>

namespace tolvenmark {

// Which app is in front and since when each other app has not been.
struct AppFocus {
    std::optional<pid_t> frontmost;
    Date watchingSince;                // when tracking began
    std::map<pid_t, Date> leftFrontAt; // the app in front has no entry

    // None for the app in front; an app never seen in front has been in the background since tracking began.
    std::optional<Date> inBackgroundSince(pid_t pid) const;
    // Another app came to the front at `at`; the same one again changes nothing.
    void frontmostChanged(pid_t pid, Date at);

    bool operator==(const AppFocus&) const = default;
};

} // namespace tolvenmark
