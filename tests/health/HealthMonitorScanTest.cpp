#include "MonitorHarness.h"
#include "health/HealthMonitor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::MonitorTest;

constexpr Date start{800107200.0};

// The per-app scan's place in a reading, with a scan that notes when it ran and a background that runs
// only when the test says so.
class HealthMonitorScan : public MonitorTest {
protected:
    HealthMonitor& makeScanning(double interval = 300) {
        HealthMonitor::Dependencies d = dependencies();
        d.scanApps = true;
        d.appScan = [this](Date at, MemoryPressure) {
            scansStarted.push_back(at);
            return HealthMonitor::ScanRecord([this, at] { recorded.push_back(at); });
        };
        d.runScanOffMain = [this](std::function<HealthMonitor::ScanRecord()> scan,
                                  std::function<void(HealthMonitor::ScanRecord)> done) {
            inBackground.push_back([scan, done] { done(scan()); });
        };
        monitor = std::make_unique<HealthMonitor>(interval, testing::lenientThresholds, std::move(d));
        return *monitor;
    }
    void finishBackground() {
        auto running = std::move(inBackground);
        inBackground.clear();
        for (const auto& work : running) {
            work();
        }
    }

    std::vector<Date> scansStarted;
    std::vector<Date> recorded;
    std::vector<std::function<void()>> inBackground;
};

TEST_F(HealthMonitorScan, RequestedReadingsApplyAtOnceAndTimerReadingsWaitForTheirScan) {
    HealthMonitor& m = makeScanning();
    m.start();
    ASSERT_TRUE(m.snapshot());
    EXPECT_EQ(m.snapshot()->sampledAt, start);
    EXPECT_THAT(recorded, IsEmpty()); // the scan runs off the main thread
    EXPECT_THAT(debugLines(), Contains(QStringLiteral("Poll (start) took 0.00 ms, apps read off main")));
    finishBackground();
    EXPECT_THAT(recorded, ElementsAre(start));

    clock.advance(300);
    m.poll(QStringLiteral("poll"), true);
    EXPECT_EQ(m.snapshot()->sampledAt, start); // not yet: the scan runs
    ASSERT_EQ(inBackground.size(), 1U);

    finishBackground();
    EXPECT_THAT(recorded, ElementsAre(start, start + 300));
    EXPECT_EQ(m.snapshot()->sampledAt, start + 300);
    EXPECT_THAT(debugLines(), Contains(QStringLiteral("Poll (poll) took 0.00 ms on main, apps read off main")));
}

// A scan stuck in a read of /proc: its timer reading goes on without it after the wait, and is not applied
// twice when the scan comes back at last.
TEST_F(HealthMonitorScan, ATimerReadingWaitsForItsScanOnlySoLong) {
    HealthMonitor& m = makeScanning();
    m.start();
    finishBackground();
    clock.advance(300);
    m.poll(QStringLiteral("poll"), true);

    scheduler.advance(HealthMonitor::scanWait - 1);
    EXPECT_EQ(m.snapshot()->sampledAt, start);
    scheduler.advance(1);
    EXPECT_EQ(m.snapshot()->sampledAt, start + 300);
    EXPECT_THAT(debugLines(), Contains(QStringLiteral("Poll (poll) took 0.00 ms on main, apps not read in time")));

    finishBackground();
    EXPECT_EQ(m.snapshot()->sampledAt, start + 300);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (poll)")), 1);
}

