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
// While `rising` is set, every answer says a higher level waits for the next update.
struct FakeKernel {
    std::deque<std::int32_t> answers{1};
    bool rising = false;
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
                return MemoryPressureReader::Answer{answer, rising};
            });
    }
    void next(std::initializer_list<std::int32_t> script) { answers.assign(script); }
};

class MemoryPressureMonitorTest : public ::testing::Test {
protected:
    std::unique_ptr<MemoryPressureMonitor> make() {
        auto monitor = std::make_unique<MemoryPressureMonitor>(MemoryPressureMonitor::Dependencies{
            kernel.reader(), triggers.opener(), timers.scheduling(), 5, [this] { return timers.elapsed(); }});
        monitor->setOnChange([this](MemoryPressure p) { changes.push_back(p); });
        return monitor;
    }

    FakeKernel kernel;
    testing::FakeScheduler timers; // rechecks run only when the test says so
    FakeTriggers triggers;
    std::vector<MemoryPressure> changes;
    PressureLog log;
};

TEST_F(MemoryPressureMonitorTest, ConstructionReadsOnceQuietly) {
    kernel.next({2});
    const auto monitor = make();
    EXPECT_EQ(monitor->pressure(), MemoryPressure::warning);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(triggers.opened, 0);
    EXPECT_EQ(timers.pendingCount(), 0U);
}

TEST_F(MemoryPressureMonitorTest, FailedFirstReadingLeavesNormalAndIsLogged) {
    kernel.next({0});
    const auto monitor = make();
    EXPECT_EQ(monitor->pressure(), MemoryPressure::normal);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Couldn't read memory pressure: "
                                                      "unreadable(file: /proc/meminfo, errno: 5)")});
}

TEST_F(MemoryPressureMonitorTest, StartingTwiceOpensOneTriggerAndLogsOnce) {
    const auto monitor = make();
    monitor->start();
    monitor->start();
    EXPECT_EQ(triggers.opened, 1);
    EXPECT_TRUE(monitor->hasTrigger());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Watching memory pressure, currently 1 (Normal)")});
    EXPECT_EQ(timers.pendingCount(), 0U); // a trigger watches normal pressure; no timer needed
}

// Where the kernel refuses triggers there is never a source: the started flag alone keeps start() single. It
// then reads once per kernel period.
TEST_F(MemoryPressureMonitorTest, WithoutTriggersStartsOnceAndRechecksAlways) {
    triggers.refuse = true;
    const auto monitor = make();
    monitor->start();
    monitor->start();
    EXPECT_EQ(triggers.opened, 1);
    EXPECT_FALSE(monitor->hasTrigger());
    EXPECT_TRUE(monitor->isStarted());
    EXPECT_EQ(log.count(QStringLiteral("Watching memory pressure")), 1);
    ASSERT_EQ(timers.pendingCount(), 1U);
    EXPECT_EQ(timers.lastRequest()->delay, MemoryPressureMonitor::followInterval);

    kernel.next({2});
    timers.runNext();
    EXPECT_EQ(changes, std::vector<MemoryPressure>{MemoryPressure::warning});
    kernel.next({1});
    timers.runNext();
    EXPECT_EQ(changes, (std::vector<MemoryPressure>{MemoryPressure::warning, MemoryPressure::normal}));
    EXPECT_EQ(timers.pendingCount(), 1U); // still no trigger, so it keeps looking
    EXPECT_EQ(log.count(QStringLiteral("Memory pressure 2 → 1 (Normal, via recheck)")), 1);
}

