#include "platform/kernel/PressureClassifier.h"

#include <algorithm>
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

// The highest level whose entry limits the sample is over. The levels nest: critical's limits lie beyond
// warning's.
PressureLevel overEntry(const PressureSample& sample) {
    if (isCritical(sample, pressureEnterLimits)) {
        return PressureLevel::critical;
    }
    return isWarning(sample, pressureEnterLimits) ? PressureLevel::warning : PressureLevel::normal;
}

// What is left of `level` under the stay limits.
PressureLevel kept(const PressureSample& sample, PressureLevel level) {
    if (level == PressureLevel::critical && isCritical(sample, pressureStayLimits)) {
        return PressureLevel::critical;
    }
    if (level != PressureLevel::normal && isWarning(sample, pressureStayLimits)) {
        return PressureLevel::warning;
    }
    return PressureLevel::normal;
}

bool sameAverages(const StallAverages& a, const StallAverages& b) {
    return a.avg10 == b.avg10 && a.avg60 == b.avg60 && a.avg300 == b.avg300;
}

// The totals grow at every read; the averages only when the kernel recomputes them.
bool sameUpdate(const PressureStall& a, const PressureStall& b) {
    if (!sameAverages(a.some, b.some) || a.full.has_value() != b.full.has_value()) {
        return false;
    }
    return !a.full || sameAverages(*a.full, *b.full);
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

PressureCourse classifyPressure(const PressureSample& sample, const PressureCourse& previous) {
    const bool newUpdate = !sample.stall || !previous.update || !sameUpdate(*sample.stall, *previous.update);
    PressureCourse next = previous;
    PressureLevel confirmed = PressureLevel::normal;
    if (newUpdate) {
        const PressureLevel over = overEntry(sample);
        confirmed = std::min(over, previous.over);
        next.over = over;
        next.update = sample.stall;
    }
    next.level = std::max(kept(sample, previous.level), confirmed);
    return next;
}

} // namespace tolvenmark
