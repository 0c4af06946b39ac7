#include "health/MemoryPressureMonitor.h"

#include "fakes/FakeScheduler.h"
#include "fakes/LogCapture.h"
#include "health/PressureOnKernelFiles.h"

#include <QSignalSpy>
#include <QStringList>
#include <deque>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// The lines logged in the "MemoryPressure" category while it lives.
struct PressureLog {
    QStringList lines() const {
        const auto found = capture.lines(category);
        return QStringList(found.begin(), found.end());
    }
    long count(const QString& start) const { return capture.count(category, start); }

    const QString category = QStringLiteral("tolvenmark.memorypressure");
    testing::LogCapture capture;
};

// Kernel answers in order; once the script runs out, the last answer repeats. 0 stands for a failed read.
struct FakeKernel {
    std::deque<std::int32_t> answers{1};
    std::vector<std::int32_t> previousSeen;

    MemoryPressureReader reader() {
        return MemoryPressureReader(
            [this](std::int32_t previous) -> std::expected<MemoryPressureReader::Answer, KernelPressureError> {
                previousSeen.push_back(previous);
                const std::int32_t answer = answers.front();
                if (answers.size() > 1) {
                    answers.pop_front();
                }
                if (answer == 0) {
                    return std::unexpected(
                        KernelPressureError{KernelPressureError::Kind::unreadable, "/proc/meminfo", 5, {}});
                }
                return MemoryPressureReader::Answer{answer};
            });
    }
    void next(std::initializer_list<std::int32_t> script) { answers.assign(script); }
};

class MemoryPressureMonitorTest : public ::testing::Test {
protected:
    std::unique_ptr<MemoryPressureMonitor> make() {
        auto monitor = std::make_unique<MemoryPressureMonitor>(MemoryPressureMonitor::Dependencies{
            kernel.reader(), timers.scheduling(), [this] { return timers.elapsed(); }});
        monitor->setOnChange([this](MemoryPressure p) { changes.push_back(p); });
        return monitor;
    }

    FakeKernel kernel;
    testing::FakeScheduler timers; // the source's readings run only when the test says so
    std::vector<MemoryPressure> changes;
    PressureLog log;
};

TEST_F(MemoryPressureMonitorTest, ConstructionReadsOnceQuietly) {
    kernel.next({2});
    const auto monitor = make();
    EXPECT_EQ(monitor->pressure(), MemoryPressure::warning);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_FALSE(monitor->hasSource());
    EXPECT_EQ(timers.pendingCount(), 0U);
}

TEST_F(MemoryPressureMonitorTest, FailedFirstReadingLeavesNormalAndIsLogged) {
    kernel.next({0});
    const auto monitor = make();
    EXPECT_EQ(monitor->pressure(), MemoryPressure::normal);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Couldn't read memory pressure: "
                                                      "unreadable(file: /proc/meminfo, errno: 5)")});
}

// The event source is the reading at each kernel period, from start() on, at rest too; a second start arms no
// second one.
TEST_F(MemoryPressureMonitorTest, StartingTwiceArmsOneSourceAndLogsOnce) {
    const auto monitor = make();
    monitor->start();
    monitor->start();
    EXPECT_TRUE(monitor->isStarted());
    EXPECT_TRUE(monitor->hasSource());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Watching memory pressure, currently 1 (Normal)")});
    ASSERT_EQ(timers.pendingCount(), 1U);
    EXPECT_EQ(timers.lastRequest()->delay, MemoryPressureMonitor::followInterval);
}

