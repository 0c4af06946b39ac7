#include "platform/kernel/PressureClassifier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>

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

// The weight the kernel's ten-second and one-minute averages give their previous value at each averaging of
// one period: EXP_10s and EXP_60s of kernel/sched/psi.c, e^(-2/10) and e^(-2/60) in its fixed point.
constexpr double tenSecondDecay = 1677.0 / 2048;
constexpr double minuteDecay = 1981.0 / 2048;

// What a gap's last two windows are worked out from: the totals' growth over it, in shares of a period and
// uncapped; how many of the kernel's windows lay before those two; and the share that trickles into each
// window at rest.
struct Gap {
    double grown;
    double olderWindows;
    double trickle;
};

// The last two of the kernel's windows before a gap's end, as shares of a period, from the growth and the
// averages the kernel wrote at its latest averaging. An average is (1 − w)·(last + w·before + w²·earlier + …),
// written cut to hundredths; the ten-second one gives that sum closely. With nothing before the two windows
// but the trickle, the growth gives `before`. Stall since the averaging (the reader woken late) or forgotten
// by the average would count into it five times over; the minute average, which weighs `before` a little
// more than the ten-second one, bounds it whatever came earlier or later, and the smaller of the two is
// taken. The window before them held less than the trigger reports (else it would have fired an averaging
// sooner); up to that much is put there, as far as it evens out the two.
std::pair<double, double> lastTwoWindows(const Gap& gap, const StallAverages& averages) {
    constexpr double w = tenSecondDecay;
    constexpr double m = minuteDecay;
    // The older windows' weight in an average: x² + x³ + … for each of them.
    const auto older = [&](double x) { return gap.trickle * x * x * (1 - std::pow(x, gap.olderWindows)) / (1 - x); };
    const double grown = gap.grown - gap.trickle * gap.olderWindows;
    const double tenSecond = (averages.avg10 + 0.005) / (1 - w) - older(w);
    const double tenSecondAtLeast = averages.avg10 / (1 - w) - older(w);
    const double minuteAtMost = (averages.avg60 + 0.01) / (1 - m) - older(m);
    const double fromGrowth = (grown - tenSecond) / (1 - w);
    const double fromAverages = (minuteAtMost - tenSecondAtLeast) / (m - w);
    const double alone = std::min(fromGrowth, fromAverages);
    const double earlier = std::clamp(((1 + w) * alone - tenSecond) / (1 + 2 * w), 0.0, accruingStall);
    const double before = std::clamp(alone - (1 + w) * earlier, 0.0, std::min(100.0, gap.grown));
    const double last = std::clamp(tenSecond - w * before - w * w * earlier, 0.0, std::min(100.0, gap.grown - before));
    return {before, last};
}

// A gap's end stands for the kernel's last two windows: a trigger may fire an averaging late, and the window
// before its own then holds the stall's start. A gap of half a minute or more that ends with no stall
// accruing tells the trickle at rest: what the windows before those two held, each, up to what the trigger
// reports. Over a shorter one the window just before the two, which may hold that much, would weigh too much.
void endGap(const StallMark& start, const StallMark& mark, const PressureStall& stall, PressureCourse& course) {
    const double windows = (mark.at - start.at) / pressurePeriod;
    const double olderWindows = std::max(0.0, windows - 2);
    const auto grown = [](std::uint64_t now, std::uint64_t then) {
        return static_cast<double>(grownBy(now, then)) / (pressurePeriod * 1e4);
    };
    const Gap some{grown(mark.some, start.some), olderWindows, course.restTrickle.some};
    const auto [someBefore, someLast] = lastTwoWindows(some, stall.some);
    StallPeriod before{someBefore, std::nullopt};
    StallPeriod last{someLast, std::nullopt};
    std::optional<Gap> full;
    if (mark.full && start.full && stall.full) {
        full = Gap{grown(*mark.full, *start.full), olderWindows, course.restTrickle.full.value_or(0)};
        std::tie(before.full, last.full) = lastTwoWindows(*full, *stall.full);
    }
    course.periods = {before, last};
    if (last.some < accruingStall && olderWindows >= 15) {
        const auto trickle = [&](const Gap& gap, double inTwo) {
            return std::clamp((gap.grown - inTwo) / olderWindows, 0.0, accruingStall);
        };
        course.restTrickle = {trickle(some, before.some + last.some), std::nullopt};
        if (full) {
            course.restTrickle.full = trickle(*full, *before.full + *last.full);
        }
    }
}

// A period closes at the first reading that is at least the shortest period after it began. A reading
// within a period (an owner's poll) can start the following but never ends it: only a closed period shows
// that the stall eased.
void followStall(const PressureSample& sample, PressureCourse& course) {
    if (!sample.stall) {
        course.periodStart.reset();
        course.periods.clear();
        course.accruing = false;
        course.restTrickle = {};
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
        course.accruing = course.accruing || shareOf(grownBy(mark.some, start.some), pressurePeriod) >= accruingStall;
        return;
    }
    if (length > longestPressurePeriod) {
        endGap(start, mark, *sample.stall, course);
    } else {
        StallPeriod period{shareOf(grownBy(mark.some, start.some), length), std::nullopt};
        if (mark.full && start.full) {
            period.full = shareOf(grownBy(*mark.full, *start.full), length);
        }
        course.periods.push_back(period);
        if (course.periods.size() > PressureCourse::periodsKept) {
            course.periods.erase(course.periods.begin());
        }
    }
    course.accruing = course.periods.back().some >= accruingStall;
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

bool PressureCourse::looksAgain() const {
    const bool memoryRising = (memoryCriticalSince && level < PressureLevel::critical) ||
                              (memoryWarningSince && level < PressureLevel::warning);
    return accruing || memoryRising;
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
