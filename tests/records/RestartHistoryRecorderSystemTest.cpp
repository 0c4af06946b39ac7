/*
 * Tests the restart-history recorder against a private session bus that runs a mock logind, and
 * against this machine's real boot id and disk. The first test connects its own willPowerOff
 * handler after the recorder's. That handler sees the saved file and the inhibitor state at the
 * moment the recorder's handler is done, and the test then checks that logind's shutdown lock
 * goes. The second test lines the fake clock and machine boot time up with the real boot and reads
 * free space from the real disk.
 */
#include "RecorderHarness.h"
#include "fakes/LogindInhibitors.h"
#include "fakes/PrivateBus.h"
#include "fakes/WaitUntil.h"
#include "health/UptimeReader.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

// The recorder with the real session bus protocol and on this machine.
namespace tolvenmark {
namespace {

using namespace testing;

class RestartHistoryRecorderSystemTest : public RecorderTest {};

// Asks logind itself rather than SessionEvents, so the lock is checked from the side that would
// hold up the shutdown.
bool holdsShutdownLock(const DBusMock& logind) {
    const auto locks = listInhibitors(logind);
    return std::find(locks.begin(), locks.end(), shutdownLock) != locks.end();
}

TEST_F(RestartHistoryRecorderSystemTest, ThePowerOffReadingIsOnDiskBeforeLogindMayGoOn) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    DBusMock* logind = bus.startLogind();
    ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
    SessionEvents events(bus.connection(), bus.connection());
    // Assigned before makeRecorder, so the recorder is built with these events rather than with
    // none.
    powerOffEvents = &events;
    makeRecorder(thisBoot());
    events.start();
    // Both sides must agree that the lock is taken; a PrepareForShutdown signal sent before that
    // would prove nothing about ordering.
    ASSERT_TRUE(waitUntil([&] { return events.holdsShutdownInhibitor() && holdsShutdownLock(*logind); }));

    // Handlers run in the order they were connected, and the lock goes only after the last: this one sees
    // what logind could see at that moment.
    std::optional<RestartHistory> onDisk;
    bool lockHeld = false;
    QObject::connect(&events, &SessionEvents::willPowerOff, &events, [&] {
        onDisk = saved();
        lockHeld = events.holdsShutdownInhibitor();
    });
    // New free space and a later time, so the power-off reading can be told apart from the one
    // taken at start.
    disk->free = 42;
    clock.advance(30);
    // PrepareForShutdown with true is logind's notice that a shutdown is about to begin.
    ASSERT_TRUE(logind->emitSignal(QStringLiteral("org.freedesktop.login1.Manager"),
                                   QStringLiteral("PrepareForShutdown"), QStringLiteral("b"), {true}));

    ASSERT_TRUE(waitUntil([&] { return onDisk.has_value(); }));
    // The lock was still held when the handler ran, so the save happened before logind could go
    // on.
    EXPECT_TRUE(lockHeld);
    ASSERT_TRUE(onDisk->latest.has_value());
    EXPECT_EQ(onDisk->latest->reading.at, clock.now());
    EXPECT_EQ(onDisk->latest->reading.freeDisk, 42);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (power off)")), 1);
    EXPECT_TRUE(waitUntil([&] { return !holdsShutdownLock(*logind); }));
    EXPECT_FALSE(events.holdsShutdownInhibitor());
}

TEST_F(RestartHistoryRecorderSystemTest, KeepsItsFileUnderThisMachinesBootId) {
    QFile bootIdFile(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    // Skipped where the kernel exposes no boot id, for example outside Linux.
    if (!bootIdFile.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "this machine has no boot id";
    }
    const std::string bootId = bootIdFile.readAll().trimmed().toStdString();
    const auto boot = readCurrentBoot(UptimeReader());
    ASSERT_TRUE(boot.has_value());
    ASSERT_EQ(boot->id, bootId);
    machine.bootTime = boot->date;
    // Uptime is 1000 at the first reading; the poll 10 seconds later gives the 1010 checked below.
    clock.set(boot->date + 1000);
    // Free space comes from the real filesystem, so only its sign can be checked.
    realDisk = true;

    RestartHistoryRecorder& r = makeRecorder(boot);
    // The start-up background read must have returned, or the next reading would carry no free
    // space.
    ASSERT_TRUE(waitUntil([&] { return !r.isReadingFreeDisk(); }));
    pollAfter(10);

    const RestartHistory stored = saved();
    ASSERT_TRUE(stored.latest.has_value());
    EXPECT_EQ(stored.latest->boot.id, bootId);
    EXPECT_EQ(stored.latest->reading.uptime, 1010);
    ASSERT_TRUE(stored.latest->reading.freeDisk.has_value());
    EXPECT_GE(*stored.latest->reading.freeDisk, 0);
}

} // namespace
} // namespace tolvenmark
