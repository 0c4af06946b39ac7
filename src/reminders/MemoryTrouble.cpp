#include "reminders/MemoryTrouble.h"

namespace tolvenmark {

namespace {

// In the order of the variant's alternatives.
constexpr std::string_view troubleNames[] = {"growingSwap", "heavySwap", "criticalPressure", "highPressure"};

} // namespace

std::string_view MemoryTrouble::name() const {
    return troubleNames[value.index()];
}

std::string MemoryTrouble::text() const {
    if (const auto* growing = as<GrowingSwap>()) {
        return "growingSwap(growth: " + std::to_string(growing->growth) + ")";
    }
    if (const auto* heavy = as<HeavySwap>()) {
        return "heavySwap(used: " + std::to_string(heavy->used) + ")";
    }
    return std::string(name());
}

} // namespace tolvenmark
