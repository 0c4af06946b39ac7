#include "health/MemoryPressureMonitor.h"

#include "fakes/FakePressureKernel.h"
#include "fakes/FakeScheduler.h"
#include "fakes/LogCapture.h"

#include <QSignalSpy>
#include <QStringList>
#include <deque>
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

struct FakeTriggers {
    bool refuse = false;
    int opened = 0;
    std::function<void()> wake;

    MemoryPressureMonitor::TriggerOpener opener() {
        return [this](std::function<void()> w) -> std::expected<std::unique_ptr<QObject>, std::string> {
            ++opened;
            if (refuse) {
                return std::unexpected(std::string("refused(errno: 1)"));
            }
            wake = std::move(w);
            return std::make_unique<QObject>();
        };
    }
};

class MemoryPressureMonitorTest : public ::testing::Test {
protected:
    std::unique_ptr<MemoryPressureMonitor> make() {
        auto monitor = std::make_unique<MemoryPressureMonitor>(
            MemoryPressureMonitor::Dependencies{kernel.reader(), triggers.opener(), timers.scheduling(), 5});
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

// Where the kernel refuses triggers there is never a source: the started flag alone keeps start() single.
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
    EXPECT_EQ(timers.lastRequest()->delay, 5);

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

// The monitor on the real reader of kernel files that follow a stall timeline; its timers run on the fake
// timeline, and the files read as they would at each reading's moment.
class MemoryPressureOnKernelFiles : public ::testing::Test {
protected:
    std::unique_ptr<MemoryPressureMonitor> make() {
        MemoryPressureReader files(FileSystemRoot(kernel.root()), [this] { return timers.elapsed(); });
        MemoryPressureReader reader(
            [this,
             files](std::int32_t previous) mutable -> std::expected<MemoryPressureReader::Answer, KernelPressureError> {
                readAt.push_back(timers.elapsed());
                kernel.writeAt(timers.elapsed());
                const auto reading = files.read(memoryPressureFromRaw(previous).value_or(MemoryPressure::normal));
                if (!reading) {
                    return std::unexpected(std::get<KernelPressureError>(reading.error().value));
                }
                return MemoryPressureReader::Answer{rawValue(reading->level), reading->looksAgain};
            });
        auto monitor = std::make_unique<MemoryPressureMonitor>(
            MemoryPressureMonitor::Dependencies{std::move(reader), triggers.opener(), timers.scheduling(), 5});
        monitor->setOnChange([this](MemoryPressure p) { changes.push_back({timers.elapsed(), p}); });
        return monitor;
    }

    // The trigger fires at these moments.
    void wakeAt(std::initializer_list<double> moments) {
        for (const double at : moments) {
            timers.advance(at - timers.elapsed());
            triggers.wake();
        }
    }

    std::vector<double> readsBetween(double from, double to) const {
        std::vector<double> found;
        std::copy_if(readAt.begin(), readAt.end(), std::back_inserter(found),
                     [&](double at) { return at >= from && at <= to; });
        return found;
    }

    testing::FakePressureKernel kernel;
    testing::FakeScheduler timers;
    FakeTriggers triggers;
    std::vector<std::pair<double, MemoryPressure>> changes;
    std::vector<double> readAt;
};

using Change = std::pair<double, MemoryPressure>;

// At normal pressure nothing is read while no stall time accrues. Once a reading finds it accruing, the
// monitor reads once per kernel period however often the trigger fires, or whether it fires at all, and sees
// stall over the warning's share when the third period of it ends; when no more accrues, it stops.
TEST_F(MemoryPressureOnKernelFiles, FollowsAccruingStallOncePerPeriodWhetherOrNotTheTriggerFires) {
    const auto monitor = make();
    monitor->start();
    timers.advance(60);
    EXPECT_EQ(readAt, (std::vector<double>{0, 0}));
    EXPECT_EQ(timers.pendingCount(), 0U);

    kernel.stall(60.25, 80.25, 0.3, 0);
    wakeAt({62.25, 63.25, 65.25}); // 2 s into the stall, then twice while it is followed
    timers.advance(68.25 - timers.elapsed());
    EXPECT_EQ(changes, (std::vector<Change>{{68.25, MemoryPressure::warning}}));

    // Raised, it follows the stall to its end and then rechecks on its timer until the average eases.
    timers.advance(20);
    EXPECT_EQ(readsBetween(60, 88.25), (std::vector<double>{62.25, 64.25, 66.25, 68.25, 70.25, 72.25, 74.25, 76.25,
                                                            78.25, 80.25, 82.25, 87.25}));
    EXPECT_EQ(monitor->pressure(), MemoryPressure::warning);

    timers.advance(60);
    EXPECT_EQ(monitor->pressure(), MemoryPressure::normal);
    EXPECT_EQ(timers.pendingCount(), 0U);
    const std::size_t reads = readAt.size();
    timers.advance(600);
    EXPECT_EQ(readAt.size(), reads);
}

// One stall of the whole machine, followed to its end: the level stays, and reading stops.
TEST_F(MemoryPressureOnKernelFiles, OneStallIsFollowedAndChangesNothing) {
    const auto monitor = make();
    monitor->start();
    kernel.wholeMachineStall(10, 1.5);
    wakeAt({10.25});
    timers.advance(30);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(readsBetween(1, 40), (std::vector<double>{10.25, 12.25, 14.25}));
    EXPECT_EQ(timers.pendingCount(), 0U);
}

// Memory that is short with nothing stalling enters its level a period after the first reading found it.
TEST_F(MemoryPressureOnKernelFiles, MemoryShortWithFlatStallIsEnteredAPeriodLater) {
    kernel.setMemory({1000});
    const auto monitor = make();
    monitor->start();
    timers.advance(10);
    EXPECT_EQ(changes, (std::vector<Change>{{2, MemoryPressure::critical}}));
}

// Where the kernel refuses triggers the monitor looks every recheck interval, and follows stall time once per
// period from the first look that finds it.
TEST_F(MemoryPressureOnKernelFiles, WithoutTriggersItLooksOnATimerAndFollowsTheStall) {
    triggers.refuse = true;
    const auto monitor = make();
    monitor->start();
    kernel.stall(11, 60, 0.3, 0);
    timers.advance(30);
    EXPECT_EQ(readsBetween(1, 30), (std::vector<double>{5, 10, 15, 17, 19, 21, 23, 25, 27, 29}));
    EXPECT_EQ(changes, (std::vector<Change>{{19, MemoryPressure::warning}}));
}

} // namespace
} // namespace tolvenmark