TEST_F(MemoryPressureMonitorTest, SameLevelTwiceGivesOneCallbackAndOneLogLine) {
    const auto monitor = make();
    monitor->start();
    QSignalSpy notified(monitor.get(), &MemoryPressureMonitor::pressureChanged);
    kernel.next({4});
    triggers.wake();
    triggers.wake();
    EXPECT_EQ(changes, std::vector<MemoryPressure>{MemoryPressure::critical});
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(log.count(QStringLiteral("Memory pressure 1 → 4 (Critical, via pressure trigger)")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Memory pressure")), 1);

    // A poll that finds what the trigger already brought changes nothing.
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
    triggers.wake();
    kernel.previousSeen.clear();
    monitor->readNow();
    EXPECT_EQ(kernel.previousSeen, std::vector<std::int32_t>{2});
}

TEST_F(MemoryPressureMonitorTest, RechecksWhileRaisedUntilPressureEases) {
    const auto monitor = make();
    monitor->start();
    EXPECT_EQ(timers.pendingCount(), 0U);

    kernel.next({4});
    triggers.wake();
    ASSERT_EQ(timers.pendingCount(), 1U);
    kernel.next({2});
    timers.runNext();
    EXPECT_EQ(monitor->pressure(), MemoryPressure::warning);
    EXPECT_EQ(timers.pendingCount(), 1U);

    // An update from elsewhere while a recheck is pending does not add a second one.
    monitor->update(MemoryPressure::critical, MemoryPressureMonitor::viaQuery);
    EXPECT_EQ(timers.pendingCount(), 1U);

    kernel.next({1});
    timers.runNext();
    EXPECT_EQ(monitor->pressure(), MemoryPressure::normal);
    EXPECT_EQ(timers.pendingCount(), 0U);
    EXPECT_EQ(changes, (std::vector<MemoryPressure>{MemoryPressure::critical, MemoryPressure::warning,
                                                    MemoryPressure::critical, MemoryPressure::normal}));
}

// A trigger wakes the reader below the warning's entry; a reading that finds a rise waiting looks again as
// soon as the kernel's next update is out, rather than waiting for a trigger that may not come.
TEST_F(MemoryPressureMonitorTest, ARisingReadingLooksAgainAtTheNextUpdate) {
    const auto monitor = make();
    monitor->start();
    kernel.rising = true;
    triggers.wake();
    EXPECT_EQ(monitor->pressure(), MemoryPressure::normal);
    ASSERT_EQ(timers.pendingCount(), 1U);
    EXPECT_EQ(timers.lastRequest()->delay, MemoryPressureMonitor::followInterval);

    timers.runNext(); // the same update read again: still waiting
    ASSERT_EQ(timers.pendingCount(), 1U);
    EXPECT_EQ(timers.lastRequest()->delay, MemoryPressureMonitor::followInterval);

    kernel.rising = false;
    kernel.next({2});
    timers.runNext();
    EXPECT_EQ(changes, std::vector<MemoryPressure>{MemoryPressure::warning});
    EXPECT_EQ(log.count(QStringLiteral("Memory pressure 1 → 2 (Warning, via recheck)")), 1);
    ASSERT_EQ(timers.pendingCount(), 1U);
    EXPECT_EQ(timers.lastRequest()->delay, 5); // raised: the ordinary recheck

    // A rise found while raised brings the waiting recheck forward; it does not add one.
    kernel.rising = true;
    monitor->readNow();
    ASSERT_EQ(timers.pendingCount(), 1U);
    EXPECT_EQ(timers.lastRequest()->delay, MemoryPressureMonitor::followInterval);

    // A rise that does not come: normal again, nothing left to look at but the trigger.
    kernel.rising = false;
    kernel.next({1});
    timers.runNext();
    EXPECT_EQ(monitor->pressure(), MemoryPressure::normal);
    EXPECT_EQ(timers.pendingCount(), 0U);
}

// Whoever is told of a change sees the rechecks as they now are.
TEST_F(MemoryPressureMonitorTest, ListenersSeeTheRechecksOfTheNewLevel) {
    const auto monitor = make();
    monitor->start();
    std::vector<bool> recheckingWhenTold;
    QObject::connect(monitor.get(), &MemoryPressureMonitor::pressureChanged, monitor.get(),
                     [&] { recheckingWhenTold.push_back(monitor->isRechecking()); });
    kernel.next({2});
    triggers.wake();
    kernel.next({1});
    timers.runNext();
    EXPECT_EQ(recheckingWhenTold, (std::vector<bool>{true, false}));
}

TEST_F(MemoryPressureMonitorTest, RecheckLogsTheFirstFailureOfARunAndTheRecovery) {
    const auto monitor = make();
    monitor->start();
    kernel.next({2});
    triggers.wake();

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
    triggers.wake();
    EXPECT_EQ(log.count(QStringLiteral("Couldn't read memory pressure: unreadable(file: /proc/meminfo, errno: 5)")), 3);
    EXPECT_EQ(monitor->pressure(), MemoryPressure::warning);
    EXPECT_TRUE(changes.empty());
}

TEST_F(MemoryPressureMonitorTest, AnUnknownLevelFailsTheReadAndKeepsTheLevel) {
    const auto monitor = make();
    monitor->start();
    kernel.next({3});
    triggers.wake();
    EXPECT_EQ(monitor->pressure(), MemoryPressure::normal);
    EXPECT_EQ(log.count(QStringLiteral("Couldn't read memory pressure: unknownLevel(3)")), 1);
}

TEST_F(MemoryPressureMonitorTest, NothingRunsAfterTheMonitorIsGone) {
    auto monitor = make();
    monitor->start();
    kernel.next({4});
    triggers.wake();
    ASSERT_EQ(timers.pendingCount(), 1U);
    monitor.reset();
    EXPECT_EQ(timers.pendingCount(), 0U);
    timers.runNext();
    EXPECT_EQ(changes.size(), 1U);
}

// The monitor on the real reader of kernel files, the trigger firing as the kernel fires it: at its averaging
// (0.3 s past every even second here) once the window of 2 s that ends there holds 40 ms of stall.
class MemoryPressureOnKernelFiles : public ::testing::Test, protected PressureOnKernelFiles {};

using Change = PressureOnKernelFiles::Change;
using ::testing::DoubleNear;
using ::testing::Pointwise;

// At normal pressure nothing is read while no stall time accrues. The trigger's reading after a long rest
// judges the last period, which the kernel's window saw, so the stall of 30 % that began at 60.25 s enters
// warning when its third period closes, 6.06 s in; the trigger's later firings add no reading. Raised, the
// monitor follows the stall to its end and then rechecks on its timer until the average eases.
TEST_F(MemoryPressureOnKernelFiles, FromRestEntersWhenTheThirdPeriodOfTheStallCloses) {
    const auto monitor = make();
    monitor->start();
    runUntil(60);
    EXPECT_EQ(readAt, (std::vector<double>{0, 0}));
    EXPECT_EQ(timers.pendingCount(), 0U);

    kernel.stall(60.25, 80.25, 0.3, 0);
    runUntil(88.5);
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_NEAR(changes[0].first, 66.31, 1e-6);
    EXPECT_EQ(changes[0].second, MemoryPressure::warning);
    EXPECT_THAT(readsBetween(60, 88.5),
                Pointwise(DoubleNear(1e-6), std::vector<double>{62.31, 64.31, 66.31, 68.31, 70.31, 72.31, 74.31, 76.31,
                                                                78.31, 80.31, 82.31, 87.31}));
    EXPECT_EQ(monitor->pressure(), MemoryPressure::warning);

    runUntil(150);
    EXPECT_EQ(monitor->pressure(), MemoryPressure::normal);
    EXPECT_EQ(timers.pendingCount(), 0U);
    const std::size_t reads = readAt.size();
    runUntil(750);
    EXPECT_EQ(readAt.size(), reads);
}

// One stall of the whole machine, followed to its end: the level stays, and reading stops.
TEST_F(MemoryPressureOnKernelFiles, OneStallIsFollowedAndChangesNothing) {
    const auto monitor = make();
    monitor->start();
    kernel.wholeMachineStall(10, 1.5);
    runUntil(40);
    EXPECT_TRUE(changes.empty());
    EXPECT_THAT(readsBetween(1, 40), Pointwise(DoubleNear(1e-6), std::vector<double>{10.31, 12.31, 14.31}));
    EXPECT_EQ(timers.pendingCount(), 0U);
}

// Stall that grows by less than the trigger would report ends the following, however long it trickles on.
TEST_F(MemoryPressureOnKernelFiles, AStallTrickleDoesNotKeepTheReadingsGoing) {
    const auto monitor = make();
    monitor->start();
    kernel.wholeMachineStall(10, 1);
    kernel.stall(11, 1000, 1e-6, 1e-6);
    runUntil(200);
    EXPECT_THAT(readsBetween(1, 200), Pointwise(DoubleNear(1e-6), std::vector<double>{10.31, 12.31, 14.31}));
    EXPECT_EQ(timers.pendingCount(), 0U);
}

// Readings that each take 0.3 s, as on a loaded machine, still follow the stall on the kernel's 2 s.
TEST_F(MemoryPressureOnKernelFiles, FollowUpsKeepTheirGridWhenReadingsAreSlow) {
    readDuration = 0.3;
    const auto monitor = make();
    monitor->start();
    kernel.stall(10, 30, 0.3, 0);
    runUntil(40);
    std::vector<double> grid;
    for (double at = 10.31; at < 33; at += 2) {
        grid.push_back(at);
    }
    EXPECT_THAT(readsBetween(1, 33), Pointwise(DoubleNear(1e-6), grid));
}

// Memory that is short with nothing stalling enters its level a period after the first reading found it.
TEST_F(MemoryPressureOnKernelFiles, MemoryShortWithFlatStallIsEnteredAPeriodLater) {
    kernel.setMemory({1000});
    const auto monitor = make();
    monitor->start();
    runUntil(10);
    EXPECT_EQ(changes, (std::vector<Change>{{2, MemoryPressure::critical}}));
}

// Where the kernel refuses triggers the monitor reads once per period from the start, so that any stall is
// followed from its first period.
TEST_F(MemoryPressureOnKernelFiles, WithoutTriggersItReadsEveryPeriod) {
    triggers.refuse = true;
    const auto monitor = make();
    monitor->start();
    kernel.stall(11, 60, 0.3, 0);
    runUntil(30);
    EXPECT_EQ(readsBetween(1, 30), (std::vector<double>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}));
    EXPECT_EQ(changes, (std::vector<Change>{{16, MemoryPressure::warning}}));
}

} // namespace
} // namespace tolvenmark
