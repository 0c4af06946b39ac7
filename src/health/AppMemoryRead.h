#pragma once

#include "health/AppMemory.h"
#include "health/MemoryPressure.h"
#include "health/ProcessMemoryReader.h"
#include "health/WindowCounter.h"

#include <expected>
#include <vector>

namespace tolvenmark {

// Everything one per-app scan needs, so that it runs on any thread without touching the monitor.
struct AppMemoryRead {
    ProcessMemoryReader reader;
    WindowCounter windowCounter;
    MemoryPressure pressure = MemoryPressure::normal; // when the scan was started

    // Every app, largest first. Window counts only while pressure is raised, and only when the windows
    // could be listed: otherwise absent, never 0.
    std::expected<std::vector<AppMemory>, ProcessMemoryReader::ReadError> read() const;
};

} // namespace tolvenmark
