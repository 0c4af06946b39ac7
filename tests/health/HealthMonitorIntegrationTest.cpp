#include "MonitorHarness.h"
#include "fakes/LogindInhibitors.h"
#include "fakes/PrivateBus.h"
#include "fakes/WaitUntil.h"
#include "health/HealthMonitor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using ::testing::Contains;
using testing::listInhibitors;
using testing::sleepLock;
using testing::waitUntil;

// The real readers, kernel and timer: only the session is kept off the real buses.
TEST(HealthMonitorOnThisMachine, PollsTheRealReadingsOnItsTimer) {
    SessionEvents events(QDBusConnection(QStringLiteral("tolvenmark-no-bus")),
                         QDBusConnection(QStringLiteral("tolvenmark-no-bus")));
    HealthMonitor::Dependencies dependencies;
    dependencies.sessionEvents = &events;
    HealthMonitor monitor(0.2, testing::lenientThresholds, std::move(dependencies));
    std::vector<HealthSnapshot> snapshots;
    QObject::connect(&monitor, &HealthMonitor::snapshotChanged, &monitor,
                     [&] { snapshots.push_back(*monitor.snapshot()); });

    monitor.start();
    ASSERT_EQ(snapshots.size(), 1U) << "boot time or swap unreadable on this machine";

    ASSERT_TRUE(waitUntil([&] { return snapshots.size() >= 3; }, std::chrono::seconds(20)));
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
