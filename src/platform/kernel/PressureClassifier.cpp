#include "platform/kernel/PressureClassifier.h"

#include <algorithm>
#include <cstdint>
#include <functional>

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

bool memoryWarning(const MemInfo& memory, const PressureLimits& limits) {
    return belowShare(memory.memAvailable, memory.memTotal, limits.availablePercent);
}

bool memoryCritical(const MemInfo& memory, const PressureLimits& limits) {
    return belowShare(memory.memAvailable, memory.memTotal, limits.scarcePercent) &&
           swapExhausted(memory, limits.swapFreePercent);
}

// What is left of `level` under the stay limits, on the averages and the memory counters.
PressureLevel kept(const PressureSample& sample, PressureLevel level) {
    const auto& stall = sample.stall;
    const bool critical = (stall && stall->full && stall->full->avg10 >= pressureStayLimits.fullStall) ||
                          memoryCritical(sample.memory, pressureStayLimits);
    if (level == PressureLevel::critical && critical) {
        return PressureLevel::critical;
    }
    const bool warning = (stall && stall->some.avg10 >= pressureStayLimits.someStall) ||
                         memoryWarning(sample.memory, pressureStayLimits);
    if (level != PressureLevel::normal && warning) {
        return PressureLevel::warning;
    }
    return PressureLevel::normal;
}

// Percent of `seconds` that `micros` of stall time fill; the kernel may let a little stall slip into the next
// period, so the share is capped.
double shareOf(std::uint64_t micros, double seconds) {
    return std::min(100.0, static_cast<double>(micros) / (seconds * 1e4));
}

std::uint64_t grownBy(std::uint64_t now, std::uint64_t then) {
    return now > then ? now - then : 0;
}

// A period closes at the first reading that is at least the shortest period after it began. A reading
// within a period (an owner's poll) leaves it open: only a closed period shows that the stall eased.
void followStall(const PressureSample& sample, PressureCourse& course) {
    if (!sample.stall) {
        course.periodStart.reset();
        course.periods.clear();
        return;
    }
    const StallMark mark{sample.at, sample.stall->some.total,
                         sample.stall->full ? std::optional(sample.stall->full->total) : std::nullopt};
    if (!course.periodStart || mark.at < course.periodStart->at) {
        course.periodStart = mark;
        return;
    }
    const StallMark& start = *course.periodStart;
    const double length = mark.at - start.at;
    if (length < shortestPressurePeriod) {
        return;
    }
    StallPeriod period{shareOf(grownBy(mark.some, start.some), length), std::nullopt};
    if (mark.full && start.full) {
        period.full = shareOf(grownBy(*mark.full, *start.full), length);
    }
    course.periods.push_back(period);
    if (course.periods.size() > PressureCourse::periodsKept) {
        course.periods.erase(course.periods.begin());
    }
    course.periodStart = mark;
}

bool stallOver(const std::vector<StallPeriod>& periods, double share,
               const std::function<std::optional<double>(const StallPeriod&)>& of) {
    if (periods.size() < PressureCourse::periodsKept) {
        return false;
    }
    std::size_t full = 0;
    for (const StallPeriod& period : periods) {
        const std::optional<double> value = of(period);
        if (!value || *value < share / 2) {
            return false;
        }
        full += *value >= share ? 1 : 0;
    }
    return full >= 2;
}

PressureLevel stallEntry(const std::vector<StallPeriod>& periods) {
    if (stallOver(periods, pressureEnterLimits.fullStall, [](const StallPeriod& p) { return p.full; })) {
        return PressureLevel::critical;
    }
    if (stallOver(periods, pressureEnterLimits.someStall, [](const StallPeriod& p) { return std::optional(p.some); })) {
        return PressureLevel::warning;
    }
    return PressureLevel::normal;
}

void noteSince(std::optional<double>& since, bool over, double at) {
    if (!over) {
        since.reset();
    } else if (!since || at < *since) {
        since = at;
    }
}

bool heldForAPeriod(const std::optional<double>& since, double at) {
    return since && at - *since >= shortestPressurePeriod;
}

PressureLevel memoryEntry(const PressureCourse& course, double at) {
    if (heldForAPeriod(course.memoryCriticalSince, at)) {
        return PressureLevel::critical;
    }
    return heldForAPeriod(course.memoryWarningSince, at) ? PressureLevel::warning : PressureLevel::normal;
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
    PressureCourse next = previous;
    followStall(sample, next);
    noteSince(next.memoryCriticalSince, memoryCritical(sample.memory, pressureEnterLimits), sample.at);
    noteSince(next.memoryWarningSince, memoryWarning(sample.memory, pressureEnterLimits), sample.at);
    const PressureLevel entered = std::max(stallEntry(next.periods), memoryEntry(next, sample.at));
    next.level = std::max(kept(sample, previous.level), entered);
    return next;
}

} // namespace tolvenmark
