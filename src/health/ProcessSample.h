#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace tolvenmark {

// One process in one scan.
struct ProcessSample {
    pid_t pid = 0;
    // The process responsible for this one; absent when it is its own owner.
    std::optional<pid_t> responsiblePID;
    std::optional<std::string> path; // the executable; absent when it cannot be read
    std::uint64_t footprint = 0;     // bytes: anonymous memory in RAM and in swap
    // The app it belongs to (a desktop-entry ID) and that app's name, when known.
    std::optional<std::string> appID;
    std::optional<std::string> appName;

    bool operator==(const ProcessSample&) const = default;
};

} // namespace tolvenmark