// A level the source's reading finds comes via the source, and the source stays armed.
TEST_F(MemoryPressureMonitorTest, TheSourcesLevelsComeViaIt) {
    const auto monitor = make();
    monitor->start();
    kernel.next({2});
    timers.runNext();
    EXPECT_EQ(changes, std::vector<MemoryPressure>{MemoryPressure::warning});
    kernel.next({1});
    timers.runNext();
    EXPECT_EQ(changes, (std::vector<MemoryPressure>{MemoryPressure::warning, MemoryPressure::normal}));
    EXPECT_TRUE(monitor->hasSource());
    EXPECT_EQ(timers.pendingCount(), 1U);
    EXPECT_EQ(log.count(QStringLiteral("Memory pressure 1 → 2 (Warning, via kernel period)")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Memory pressure 2 → 1 (Normal, via kernel period)")), 1);
}

TEST_F(MemoryPressureMonitorTest, SameLevelTwiceGivesOneCallbackAndOneLogLine) {
    const auto monitor = make();
    monitor->start();
    QSignalSpy notified(monitor.get(), &MemoryPressureMonitor::pressureChanged);
    kernel.next({4});
    timers.runNext();
    timers.runNext();
    EXPECT_EQ(changes, std::vector<MemoryPressure>{MemoryPressure::critical});
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(log.count(QStringLiteral("Memory pressure 1 → 4 (Critical, via kernel period)")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Memory pressure")), 1);

    // A poll that finds what the period's reading already brought changes nothing.
    const auto polled = monitor->readNow();
    ASSERT_TRUE(polled.has_value());
    monitor->update(*polled, MemoryPressureMonitor::viaQuery);
    EXPECT_EQ(changes.size(), 1U);
    EXPECT_EQ(notified.count(), 1);
}

TEST_F(MemoryPressureMonitorTest, ReadsWithTheLastLevelSoTheKernelCanHoldIt) {
    const auto monitor = make();
    monitor->start();
    kernel.next({2});
    timers.runNext();
    kernel.previousSeen.clear();
    monitor->readNow();
    EXPECT_EQ(kernel.previousSeen, std::vector<std::int32_t>{2});
}

// One reading a period, at rest and raised alike; an owner's reading in between does not move the next.
TEST_F(MemoryPressureMonitorTest, ReadsOncePerPeriodWhateverTheLevel) {
    const auto monitor = make();
    monitor->start();
    for (const std::int32_t level : {1, 4, 2, 1}) {
        kernel.next({level});
        ASSERT_EQ(timers.pendingCount(), 1U);
        EXPECT_EQ(timers.lastRequest()->delay, MemoryPressureMonitor::followInterval);
        const std::size_t reads = kernel.previousSeen.size();
        timers.runNext();
        EXPECT_EQ(kernel.previousSeen.size(), reads + 1);
    }
    EXPECT_EQ(changes,
              (std::vector<MemoryPressure>{MemoryPressure::critical, MemoryPressure::warning, MemoryPressure::normal}));

    timers.advance(1.5);
    monitor->readNow();
    ASSERT_EQ(timers.pendingCount(), 1U);
    EXPECT_EQ(timers.nextDue(), std::optional(0.5));
}

TEST_F(MemoryPressureMonitorTest, RecheckLogsTheFirstFailureOfARunAndTheRecovery) {
    const auto monitor = make();
    monitor->start();
    kernel.next({2});
    timers.runNext();

    kernel.next({0});
    timers.runNext();
    timers.runNext();
    timers.runNext();
    EXPECT_EQ(monitor->pressure(), MemoryPressure::warning); // the last level stays
    EXPECT_EQ(log.count(QStringLiteral("Couldn't read memory pressure")), 1);

    kernel.next({2});
    timers.runNext();
    timers.runNext();
    EXPECT_EQ(log.count(QStringLiteral("Memory pressure can be read again")), 1);

    kernel.next({0, 2});
    timers.runNext();
    EXPECT_EQ(log.count(QStringLiteral("Couldn't read memory pressure")), 2); // a new run
}

TEST_F(MemoryPressureMonitorTest, EveryFailedReadNowIsLoggedAndKeepsTheLevel) {
    kernel.next({2});
    const auto monitor = make();
    monitor->start();
    kernel.next({0});
    EXPECT_EQ(monitor->readNow(), std::nullopt);
    EXPECT_EQ(monitor->readNow(), std::nullopt);
    timers.runNext();
    EXPECT_EQ(log.count(QStringLiteral("Couldn't read memory pressure: unreadable(file: /proc/meminfo, errno: 5)")), 3);
    EXPECT_EQ(monitor->pressure(), MemoryPressure::warning);
    EXPECT_TRUE(changes.empty());
}

TEST_F(MemoryPressureMonitorTest, AnUnknownLevelFailsTheReadAndKeepsTheLevel) {
    const auto monitor = make();
    monitor->start();
    kernel.next({3});
    timers.runNext();
    EXPECT_EQ(monitor->pressure(), MemoryPressure::normal);
    EXPECT_EQ(log.count(QStringLiteral("Couldn't read memory pressure: unknownLevel(3)")), 1);
}

TEST_F(MemoryPressureMonitorTest, NothingRunsAfterTheMonitorIsGone) {
    auto monitor = make();
    monitor->start();
    kernel.next({4});
    timers.runNext();
    ASSERT_EQ(timers.pendingCount(), 1U);
    monitor.reset();
    EXPECT_EQ(timers.pendingCount(), 0U);
    timers.runNext();
    EXPECT_EQ(changes.size(), 1U);
}

// The monitor on the real reader of kernel files.
class MemoryPressureOnKernelFiles : public ::testing::Test, protected PressureOnKernelFiles {};

using Change = PressureOnKernelFiles::Change;
using ::testing::DoubleNear;
using ::testing::Pointwise;

std::vector<double> everyPeriod(double from, double to) {
    std::vector<double> at;
    for (double t = from; t <= to + 1e-9; t += MemoryPressureMonitor::followInterval) {
        at.push_back(t);
    }
    return at;
}

// The periods are read from the start, at rest too; the stall of 30 % that began at 60.25 s enters warning
// when its third period closes, at 66 s. The level is kept until the average eases.
TEST_F(MemoryPressureOnKernelFiles, FromRestEntersWhenTheThirdPeriodOfTheStallCloses) {
    const auto monitor = make();
    monitor->start();
    kernel.stall(60.25, 80.25, 0.3, 0);
    runUntil(150);
    EXPECT_THAT(readsBetween(1, 150), Pointwise(DoubleNear(1e-6), everyPeriod(2, 150)));
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes[0], (Change{66, MemoryPressure::warning}));
    EXPECT_EQ(changes.back().second, MemoryPressure::normal);
}

// Readings that each take 0.3 s, as on a loaded machine, still read the kernel's periods 2 s apart.
TEST_F(MemoryPressureOnKernelFiles, SlowReadingsDoNotStretchThePeriods) {
    readDuration = 0.3;
    const auto monitor = make();
    monitor->start();
    kernel.stall(10, 30, 0.3, 0);
    runUntil(40);
    EXPECT_THAT(readsBetween(1, 33), Pointwise(DoubleNear(1e-6), everyPeriod(2.3, 32.3)));
}

// A reading held for 0.25 s before it reads the stall totals, as a stall begins, ends its own period late; the
// next reading is due a whole period after those totals.
TEST_F(MemoryPressureOnKernelFiles, AReadingHeldBeforeItsTotalsStretchesOnlyItsOwnPeriod) {
    holdAsStallBegins = 0.25;
    kernel.stall(10.1, 30, 0.3, 0);
    const auto monitor = make();
    monitor->start();
    runUntil(17);
    EXPECT_THAT(readsBetween(1, 17),
                Pointwise(DoubleNear(1e-6), std::vector<double>{2, 4, 6, 8, 10, 12.25, 14.25, 16.25}));
}

// Memory that is short with nothing stalling enters its level a period after the first reading found it.
TEST_F(MemoryPressureOnKernelFiles, MemoryShortWithFlatStallIsEnteredAPeriodLater) {
    kernel.setMemory({1000});
    const auto monitor = make();
    monitor->start();
    runUntil(10);
    EXPECT_EQ(changes, (std::vector<Change>{{2, MemoryPressure::critical}}));
}

} // namespace
} // namespace tolvenmark
