#pragma once

#include "health/AppMemory.h"
#include "health/MemoryPressure.h"
#include "health/ProcessMemoryReader.h"
#include "health/WindowCounter.h"

#include <chrono>
#include <expected>
#include <vector>

namespace tolvenmark {

// Everything one per-app scan needs, so that it runs on any thread without touching the monitor.
struct AppMemoryRead {
    // How long a scan, which runs on a thread of its own, waits for the window list.
    static constexpr std::chrono::milliseconds backgroundWindowTimeout{1000};

    ProcessMemoryReader reader;
    WindowCounter windowCounter;
    MemoryPressure pressure = MemoryPressure::normal; // when the scan was started
    std::chrono::milliseconds windowTimeout = backgroundWindowTimeout;

    // Every app, largest first. The windows are listed once: their classes name and group the apps, and
    // while pressure is raised their counts are each app's window count (its processes' windows). Counts
    // are absent at normal pressure and when the windows could not be listed, never 0.
    std::expected<std::vector<AppMemory>, ProcessMemoryReader::ReadError> read() const;
};

} // namespace tolvenmark
