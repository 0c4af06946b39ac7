#include "fakes/FakePressureKernel.h"
#include "platform/kernel/KernelPressureReader.h"

#include <gtest/gtest.h>
#include <vector>

namespace tolvenmark {
namespace {

using L = PressureLevel;
using testing::FakePressureKernel;

struct Stall {
    double from; // seconds after the timeline's stall begins
    double seconds;
    double some; // share of wall time, 0...1
    double full;
};

// Stall over a timeline, read every period as the monitor reads while stall time accrues, from 0 to 80 s.
struct TimelineCase {
    const char* name;
    std::vector<Stall> stalls;
    FakePressureKernel::Memory memory;
    PressureLevel highest;
    double within; // seconds from the first stall (or the first reading, without any) to the highest level
    PressureLevel last;
};

void PrintTo(const TimelineCase& c, std::ostream* out) {
    *out << c.name;
}

// Every stall of the row begins 10 s in, moved by a quarter of a second at a time across a whole period, so
// that it falls everywhere against the periods' edges.
class PressureTimeline : public ::testing::TestWithParam<TimelineCase> {};

TEST_P(PressureTimeline, ThroughTheRealReaderWhereverTheStallFalls) {
    const TimelineCase& c = GetParam();
    for (int step = 0; step < 8; ++step) {
        const double begins = 10 + 0.25 * step;
        FakePressureKernel kernel;
        kernel.setMemory(c.memory);
        for (const Stall& s : c.stalls) {
            kernel.stall(begins + s.from, begins + s.from + s.seconds, s.some, s.full);
        }
        double now = 0;
        const KernelPressureReader reader(FileSystemRoot(kernel.root()), [&now] { return now; });
        PressureCourse course;
        PressureLevel highest = L::normal;
        double reachedAt = 0;
        for (; now <= 80; now += pressurePeriod) {
            kernel.writeAt(now);
            const auto next = reader.read(course);
            ASSERT_TRUE(next.has_value()) << next.error().text();
            course = *next;
            if (course.level > highest) {
                highest = course.level;
                reachedAt = now;
            }
        }
        const double reference = c.stalls.empty() ? 0 : begins;
        EXPECT_EQ(highest, c.highest) << "stall from " << begins << " s, got " << name(highest);
        if (highest != L::normal) {
            EXPECT_LE(reachedAt - reference, c.within) << "stall from " << begins << " s";
        }
        EXPECT_EQ(course.level, c.last) << "stall from " << begins << " s, got " << name(course.level);
    }
}

std::vector<Stall> everyPeriod(double seconds, int count) {
    std::vector<Stall> stalls;
    for (int i = 0; i < count; ++i) {
        stalls.push_back({2.0 * i, seconds, 1, 1});
    }
    return stalls;
}

// A stall of 1.5 s or less never changes the level; stall over a level's share for 6 s always enters it, seen
// by the reading after its end at the latest; the averages let it go once they ease.
INSTANTIATE_TEST_SUITE_P(
    Stall, PressureTimeline,
    ::testing::Values(TimelineCase{"OneWholeMachineStallOf07s", {{0, 0.7, 1, 1}}, {}, L::normal, 0, L::normal},
                      TimelineCase{"OneWholeMachineStallOf1s", {{0, 1.0, 1, 1}}, {}, L::normal, 0, L::normal},
                      TimelineCase{"OneWholeMachineStallOf15s", {{0, 1.5, 1, 1}}, {}, L::normal, 0, L::normal},
                      TimelineCase{"OneTaskStalledFor15s", {{0, 1.5, 1, 0}}, {}, L::normal, 0, L::normal},
                      TimelineCase{"SomeStallOverTheShareFor6s", {{0, 6, 0.06, 0}}, {}, L::warning, 8, L::normal},
                      TimelineCase{"FullStallOverTheShareFor6s", {{0, 6, 0.11, 0.105}}, {}, L::critical, 8, L::normal},
                      TimelineCase{"WholeMachineFor6s", {{0, 6, 1, 1}}, {}, L::critical, 8, L::normal},
                      TimelineCase{"SomeStallBelowTheShare", {{0, 60, 0.049, 0}}, {}, L::normal, 0, L::normal},
                      TimelineCase{"ShortStallsInEveryPeriod", everyPeriod(0.15, 10), {}, L::warning, 8, L::normal},
                      TimelineCase{"WarningHeldByTheAverageAboveItsStayLimit",
                                   {{0, 30, 0.06, 0}, {30, 100, 0.03, 0}},
                                   {},
                                   L::warning,
                                   8,
                                   L::warning}),
    [](const auto& info) { return std::string(info.param.name); });

// Memory that stays low enters its level a period later, however flat the stall figures are.
INSTANTIATE_TEST_SUITE_P(
    Memory, PressureTimeline,
    ::testing::Values(TimelineCase{"OnePercentAvailableWithoutSwap", {}, {1000}, L::critical, 2, L::critical},
                      TimelineCase{"FourPercentAvailable", {}, {4000}, L::warning, 2, L::warning},
                      TimelineCase{"OnePercentWithSwapLeft", {}, {1000, 100000, 50000}, L::warning, 2, L::warning},
                      TimelineCase{"PlentyAvailable", {}, {5000}, L::normal, 0, L::normal}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
