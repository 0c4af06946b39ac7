#include "health/PressureOnKernelFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace tolvenmark {
namespace {

using P = MemoryPressure;
using testing::FakePressureKernel;

// Seconds at rest, nothing stalling, before a row's stall begins.
constexpr double rest = 300;

struct Stall {
    double from; // seconds after the row's stall begins
    double seconds;
    double some; // share of wall time, 0...1
    double full;
};

struct TimelineCase {
    const char* name;
    std::vector<Stall> stalls;
    FakePressureKernel::Memory memory;
    MemoryPressure highest;
    double within;       // seconds from the first stall (or the first reading, without any) to the highest level
    MemoryPressure last; // 80 s after the first stall
};

// How the monitor wakes: the kernel's trigger, at the averaging whose window held the stall's start or (as
// 6.18 fired for most stalls) one averaging later, or, where the kernel refuses an unprivileged trigger
// (before Linux 6.5), its own timer; and whether each reading takes 0.3 s, as on a loaded machine.
enum class By { trigger, lateTrigger, timer };

struct Wake {
    By by;
    bool loaded;
};

void PrintTo(const TimelineCase& c, std::ostream* out) {
    *out << c.name;
}

// The composed monitor and reader on the kernel's files, from rest. Every stall of the row begins at a phase
// of 0.1 s at a time across a whole period of the kernel's averaging (and of the readings that follow it), so
// that it falls everywhere against the periods' edges and the trigger's moments.
class PressureTimeline : public ::testing::TestWithParam<std::tuple<TimelineCase, Wake>> {};

TEST_P(PressureTimeline, FromRestThroughTheMonitorWhereverTheStallFalls) {
    const auto& [c, wake] = GetParam();
    const int phases = c.stalls.empty() ? 1 : 20;
    for (int phase = 0; phase < phases; ++phase) {
        const double begins = rest + 0.1 * phase;
        PressureOnKernelFiles files;
        files.triggers.refuse = wake.by == By::timer;
        files.kernel.lateOnsets = wake.by == By::lateTrigger;
        files.readDuration = wake.loaded ? 0.3 : 0;
        files.kernel.setMemory(c.memory);
        for (const Stall& s : c.stalls) {
            files.kernel.stall(begins + s.from, begins + s.from + s.seconds, s.some, s.full);
        }
        const auto monitor = files.make();
        monitor->start();
        files.runUntil(begins + 80);

        MemoryPressure highest = P::normal;
        double reachedAt = 0;
        for (const auto& [at, level] : files.changes) {
            if (level > highest) {
                highest = level;
                reachedAt = at;
            }
        }
        const double reference = c.stalls.empty() ? 0 : begins;
        EXPECT_EQ(highest, c.highest) << "stall from " << begins << " s, got " << name(highest);
        if (highest != P::normal) {
            EXPECT_LE(reachedAt - reference, c.within) << "stall from " << begins << " s";
        }
        EXPECT_EQ(monitor->pressure(), c.last) << "stall from " << begins << " s, got " << name(monitor->pressure());
    }
}

std::vector<Stall> everyPeriod(double seconds, int count) {
    std::vector<Stall> stalls;
    for (int i = 0; i < count; ++i) {
        stalls.push_back({2.0 * i, seconds, 1, 1});
    }
    return stalls;
}

const auto wakes = ::testing::Values(Wake{By::trigger, false}, Wake{By::lateTrigger, false}, Wake{By::timer, false},
                                     Wake{By::trigger, true}, Wake{By::lateTrigger, true}, Wake{By::timer, true});

std::string caseName(const ::testing::TestParamInfo<std::tuple<TimelineCase, Wake>>& info) {
    const auto& [c, wake] = info.param;
    const char* by = wake.by == By::trigger ? "_Trigger" : wake.by == By::lateTrigger ? "_LateTrigger" : "_Timer";
    return std::string(c.name) + by + (wake.loaded ? "Loaded" : "");
}

// A stall of 1.5 s or less never changes the level; stall over a level's share for 6 s always enters it, seen
// by the reading after its end at the latest; the averages let it go once they ease.
INSTANTIATE_TEST_SUITE_P(
    Stall, PressureTimeline,
    ::testing::Combine(
        ::testing::Values(
            TimelineCase{"OneWholeMachineStallOf07s", {{0, 0.7, 1, 1}}, {}, P::normal, 0, P::normal},
            TimelineCase{"OneWholeMachineStallOf1s", {{0, 1.0, 1, 1}}, {}, P::normal, 0, P::normal},
            TimelineCase{"OneWholeMachineStallOf15s", {{0, 1.5, 1, 1}}, {}, P::normal, 0, P::normal},
            TimelineCase{"OneTaskStalledFor15s", {{0, 1.5, 1, 0}}, {}, P::normal, 0, P::normal},
            TimelineCase{"SomeStallJustOverTheShareFor6s", {{0, 6, 0.06, 0}}, {}, P::warning, 8, P::normal},
            TimelineCase{"SomeStallOf30PercentFor6s", {{0, 6, 0.3, 0}}, {}, P::warning, 8, P::normal},
            TimelineCase{"FullStallJustOverTheShareFor6s", {{0, 6, 0.11, 0.105}}, {}, P::critical, 8, P::normal},
            TimelineCase{"WholeMachineFor6s", {{0, 6, 1, 1}}, {}, P::critical, 8, P::normal},
            TimelineCase{"SomeStallBelowTheShare", {{0, 60, 0.049, 0}}, {}, P::normal, 0, P::normal},
            TimelineCase{"ShortStallsInEveryPeriod", everyPeriod(0.15, 10), {}, P::warning, 8, P::normal},
            TimelineCase{"WarningHeldByTheAverageAboveItsStayLimit",
                         {{0, 30, 0.06, 0}, {30, 100, 0.03, 0}},
                         {},
                         P::warning,
                         8,
                         P::warning}),
        wakes),
    caseName);

// Memory that stays low enters its level a period after the first reading, however flat the stall figures
// are (the reading's own time included).
INSTANTIATE_TEST_SUITE_P(
    Memory, PressureTimeline,
    ::testing::Combine(
        ::testing::Values(TimelineCase{"OnePercentAvailableWithoutSwap", {}, {1000}, P::critical, 3, P::critical},
                          TimelineCase{"FourPercentAvailable", {}, {4000}, P::warning, 3, P::warning},
                          TimelineCase{"OnePercentWithSwapLeft", {}, {1000, 100000, 50000}, P::warning, 3, P::warning},
                          TimelineCase{"PlentyAvailable", {}, {5000}, P::normal, 0, P::normal}),
        wakes),
    caseName);

} // namespace
} // namespace tolvenmark
