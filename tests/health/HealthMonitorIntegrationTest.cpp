#include "MonitorHarness.h"
#include "fakes/LogindInhibitors.h"
#include "fakes/PrivateBus.h"
#include "fakes/WaitUntil.h"
#include "health/HealthMonitor.h"
#include "platform/x11/FrontmostAppWatcher.h"

#include <QCoreApplication>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>

namespace tolvenmark {
namespace {

using ::testing::Contains;
using testing::listInhibitors;
using testing::sleepLock;
using testing::waitUntil;

// The real readers, kernel and timer: only the session is kept off the real buses. The machine may be under real
// memory pressure meanwhile, whose changes apply the last reading again with the new level: only the readings
// count, each with a time of its own.
TEST(HealthMonitorOnThisMachine, PollsTheRealReadingsOnItsTimer) {
    SessionEvents events(QDBusConnection(QStringLiteral("tolvenmark-no-bus")),
                         QDBusConnection(QStringLiteral("tolvenmark-no-bus")));
    HealthMonitor::Dependencies dependencies;
    dependencies.sessionEvents = &events;
    HealthMonitor monitor(0.2, testing::lenientThresholds, std::move(dependencies));
    std::vector<HealthSnapshot> snapshots;
    QObject::connect(&monitor, &HealthMonitor::snapshotChanged, &monitor, [&] {
        if (snapshots.empty() || monitor.snapshot()->sampledAt != snapshots.back().sampledAt) {
            snapshots.push_back(*monitor.snapshot());
        }
    });

    monitor.start();
    ASSERT_EQ(snapshots.size(), 1U) << "boot time or swap unreadable on this machine";

    // A bound for a broken test only: a loaded machine may hold the timer up for seconds.
    ASSERT_TRUE(waitUntil([&] { return snapshots.size() >= 3; }, std::chrono::seconds(120)));
    EXPECT_LT(snapshots[0].sampledAt, snapshots[1].sampledAt);
    EXPECT_LT(snapshots[1].sampledAt, snapshots[2].sampledAt);
    for (const HealthSnapshot& s : snapshots) {
        EXPECT_GT(s.uptime, 0);
        EXPECT_GT(s.awake, 0);
        EXPECT_LE(s.awake, s.uptime + 1);
        EXPECT_LE(s.swapUsed, s.swapTotal);
        EXPECT_EQ(s.knownBug, std::nullopt);
    }
    EXPECT_EQ(monitor.swapHistory().samples.size(), snapshots.size());
}

// The real process table: scanned off the main thread for the start's reading and for a timer reading, and
// recorded on the main thread when the scan returns.
TEST(HealthMonitorOnThisMachine, ScansTheRealProcessesOffTheMainThread) {
    SessionEvents events(QDBusConnection(QStringLiteral("tolvenmark-no-bus")),
                         QDBusConnection(QStringLiteral("tolvenmark-no-bus")));
    FrontmostAppWatcher nobodyInFront({std::nullopt, RunningApps(), std::chrono::milliseconds(1000)});
    std::mutex mutex;
    std::vector<bool> scannedOnMainThread;
    HealthMonitor::Dependencies dependencies;
    dependencies.sessionEvents = &events;
    dependencies.processReader = ProcessMemoryReader();
    // Asked once per scan, on the scan's thread.
    dependencies.windowCounter = WindowCounter([&](std::chrono::milliseconds) {
        const std::lock_guard guard(mutex);
        scannedOnMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
        return WindowCounter::Windows();
    });
    dependencies.frontmost = &nobodyInFront;
    HealthMonitor monitor(1800, testing::lenientThresholds, std::move(dependencies)); // every reading scans
    int records = 0;
    QObject::connect(&monitor, &HealthMonitor::appMemoryChanged, &monitor, [&] { ++records; });

    monitor.start();
    ASSERT_TRUE(monitor.snapshot());
    ASSERT_TRUE(waitUntil([&] { return records == 1; }, std::chrono::seconds(20)));
    const AppMemoryHistory& history = monitor.appMemory();
    ASSERT_FALSE(history.apps.empty());
    EXPECT_LE(history.apps.size(), 10U);
    std::uint64_t followed = 0;
    for (std::size_t i = 0; i < history.apps.size(); ++i) {
        EXPECT_EQ(history.apps[i].samples.size(), 1U);
        EXPECT_EQ(history.apps[i].samples.back().date, monitor.snapshot()->sampledAt);
        EXPECT_EQ(history.apps[i].windowCount, std::nullopt);
        if (i > 0) {
            EXPECT_GE(history.apps[i - 1].latestFootprint(), history.apps[i].latestFootprint());
        }
        followed += history.apps[i].latestFootprint();
    }
    EXPECT_GT(followed, 0U);
    EXPECT_GE(history.totalFootprint, followed);

    monitor.poll(QStringLiteral("poll"), true);
    EXPECT_EQ(records, 1); // not before the completion
    ASSERT_TRUE(waitUntil([&] { return records == 2; }, std::chrono::seconds(20)));
    EXPECT_EQ(history.apps.front().samples.back().date, monitor.snapshot()->sampledAt);
    const std::lock_guard guard(mutex);
    EXPECT_EQ(scannedOnMainThread, (std::vector<bool>{false, false}));
}

// Sleep and wake as logind announces them on a bus: polling pauses while logind still waits on the delay
// lock, the lock goes once the handlers ran and comes back after the wake, and a long sleep is compared.
class HealthMonitorOnPrivateBus : public testing::MonitorTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
        logind = bus.startLogind();
        ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
        busEvents = std::make_unique<SessionEvents>(bus.connection(), bus.connection());
    }
    void prepareForSleep(bool starting) const {
        ASSERT_TRUE(logind->emitSignal(QStringLiteral("org.freedesktop.login1.Manager"),
                                       QStringLiteral("PrepareForSleep"), QStringLiteral("b"), {starting}));
    }

