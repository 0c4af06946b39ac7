#include "health/AppMemoryRead.h"

#include <unordered_map>

namespace tolvenmark {

namespace {

// Each app's windows: those of every process grouped into it, by the grouping's rule for the owner.
WindowCounter::Counts countsByApp(const std::vector<ProcessSample>& samples, const WindowCounter::Counts& byProcess) {
    std::unordered_map<pid_t, const ProcessSample*> byPID;
    for (const ProcessSample& sample : samples) {
        byPID.emplace(sample.pid, &sample); // the first of a pid wins
    }
    WindowCounter::Counts byApp;
    for (const auto& [pid, windows] : byProcess) {
        const auto sample = byPID.find(pid);
        if (sample == byPID.end()) {
            continue; // not one of the apps' processes
        }
        const auto& owner = sample->second->responsiblePID;
        byApp[owner && byPID.contains(*owner) ? *owner : pid] += windows;
    }
    return byApp;
}

} // namespace

std::expected<std::vector<AppMemory>, ProcessMemoryReader::ReadError> AppMemoryRead::read() const {
    const WindowCounter::Windows windows = windowCounter.count(windowTimeout);
    const auto samples = reader.read(windows.classes);
    if (!samples) {
        return std::unexpected(samples.error());
    }
    std::vector<AppMemory> apps = AppMemory::group(*samples, !ProcessMemoryReader::hasResponsibilityLookup);
    if (pressure == MemoryPressure::normal || !windows.counts) {
        return apps;
    }
    const WindowCounter::Counts counts = countsByApp(*samples, *windows.counts);
    for (AppMemory& app : apps) {
        const auto found = counts.find(app.pid);
        app.windowCount = found == counts.end() ? 0 : found->second;
    }
    return apps;
}

} // namespace tolvenmark
