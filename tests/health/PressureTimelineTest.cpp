#include "health/PressureOnKernelFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace tolvenmark {
namespace {

using P = MemoryPressure;
using testing::FakePressureKernel;

// Seconds at rest before a row's stall begins: long enough for a burst a minute before it to have come and
// gone.
constexpr double rest = 100;
// A stall that never ends within a row.
constexpr double forever = 1e6;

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

// How the period timer's readings go: on time; loaded, each reading taking 0.3 s after it read the kernel's
// files; with an owner's poll 1.90-1.99 s into the period that begins first after the stall does (the readings
// 60 ms off the stall's phases, so that a stall of 2 s reaches 60 ms into the period before); with a reading
// held 0.1-0.3 s between its clock and its stall totals as a stall begins; or with the timer 5-40 ms late at
// every reading.
enum class Readings { onTime, loaded, pollLateInAPeriod, heldAsAStallBegins, lateTimer };

// What else the kernel counted, apart from the row's stall; `from` is relative to the row's stall, and the
// phase of 0.1 s at a time moves a burst a minute before it from 40 s to 60 s before.
struct Background {
    const char* name;
    std::vector<Stall> stalls;
    bool movesWithPhase = false;
};

void PrintTo(const TimelineCase& c, std::ostream* out) {
    *out << c.name;
}

// The composed monitor and reader on the kernel's files, from rest. Every stall of the row begins at a phase
// of 0.1 s at a time across a whole period of the kernel's averaging (and of the readings), so that it falls
// everywhere against the periods' edges. Only what the level did from the row's stall on counts: a burst in
// the background enters a level of its own and leaves it before.
class PressureTimeline : public ::testing::TestWithParam<std::tuple<TimelineCase, Background, Readings>> {};

TEST_P(PressureTimeline, FromRestThroughTheMonitorWhereverTheStallFalls) {
    const auto& [c, background, readings] = GetParam();
    const int phases = c.stalls.empty() ? 1 : 20;
    for (int phase = 0; phase < phases; ++phase) {
        const double begins = rest + 0.1 * phase;
        PressureOnKernelFiles files;
        files.readDuration = readings == Readings::loaded ? 0.3 : 0;
        files.holdAsStallBegins = readings == Readings::heldAsAStallBegins ? 0.1 + 0.1 * (phase % 3) : 0;
        if (readings == Readings::lateTimer) {
            files.timerLate = {0.005, 0.04, 0.02, 0.03};
        }
        if (readings == Readings::pollLateInAPeriod) {
            files.runUntil(0.06);
        }
        files.kernel.setMemory(c.memory);
        for (const Stall& s : background.stalls) {
            const double from = begins + s.from - (background.movesWithPhase ? phase : 0);
            files.kernel.stall(from, from + s.seconds, s.some, s.full);
        }
        for (const Stall& s : c.stalls) {
            files.kernel.stall(begins + s.from, begins + s.from + s.seconds, s.some, s.full);
        }
        const double reference = c.stalls.empty() ? 0 : begins;
        const auto monitor = files.make();
        monitor->start();
        if (readings == Readings::pollLateInAPeriod) {
            files.runUntil(begins);
            files.runUntil(files.nextTimerAt() + 1.9 + 0.01 * (phase % 10));
            PressureOnKernelFiles::poll(*monitor);
        }
        files.runUntil(begins + 80);

        MemoryPressure before = P::normal;
        MemoryPressure highest = P::normal;
        double reachedAt = 0;
        for (const auto& [at, level] : files.changes) {
            if (at < reference) {
                before = level;
            } else if (level > highest) {
                highest = level;
                reachedAt = at;
            }
        }
        EXPECT_EQ(before, P::normal) << "before the stall from " << begins << " s";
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

const auto readingWays = ::testing::Values(Readings::onTime, Readings::loaded, Readings::pollLateInAPeriod,
                                           Readings::heldAsAStallBegins, Readings::lateTimer);

const auto quiet = ::testing::Values(Background{"", {}});

// The last: a trickle of 1 % and a blip of 24 ms 0.9 s before the stall, 2.2 % of a period together, just under
// half the warning share; a stall that spills 60 ms into that period tops it over the share.
const auto backgrounds =
    ::testing::Values(Background{"", {}}, Background{"AfterABlip", {{-20, 0.03, 1, 1}}},
                      Background{"AfterAShortStall", {{-5, 0.2, 1, 1}}},
                      Background{"AfterABurstAMinuteBefore", {{-40, 6, 0.6, 0.55}}, true},
                      Background{"OnATrickle", {{-rest, forever, 0.005, 0}}},
                      Background{"OnATrickleOfOnePercent", {{-rest, forever, 0.01, 0}}},
                      Background{"OnATrickleAfterABlipJustBefore", {{-rest, forever, 0.01, 0}, {-0.9, 0.024, 1, 1}}});

std::string caseName(const ::testing::TestParamInfo<std::tuple<TimelineCase, Background, Readings>>& info) {
    const auto& [c, background, readings] = info.param;
    const char* how = readings == Readings::onTime               ? "_Timer"
                      : readings == Readings::loaded             ? "_TimerLoaded"
                      : readings == Readings::pollLateInAPeriod  ? "_PollLateInAPeriod"
                      : readings == Readings::heldAsAStallBegins ? "_ReadingHeldAsAStallBegins"
                                                                 : "_LateTimer";
    return std::string(c.name) + background.name + how;
}

// One stall of two seconds or less never changes the level, whatever its share, whatever came before it
// and however the readings go.
INSTANTIATE_TEST_SUITE_P(
    ShortStall, PressureTimeline,
    ::testing::Combine(
        ::testing::Values(TimelineCase{"OneWholeMachineStallOf07s", {{0, 0.7, 1, 1}}, {}, P::normal, 0, P::normal},
                          TimelineCase{"OneWholeMachineStallOf15s", {{0, 1.5, 1, 1}}, {}, P::normal, 0, P::normal},
                          TimelineCase{"OneWholeMachineStallOf2s", {{0, 2, 1, 1}}, {}, P::normal, 0, P::normal},
                          TimelineCase{"OneTaskStalledFor2s", {{0, 2, 1, 0}}, {}, P::normal, 0, P::normal},
                          // As a real burst of 1.86 s stalled: 1,007 ms of it "full".
                          TimelineCase{
                              "OneBurstOf186sAtAHalfFull", {{0, 1.86, 0.56, 0.54}}, {}, P::normal, 0, P::normal}),
        backgrounds, readingWays),
    caseName);

// Stall over a level's share for 6 s always enters it, seen by the reading after its end at the latest, and so
// does stall just over it for longer; the averages let it go once they ease.
INSTANTIATE_TEST_SUITE_P(
    SustainedStall, PressureTimeline,
    ::testing::Combine(
        ::testing::Values(
            TimelineCase{"SomeStallJustOverTheShareFor6s", {{0, 6, 0.06, 0}}, {}, P::warning, 8, P::normal},
            TimelineCase{"SomeStallOf30PercentFor6s", {{0, 6, 0.3, 0}}, {}, P::warning, 8, P::normal},
            TimelineCase{"FullStallOf55PercentFor6s", {{0, 6, 0.6, 0.55}}, {}, P::critical, 8, P::normal},
            TimelineCase{"FullStallJustOverTheShareFor6s", {{0, 6, 0.11, 0.105}}, {}, P::critical, 8, P::normal},
            TimelineCase{"WholeMachineFor6s", {{0, 6, 1, 1}}, {}, P::critical, 8, P::normal},
            TimelineCase{"SomeStallOf55PercentFor10s", {{0, 10, 0.055, 0}}, {}, P::warning, 8, P::normal},
            TimelineCase{"SomeStallOf55PercentFor20s", {{0, 20, 0.055, 0}}, {}, P::warning, 8, P::normal}),
        backgrounds, readingWays),
    caseName);

// Stall that never reaches the share, stalls in every period, and a level the averages hold.
INSTANTIATE_TEST_SUITE_P(
    Stall, PressureTimeline,
    ::testing::Combine(
        ::testing::Values(TimelineCase{"SomeStallBelowTheShare", {{0, 60, 0.049, 0}}, {}, P::normal, 0, P::normal},
                          TimelineCase{"ShortStallsInEveryPeriod", everyPeriod(0.15, 10), {}, P::warning, 8, P::normal},
                          TimelineCase{"WarningHeldByTheAverageAboveItsStayLimit",
                                       {{0, 30, 0.06, 0}, {30, 100, 0.03, 0}},
                                       {},
                                       P::warning,
                                       8,
                                       P::warning}),
        quiet, readingWays),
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
        quiet, readingWays),
    caseName);

} // namespace
} // namespace tolvenmark
