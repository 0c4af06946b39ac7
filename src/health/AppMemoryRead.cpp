#include "health/AppMemoryRead.h"

namespace tolvenmark {

std::expected<std::vector<AppMemory>, ProcessMemoryReader::ReadError> AppMemoryRead::read() const {
    const auto samples = reader.read();
    if (!samples) {
        return std::unexpected(samples.error());
    }
    std::vector<AppMemory> apps = AppMemory::group(*samples, !ProcessMemoryReader::hasResponsibilityLookup);
    if (pressure == MemoryPressure::normal) {
        return apps;
    }
    if (const auto counts = windowCounter.count()) {
        for (AppMemory& app : apps) {
            const auto found = counts->find(app.pid);
            app.windowCount = found == counts->end() ? 0 : found->second;
        }
    }
    return apps;
}

} // namespace tolvenmark