// A scan not back within its bound is left behind, whether a timer reading waits for it or the start's reading
// was applied at once: when it returns at last, after the next reading went on without it, what it found is stale
// (apps that quit since, pids that are other processes now) and nothing of it is recorded. The next due reading
// scans as usual.
TEST_F(HealthMonitorScan, AScanLeftBehindRecordsNothingWhenItReturns) {
    struct Row {
        const char* name;
        bool timerReading; // else the start's
    };
    for (const Row row : {Row{"a timer reading's scan", true}, Row{"the start's scan", false}}) {
        recorded.clear();
        scansStarted.clear();
        clock.set(start);
        HealthMonitor& m = makeScanning();
        m.start();
        if (row.timerReading) {
            finishBackground();
            clock.advance(300);
            m.poll(QStringLiteral("poll"), true);
        }
        const std::vector<Date> before = recorded;
        scheduler.advance(HealthMonitor::scanWait);
        clock.advance(300);
        m.poll(QStringLiteral("poll"), true);
        EXPECT_EQ(m.snapshot()->sampledAt, clock.now()) << row.name;

        finishBackground(); // hours later
        EXPECT_EQ(recorded, before) << row.name;
        EXPECT_EQ(linesStartingWith(QStringLiteral("Apps read in 0.00 ms off main, too late to count")), 1) << row.name;

        clock.advance(300);
        m.poll(QStringLiteral("poll"), true);
        finishBackground();
        ASSERT_FALSE(recorded.empty()) << row.name;
        EXPECT_EQ(scansStarted.back(), clock.now()) << row.name;
        EXPECT_EQ(recorded.back(), clock.now()) << row.name;
        monitor.reset();
        log.clear();
    }
}

// While a scan has not returned no other starts beside it, however many fall due: each reading is applied at
// once without new app memory, and the scan's return puts no older snapshot back.
TEST_F(HealthMonitorScan, OneScanAtATime) {
    HealthMonitor& m = makeScanning();
    m.start();
    finishBackground();
    clock.advance(300);
    m.poll(QStringLiteral("poll"), true);
    clock.advance(150);
    m.poll(QStringLiteral("check now")); // due again
    EXPECT_EQ(m.snapshot()->sampledAt, start + 450);
    clock.advance(300);
    m.poll(QStringLiteral("poll"), true);
    EXPECT_EQ(m.snapshot()->sampledAt, start + 750); // at once
    EXPECT_EQ(inBackground.size(), 1U);
    EXPECT_EQ(linesStartingWith(QStringLiteral("The last app scan has not returned; reading without it")), 1);

    finishBackground();
    EXPECT_THAT(scansStarted, ElementsAre(start, start + 300));
    EXPECT_THAT(recorded, ElementsAre(start, start + 300));
    EXPECT_EQ(m.snapshot()->sampledAt, start + 750);

    clock.advance(300);
    m.poll(QStringLiteral("poll"), true);
    finishBackground();
    EXPECT_THAT(scansStarted, ElementsAre(start, start + 300, start + 1050));
}

