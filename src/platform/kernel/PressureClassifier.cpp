#include "platform/kernel/PressureClassifier.h"

#include <cstdint>

namespace tolvenmark {

namespace {

// part < whole × percent / 100, exact and without overflow: with whole = 100q + r the right side is
// q·percent + r·percent/100, and an integer is below a real number exactly when it is below its ceiling.
bool belowShare(std::uint64_t part, std::uint64_t whole, unsigned percent) {
    const std::uint64_t q = whole / 100;
    const std::uint64_t r = whole % 100;
    const std::uint64_t ceiling = q * percent + (r * percent + 99) / 100;
    return part < ceiling;
}

bool swapExhausted(const MemInfo& memory, unsigned percent) {
    return memory.swapTotal == 0 || belowShare(memory.swapFree, memory.swapTotal, percent);
}

bool isWarning(const PressureSample& sample, const PressureLimits& limits) {
    if (sample.stall && sample.stall->some.avg10 >= limits.someStall) {
        return true;
    }
    return belowShare(sample.memory.memAvailable, sample.memory.memTotal, limits.availablePercent);
}

bool isCritical(const PressureSample& sample, const PressureLimits& limits) {
    if (sample.stall && sample.stall->full && sample.stall->full->avg10 >= limits.fullStall) {
        return true;
    }
    return belowShare(sample.memory.memAvailable, sample.memory.memTotal, limits.scarcePercent) &&
           swapExhausted(sample.memory, limits.swapFreePercent);
}

} // namespace

std::string_view name(PressureLevel level) {
    switch (level) {
    case PressureLevel::normal:
        return "normal";
    case PressureLevel::warning:
        return "warning";
    case PressureLevel::critical:
        return "critical";
    }
    return "unknown";
}

PressureLevel classifyPressure(const PressureSample& sample, PressureLevel previous) {
    if (isCritical(sample, pressureEnterLimits) ||
        (previous == PressureLevel::critical && isCritical(sample, pressureStayLimits))) {
        return PressureLevel::critical;
    }
    if (isWarning(sample, pressureEnterLimits) ||
        (previous != PressureLevel::normal && isWarning(sample, pressureStayLimits))) {
        return PressureLevel::warning;
    }
    return PressureLevel::normal;
}

} // namespace tolvenmark
