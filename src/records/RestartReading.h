#pragma once

#include "health/MemoryPressure.h"
#include "support/Date.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvenmark {

// One reading kept in the restart history.
struct RestartReading {
    Date at;
    double uptime = 0; // seconds from the boot to `at`, sleep included
    MemoryPressure pressure = MemoryPressure::normal;
    std::uint64_t swapUsed = 0;
    std::optional<std::int64_t> freeDisk; // bytes, as the recorder knew it; none when it had no value

    bool operator==(const RestartReading&) const = default;

    std::string text() const; // for the log
};

} // namespace tolvenmark