// A "check now" that lands while a timer reading's scan runs applies a later snapshot; the scan's completion
// must record its apps but not put its older snapshot back.
TEST_F(HealthMonitorScan, AScanCompletionNeverAppliesAnOlderSnapshot) {
    HealthMonitor& m = makeScanning();
    m.start();
    finishBackground();
    clock.advance(300);
    m.poll(QStringLiteral("poll"), true);
    clock.advance(60);
    machine.swap.used = 2'000'000'000;
    m.poll(QStringLiteral("check now")); // 60 s after the scan began: no scan of its own
    ASSERT_EQ(m.snapshot()->sampledAt, start + 360);

    finishBackground();

    EXPECT_THAT(recorded, ElementsAre(start, start + 300));
    EXPECT_EQ(m.snapshot()->sampledAt, start + 360);
    EXPECT_EQ(m.snapshot()->swapUsed, 2'000'000'000U);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Poll (poll) took ")), 1);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (poll)")), 0);
}

// Memory pressure makes a scan slow: a pressure event meanwhile applies at once, and the scan's completion
// still applies its newer reading, with the level of that moment.
TEST_F(HealthMonitorScan, PressureEventsWhileTheScanRunsApplyAtOnceAndItsCompletionStillApplies) {
    HealthMonitor& m = makeScanning();
    m.start();
    kernelReports(MemoryPressure::warning); // the start's own scan runs: applies at once
    EXPECT_EQ(m.snapshot()->memoryPressure, MemoryPressure::warning);
    kernelReports(MemoryPressure::normal);
    finishBackground();
    clock.advance(300);
    m.poll(QStringLiteral("poll"), true);

    clock.advance(20);
    kernelReports(MemoryPressure::critical);
    EXPECT_EQ(m.snapshot()->memoryPressure, MemoryPressure::critical);
    EXPECT_EQ(m.snapshot()->sampledAt, start);
    EXPECT_EQ(m.level(), HealthLevel::red);
    EXPECT_EQ(m.pressureHistory(), (PressureHistory{start + 320, start + 320}));

    clock.advance(20);
    kernelReports(MemoryPressure::warning);
    finishBackground();
    EXPECT_EQ(m.snapshot()->sampledAt, start + 300);
    EXPECT_EQ(m.snapshot()->memoryPressure, MemoryPressure::warning);
    EXPECT_EQ(m.pressureHistory(), (PressureHistory{start + 320, std::nullopt}));
}

// Polling that paused meanwhile makes a scan stale, also once it resumed: the wake's reading does not scan
// beside it, and what the scan finds later is not recorded.
TEST_F(HealthMonitorScan, AScanFinishingAfterPollingPausedIsDroppedWhole) {
    for (const bool resumed : {false, true}) {
        recorded.clear();
        log.clear();
        const Date began = clock.now();
        HealthMonitor& m = makeScanning();
        m.start();
        finishBackground();
        clock.advance(300);
        m.poll(QStringLiteral("poll"), true);
        Q_EMIT events.screensDidSleep();
        if (resumed) {
            clock.advance(150);
            Q_EMIT events.screensDidWake();
        }

        finishBackground();

        EXPECT_THAT(recorded, ElementsAre(began)) << "resumed " << resumed;
        EXPECT_EQ(m.snapshot()->sampledAt, resumed ? began + 450 : began) << "resumed " << resumed;
        EXPECT_EQ(linesStartingWith(QStringLiteral("Poll (poll) took ")), 1);
        kernelReports(MemoryPressure::warning);
        EXPECT_EQ(m.snapshot()->memoryPressure, MemoryPressure::warning);
        monitor.reset();
        machine.kernelPressure = rawValue(MemoryPressure::normal);
    }
}

// Due 300 s less half the interval after the last scan began.
TEST_F(HealthMonitorScan, TheDueRuleFollowsTheInterval) {
    struct Row {
        double interval;
        double after;
        bool scans;
    };
    const Row rows[] = {
        {60, 269, false}, {60, 270, true}, {300, 149, false}, {300, 150, true}, {900, 1, true}, {1800, 1, true},
    };
    for (const Row& row : rows) {
        scansStarted.clear();
        HealthMonitor& m = makeScanning(row.interval);
        m.start();
        finishBackground();
        clock.advance(row.after);
        m.poll(QStringLiteral("check now"));
        finishBackground();
        EXPECT_EQ(scansStarted.size(), row.scans ? 2U : 1U) << row.interval << " s after " << row.after << " s";
        monitor.reset();
    }
}

// Timer readings at 60 s scan about every fifth time, at 300 s every time, at 900 s every time too.
TEST_F(HealthMonitorScan, TimerReadingsScanWhenDue) {
    struct Row {
        double interval;
        int readings;
        std::vector<double> scansAt;
    };
    const Row rows[] = {
        {60, 11, {0, 300, 600}},
        {300, 3, {0, 300, 600, 900}},
        {900, 2, {0, 900, 1800}},
    };
    for (const Row& row : rows) {
        scansStarted.clear();
        clock.set(start);
        HealthMonitor& m = makeScanning(row.interval);
        m.start();
        finishBackground();
        for (int reading = 0; reading < row.readings; ++reading) {
            clock.advance(row.interval);
            m.poll(QStringLiteral("poll"), true);
            finishBackground();
        }
        std::vector<double> offsets;
        for (const Date at : scansStarted) {
            offsets.push_back(at.since(start));
        }
        EXPECT_EQ(offsets, row.scansAt) << "every " << row.interval << " s";
        monitor.reset();
    }
}

TEST_F(HealthMonitorScan, WithoutAScanEveryReadingSkipsIt) {
    HealthMonitor& m = make(1800);
    m.start();
    m.poll(QStringLiteral("poll"), true);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Poll (poll) took 0.00 ms, apps skipped")), 1);
    EXPECT_THAT(inBackground, IsEmpty());
}

} // namespace
} // namespace tolvenmark