    testing::PrivateBus bus;
    testing::DBusMock* logind = nullptr;
    std::unique_ptr<SessionEvents> busEvents;
};

TEST_F(HealthMonitorOnPrivateBus, LogindSleepAndWakePauseAndResumePolling) {
    HealthMonitor::Dependencies d = dependencies();
    d.sessionEvents = busEvents.get();
    monitor = std::make_unique<HealthMonitor>(300, testing::lenientThresholds, std::move(d));
    HealthMonitor& m = *monitor;
    m.start();
    // Runs after the monitor's own handlers, which were connected first.
    bool lockHeldWhilePaused = false;
    QObject::connect(busEvents.get(), &SessionEvents::willSleep, &m,
                     [&] { lockHeldWhilePaused = !m.isPolling() && busEvents->holdsSleepInhibitor(); });
    busEvents->start();
    ASSERT_TRUE(waitUntil([&] { return busEvents->holdsSleepInhibitor(); }));
    EXPECT_THAT(listInhibitors(*logind), Contains(sleepLock));

    prepareForSleep(true);
    ASSERT_TRUE(waitUntil([&] { return !m.isPolling(); }));
    EXPECT_TRUE(lockHeldWhilePaused);
    EXPECT_TRUE(waitUntil([&] { return !::testing::Value(listInhibitors(*logind), Contains(sleepLock)); }));

    clock.advance(28800);
    machine.kernelPressure = 2;
    prepareForSleep(false);
    ASSERT_TRUE(waitUntil([&] { return m.isPolling(); }));
    ASSERT_TRUE(m.afterSleep());
    EXPECT_EQ(m.afterSleep()->pressureBefore, MemoryPressure::normal);
    EXPECT_EQ(m.afterSleep()->pressureAfter, MemoryPressure::warning);
    EXPECT_EQ(m.afterSleep()->wokeAt.since(m.afterSleep()->sleptAt), 28800);
    EXPECT_TRUE(waitUntil([&] { return busEvents->holdsSleepInhibitor(); }));
    EXPECT_TRUE(waitUntil([&] { return ::testing::Value(listInhibitors(*logind), Contains(sleepLock)); }));
}

} // namespace
} // namespace tolvenmark
