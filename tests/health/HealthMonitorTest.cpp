/*
 * Checks HealthMonitor's reading cycle: the first reading at start, later readings, failed reads,
 * kernel pressure events and the checks for pressure held over 600 s, interval and threshold
 * changes, and known-bug detection from the running system. Most tests use the MonitorTest harness
 * with a fake machine, clock, scheduler and log, and count signal emissions with SignalCount. The
 * remaining tests call the free functions pollTimerSettings, parseOsRelease, macOSVersionOf and
 * knownBugFor directly. The monitor publishes a snapshot, a level and swap and pressure histories,
 * and each has its own changed signal.
 */
#include "health/HealthMonitor.h"

#include "MonitorHarness.h"
#include "health/PollTimer.h"
#include "health/RunningSystem.h"
#include "platform/kernel/OsRelease.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeScheduler;
using ::testing::IsEmpty;
using testing::lenientThresholds;
using testing::MonitorTest;
using testing::SignalCount;

constexpr Date start{800107200.0}; // the fake clock's start

class HealthMonitorStart : public MonitorTest {};

TEST_F(HealthMonitorStart, TakesTheFirstReadingAtOnceWithOneStartLine) {
    // Set before make() so the very first reading reports this pending update.
    machine.update = std::optional<std::string>("Linux 6.12.9");
    // Interval 300 with stricter thresholds than make()'s defaults, under which the default
    // machine reads as yellow and not green.
    HealthMonitor& m = make(300, HealthThresholds{3600, 8'000'000'000, true});
    SignalCount levels(m, &HealthMonitor::levelChanged);
    EXPECT_FALSE(m.snapshot());
    EXPECT_FALSE(m.isPolling());

    // start() reads synchronously, so the snapshot and level exist as soon as it returns.
    m.start();

    ASSERT_TRUE(m.snapshot());
    HealthSnapshot expected;
    // The fake machine's defaults; sampledAt is the fake clock's time at start.
    expected.uptime = 86400;
    expected.memoryPressure = MemoryPressure::normal;
    expected.swapUsed = 1'000'000'000;
    expected.swapTotal = 4'000'000'000;
    expected.sampledAt = start;
    expected.pendingUpdate = QStringLiteral("Linux 6.12.9");
    expected.awake = 50000;
    EXPECT_EQ(*m.snapshot(), expected);
    EXPECT_EQ(m.level(), HealthLevel::yellow);
    // The single level change is logged as "Health starts yellow", not as a green → yellow
    // transition.
    EXPECT_EQ(levels(), 1);
    EXPECT_TRUE(m.isPolling());
    EXPECT_EQ(linesStartingWith(QStringLiteral("Health starts ")), 1);
    EXPECT_THAT(infoLines(), Contains(QStringLiteral("Health starts yellow")));
    EXPECT_EQ(linesStartingWith(QStringLiteral("Health green")), 0);
    EXPECT_THAT(
        debugLines(),
        Contains(QStringLiteral(
            "Snapshot (start): uptime 86400s, pressure 1, swap 1000000000 of 4000000000 bytes, update Linux 6.12.9")));
    EXPECT_THAT(debugLines(), Contains(QStringLiteral("Poll (start) took 0.00 ms, apps skipped")));

    // A second start() takes no new reading; the snapshot line count stays at one.
    m.start();
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (")), 1);
}

TEST_F(HealthMonitorStart, AReadingThatChangesOnlyItsTimeStillReplacesTheSnapshot) {
    HealthMonitor& m = make();
    m.start();
    SignalCount snapshots(m, &HealthMonitor::snapshotChanged);
    SignalCount levels(m, &HealthMonitor::levelChanged);
    SignalCount swaps(m, &HealthMonitor::swapHistoryChanged);
    SignalCount pressures(m, &HealthMonitor::pressureHistoryChanged);
    clock.advance(60);

    m.poll(QStringLiteral("check now"));

    EXPECT_EQ(m.snapshot()->sampledAt, start + 60);
    // Uptime advances with the fake clock: 86400 + 60 = 86460.
    EXPECT_EQ(m.snapshot()->uptime, 86460);
    EXPECT_EQ(snapshots(), 1);
    EXPECT_EQ(swaps(), 1);
    EXPECT_EQ(pressures(), 1);
    // Snapshot and both histories are republished, but the level is unchanged, so levelChanged
    // stays silent.
    EXPECT_EQ(levels(), 0);
    // The start reading's swap sample plus this reading's make two samples.
    EXPECT_EQ(m.swapHistory().samples.size(), 2U);
}

// A failed boot-time or swap read: the error is logged and every piece of published state stays, even when
// the reading's kernel query moved the pressure.
struct FailedRead {
    const char* name;
    std::optional<UptimeReader::ReadError> bootError;
    std::optional<SwapReader::ReadError> swapError;
    const char* line;
};
void PrintTo(const FailedRead& c, std::ostream* out) {
    *out << c.name;
}

class HealthMonitorFailedRead : public MonitorTest, public ::testing::WithParamInterface<FailedRead> {};

TEST_P(HealthMonitorFailedRead, LeavesTheSnapshotAndHistoriesAsTheyWere) {
    HealthMonitor& m = make();
    m.start();
    const HealthSnapshot before = *m.snapshot();
    const SwapHistory swapBefore = m.swapHistory();
    const PressureHistory pressureBefore = m.pressureHistory();
    SignalCount snapshots(m, &HealthMonitor::snapshotChanged);
    SignalCount swaps(m, &HealthMonitor::swapHistoryChanged);
    SignalCount pressures(m, &HealthMonitor::pressureHistoryChanged);
    machine.bootError = GetParam().bootError;
    machine.swapError = GetParam().swapError;
    clock.advance(60);

    m.poll(QStringLiteral("check now"));

    EXPECT_EQ(*m.snapshot(), before);
    // Level stays green, as published before the failing poll.
    EXPECT_EQ(m.level(), HealthLevel::green);
    EXPECT_EQ(m.swapHistory(), swapBefore);
    EXPECT_EQ(m.pressureHistory(), pressureBefore);
    // No changed signal at all, so observers see nothing of the failed reading.
    EXPECT_EQ(snapshots() + swaps() + pressures(), 0);
    EXPECT_THAT(errorLines(), ElementsAre(QString::fromUtf8(GetParam().line)));
    EXPECT_THAT(debugLines(), Contains(QStringLiteral("Poll (check now) took 0.00 ms, apps skipped")));
}

INSTANTIATE_TEST_SUITE_P(
    Reads, HealthMonitorFailedRead,
    ::testing::Values(FailedRead{"bootTime", UptimeReader::ReadError{UptimeReader::ReadError::Kind::clockUnavailable},
                                 std::nullopt, "Couldn't read health signals: clockUnavailable"},
                      FailedRead{"swap", std::nullopt, SwapReader::ReadError{14},
                                 "Couldn't read health signals: sysinfoFailed(errno: 14)"},
                      FailedRead{"both", UptimeReader::ReadError{UptimeReader::ReadError::Kind::clockUnavailable},
                                 SwapReader::ReadError{14}, "Couldn't read health signals: clockUnavailable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthMonitorStart, AFirstReadingThatFailsLeavesNoSnapshotAndNoStartLine) {
    machine.swapError = SwapReader::ReadError{5};
    HealthMonitor& m = make();
    m.start();
    // No start line is logged until a reading succeeds; polling still runs so that later readings
    // can try again.
    EXPECT_FALSE(m.snapshot());
    EXPECT_EQ(m.level(), HealthLevel::green);
    EXPECT_TRUE(m.isPolling());
    EXPECT_EQ(linesStartingWith(QStringLiteral("Health starts")), 0);

    machine.swapError.reset();
    m.poll(QStringLiteral("check now"));
    EXPECT_TRUE(m.snapshot());
    // The start line is deferred to the first successful reading and logged once.
    EXPECT_EQ(linesStartingWith(QStringLiteral("Health starts green")), 1);
}

TEST_F(HealthMonitorStart, AFailedPendingUpdateReadKeepsTheUpdateLastKnown) {
    // An unreadable update file is an error, not "no update", so it must not clear a value already
    // known.
    const PendingUpdateReader::ReadError unreadable{"/run/reboot-required", 21};
    machine.update = std::unexpected(unreadable);
    HealthMonitor& m = make();
    m.start();
    EXPECT_EQ(m.snapshot()->pendingUpdate, std::nullopt);

    machine.update = std::optional<std::string>("Debian GNU/Linux");
    m.poll(QStringLiteral("check now"));
    EXPECT_EQ(m.snapshot()->pendingUpdate, QStringLiteral("Debian GNU/Linux"));

    machine.update = std::unexpected(unreadable);
    clock.advance(60);
    m.poll(QStringLiteral("check now"));
    EXPECT_EQ(m.snapshot()->sampledAt, start + 60);
    // The reading's other fields update (sampledAt moves to start + 60) while pendingUpdate keeps
    // its last good value, and each failure is logged.
    EXPECT_EQ(m.snapshot()->pendingUpdate, QStringLiteral("Debian GNU/Linux"));
    EXPECT_THAT(
        errorLines(),
        ElementsAre(
            QStringLiteral("Couldn't read pending updates: unreadable(path: /run/reboot-required, errno: 21)"),
            QStringLiteral("Couldn't read pending updates: unreadable(path: /run/reboot-required, errno: 21)")));

    // A successful read that finds no update clears the field, unlike a failed read.
    machine.update = std::optional<std::string>{};
    m.poll(QStringLiteral("check now"));
    EXPECT_EQ(m.snapshot()->pendingUpdate, std::nullopt);
}

class HealthMonitorPressure : public MonitorTest {};

// A pressure event before start() has no snapshot to apply to and publishes nothing; the start
// reading then finds critical pressure by itself.
TEST_F(HealthMonitorPressure, EventsBeforeTheFirstSnapshotAreDropped) {
    HealthMonitor& m = make();
    SignalCount pressures(m, &HealthMonitor::pressureHistoryChanged);
    kernelReports(MemoryPressure::critical);
    EXPECT_FALSE(m.snapshot());
    EXPECT_EQ(m.level(), HealthLevel::green);
    EXPECT_EQ(pressures(), 0);

    m.start();
    EXPECT_EQ(m.snapshot()->memoryPressure, MemoryPressure::critical);
    EXPECT_EQ(m.level(), HealthLevel::red);
    // The start reading owns the new pressure, so no separate "memory pressure changed" snapshot
    // is logged.
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (memory pressure changed)")), 0);
}

TEST_F(HealthMonitorPressure, AChangeSeenByAReadingIsTakenByThatReadingAlone) {
    HealthMonitor& m = make();
    m.start();
    SignalCount pressures(m, &HealthMonitor::pressureHistoryChanged);
    machine.kernelPressure = 2;
    clock.advance(60);

    m.poll(QStringLiteral("check now"));

    EXPECT_EQ(m.snapshot()->memoryPressure, MemoryPressure::warning);
    EXPECT_EQ(pressures(), 1);
    // The reading carries the new pressure itself, without a separate "memory pressure changed"
    // snapshot, and warningSince is the reading's time.
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (memory pressure changed)")), 0);
    EXPECT_EQ(m.pressureHistory().warningSince, start + 60);
}

// A reading that finds a new level and then fails on swap still hands the level on: the last snapshot is
// applied again with it, as for a pressure event.
TEST_F(HealthMonitorPressure, AFailedReadingDoesNotSwallowTheLevelItRead) {
    HealthMonitor& m = make();
    m.start();
    const HealthSnapshot before = *m.snapshot();
    machine.kernelPressure = 4;
    machine.swapError = SwapReader::ReadError{14};
    clock.advance(30);

    m.poll(QStringLiteral("check now"));

    HealthSnapshot expected = before;
    expected.memoryPressure = MemoryPressure::critical;
    // Everything except the pressure still comes from the start reading, including sampledAt =
    // start.
    EXPECT_EQ(*m.snapshot(), expected);
    EXPECT_EQ(m.level(), HealthLevel::red);
    // Both of the pressure history's times are start + 30, the poll's time.
    EXPECT_EQ(m.pressureHistory(), (PressureHistory{start + 30, start + 30}));

    // Failing again at the same level re-applies nothing.
    SignalCount pressures(m, &HealthMonitor::pressureHistoryChanged);
    // Pressure is already critical, so a second failed read at the same level leaves the history
    // untouched.
    m.poll(QStringLiteral("check now"));
    EXPECT_EQ(pressures(), 0);
}

TEST_F(HealthMonitorPressure, CriticalReappliesTheSnapshotAndTurnsRedAtOnce) {
    HealthMonitor& m = make();
    m.start();
    const HealthSnapshot before = *m.snapshot();
    clock.advance(30);

    kernelReports(MemoryPressure::critical);

    HealthSnapshot expected = before;
    expected.memoryPressure = MemoryPressure::critical;
    EXPECT_EQ(*m.snapshot(), expected);
    // The event changes only the pressure; the snapshot keeps its original sampledAt.
    EXPECT_EQ(m.snapshot()->sampledAt, start);
    EXPECT_EQ(m.level(), HealthLevel::red);
    // Both of the history's times are set at start + 30 when critical pressure is first seen.
    EXPECT_EQ(m.pressureHistory(), (PressureHistory{start + 30, start + 30}));
    EXPECT_THAT(infoLines(), Contains(QStringLiteral("Health green → red")));
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (memory pressure changed): uptime 86400s, pressure 4")), 1);
}

TEST_F(HealthMonitorPressure, HeldPressureIsReappliedOnceAfterSixHundredSeconds) {
    HealthMonitor& m = make();
    m.start();
    clock.advance(10);
    // Warning starts at start + 10, so it counts as held at start + 610.
    kernelReports(MemoryPressure::warning);
    ASSERT_EQ(scheduler.pendingCount(), 1U);
    EXPECT_EQ(scheduler.lastRequest()->delay, 600);
    EXPECT_EQ(scheduler.lastRequest()->variant, FakeScheduler::Variant::afterThroughSuspend);

    // A reading in between replaces the task with one for the time that is left.
    scheduler.advance(200);
    m.poll(QStringLiteral("check now"));
    EXPECT_EQ(scheduler.pendingCount(), 1U);
    // The poll comes at start + 210, so 600 - 200 = 400 s remain; the old task is replaced, not
    // added to.
    EXPECT_EQ(scheduler.lastRequest()->delay, 400);

    // 399 s later is one second short of start + 610, so the pressure is not yet held.
    scheduler.advance(399);
    EXPECT_FALSE(m.snapshot()->highPressureHeld);
    scheduler.advance(1);
    EXPECT_TRUE(m.snapshot()->highPressureHeld);
    // Held warning pressure raises the level to yellow, and no task is left pending.
    EXPECT_EQ(m.level(), HealthLevel::yellow);
    EXPECT_EQ(scheduler.pendingCount(), 0U);

    // The held check runs once and is not repeated while the pressure stays.
    scheduler.advance(3600);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (memory pressure held)")), 1);
}

// Critical pressure counts once it has lasted 600 s itself, often a few seconds after the warning did: the
// check after the warning's is one at that moment. Its apply leaves the snapshot as it was and records the
// pressure history, whose observers decide again.
TEST_F(HealthMonitorPressure, CriticalPressureIsReappliedWhenItIsHeldItself) {
    HealthMonitor& m = make();
    m.start();
    kernelReports(MemoryPressure::warning);
    // Critical arrives at start + 2, while the warning's check is due at start + 600, which is 598
    // s away.
    scheduler.advance(2);
    kernelReports(MemoryPressure::critical);
    ASSERT_EQ(scheduler.pendingCount(), 1U);
    EXPECT_EQ(scheduler.lastRequest()->delay, 598);

    scheduler.advance(598);
    EXPECT_TRUE(m.snapshot()->highPressureHeld);
    ASSERT_EQ(scheduler.pendingCount(), 1U);
    // Critical counts as held at 2 + 600 = start + 602, so a 2 s check follows the warning's one.
    EXPECT_EQ(scheduler.lastRequest()->delay, 2);
    EXPECT_EQ(scheduler.lastRequest()->variant, FakeScheduler::Variant::afterThroughSuspend);

    SignalCount histories(m, &HealthMonitor::pressureHistoryChanged);
    SignalCount snapshots(m, &HealthMonitor::snapshotChanged);
    scheduler.advance(2);
    EXPECT_EQ(histories(), 1);
    // The critical check records only the pressure history; the snapshot is not republished.
    EXPECT_EQ(snapshots(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    scheduler.advance(3600);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (memory pressure held)")), 1);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (critical pressure held)")), 1);
}

// Critical from the start of the episode is held at the warning's moment: one check serves both.
TEST_F(HealthMonitorPressure, CriticalFromTheStartIsHeldByOneCheck) {
    HealthMonitor& m = make();
    m.start();
    kernelReports(MemoryPressure::critical);
    // Warning and critical both began at start, so both are held at start + 600 and one check
    // covers them.
    scheduler.advance(600);
    EXPECT_TRUE(m.snapshot()->highPressureHeld);
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (memory pressure held)")), 1);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (critical pressure held)")), 0);
}

TEST_F(HealthMonitorPressure, PressureBackToNormalCancelsTheHeldCheck) {
    HealthMonitor& m = make();
    m.start();
    kernelReports(MemoryPressure::warning);
    scheduler.advance(300);

    // Normal pressure clears warningSince and cancels the pending check at start + 600.
    kernelReports(MemoryPressure::normal);

    EXPECT_EQ(m.pressureHistory().warningSince, std::nullopt);
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    scheduler.advance(3600);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (memory pressure held)")), 0);
    EXPECT_FALSE(m.snapshot()->highPressureHeld);
}

TEST_F(HealthMonitorPressure, AReadingAfterLongHeldPressureCountsItAtOnce) {
    HealthMonitor& m = make();
    m.start();
    kernelReports(MemoryPressure::warning);
    // The clock jumps while the scheduler does not run, so the task has not fired even though
    // warning has lasted 700 s.
    clock.advance(700); // the task has not run: the machine was busy

    m.poll(QStringLiteral("check now"));

    // 700 s is past 600, so the poll marks the pressure as held and cancels the task it made
    // redundant.
    EXPECT_TRUE(m.snapshot()->highPressureHeld);
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

class HealthMonitorSettings : public MonitorTest {};

// A new interval and the swap history window it should produce.
struct IntervalChange {
    const char* name;
    double to;
    double window;
};
void PrintTo(const IntervalChange& c, std::ostream* out) {
    *out << c.name;
}

class HealthMonitorInterval : public MonitorTest, public ::testing::WithParamInterface<IntervalChange> {};

TEST_P(HealthMonitorInterval, SetsTheSwapWindowAndRestartsPollingWithAReading) {
    HealthMonitor& m = make(300);
    m.start();
    SignalCount intervals(m, &HealthMonitor::intervalChanged);
    SignalCount swaps(m, &HealthMonitor::swapHistoryChanged);
    clock.advance(20);

    m.setInterval(GetParam().to);

    EXPECT_EQ(m.interval(), GetParam().to);
    EXPECT_EQ(m.swapHistory().window, GetParam().window);
    EXPECT_EQ(intervals(), 1);
    // Two swap-history signals: the new window, then the record from the restart reading.
    EXPECT_EQ(swaps(), 2); // the window, then the reading's record
    EXPECT_TRUE(m.isPolling());
    // Polling is paused and restarted, and the restart takes a reading at once at start + 20.
    EXPECT_THAT(debugLines(), Contains(QStringLiteral("Polling paused (interval changed)")));
    EXPECT_EQ(m.snapshot()->sampledAt, start + 20);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (interval changed)")), 1);
}

// 60 and 900 both keep a 3600 s window, while 1800 widens it to 5400.
INSTANTIATE_TEST_SUITE_P(Choices, HealthMonitorInterval,
                         ::testing::Values(IntervalChange{"to60", 60, 3600}, IntervalChange{"to900", 900, 3600},
                                           IntervalChange{"to1800", 1800, 5400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthMonitorSettings, TheSameIntervalOrThresholdsAgainDoNothing) {
    HealthMonitor& m = make(300);
    m.start();
    log.clear();
    SignalCount intervals(m, &HealthMonitor::intervalChanged);
    SignalCount thresholds(m, &HealthMonitor::thresholdsChanged);
    SignalCount swaps(m, &HealthMonitor::swapHistoryChanged);
    SignalCount snapshots(m, &HealthMonitor::snapshotChanged);

    m.setInterval(300);
    // Setting lenientThresholds changes nothing, so they equal the thresholds make() installs.
    m.setThresholds(lenientThresholds);

    EXPECT_EQ(intervals() + thresholds() + swaps() + snapshots(), 0);
    // Unchanged settings produce no log lines either, not even a pause.
    EXPECT_THAT(log.messages(), IsEmpty());
}

// Before start there is no reading or polling to restart, so only the swap window follows the
// interval.
TEST_F(HealthMonitorSettings, AnIntervalBeforeTheStartOnlyMovesTheSwapWindow) {
    HealthMonitor& m = make(300);
    m.setInterval(1800);
    EXPECT_EQ(m.swapHistory().window, 5400);
    EXPECT_FALSE(m.snapshot());
    EXPECT_FALSE(m.isPolling());
    EXPECT_EQ(linesStartingWith(QStringLiteral("Polling paused")), 0);
}

TEST_F(HealthMonitorSettings, NewThresholdsReLevelWithoutTouchingTheSnapshot) {
    HealthMonitor& m = make();
    m.start();
    const HealthSnapshot before = *m.snapshot();
    const PressureHistory pressureBefore = m.pressureHistory();
    SignalCount snapshots(m, &HealthMonitor::snapshotChanged);
    SignalCount levels(m, &HealthMonitor::levelChanged);
    SignalCount pressures(m, &HealthMonitor::pressureHistoryChanged);

    // The same stricter thresholds as the first test; the level is recomputed from the existing
    // snapshot without a new reading.
    m.setThresholds(HealthThresholds{3600, 8'000'000'000, true});

    EXPECT_EQ(m.level(), HealthLevel::yellow);
    EXPECT_EQ(levels(), 1);
    EXPECT_EQ(snapshots() + pressures(), 0);
    EXPECT_EQ(*m.snapshot(), before);
    EXPECT_EQ(m.pressureHistory(), pressureBefore);
    EXPECT_THAT(infoLines(), Contains(QStringLiteral("Health green → yellow")));
    EXPECT_EQ(linesStartingWith(QStringLiteral("Health green → ")), 1);
}

TEST_F(HealthMonitorSettings, ThresholdsWithoutASnapshotChangeNoLevel) {
    HealthMonitor& m = make();
    SignalCount levels(m, &HealthMonitor::levelChanged);
    // The thresholds are stored, but with no snapshot there is nothing to level, so the level
    // stays green.
    m.setThresholds(HealthThresholds{0, 0, true});
    EXPECT_EQ(m.thresholds(), (HealthThresholds{0, 0, true}));
    EXPECT_EQ(m.level(), HealthLevel::green);
    EXPECT_EQ(levels(), 0);
}

// The timer may fire a tenth of the interval late; Qt's coarse timer stays within that. No interval at all
// polls at the shortest one the settings offer rather than spinning.
TEST(PollTimer, LeewayIsATenthOfTheInterval) {
    struct Row {
        double interval;
        PollTimerSettings settings;
    };
    // Each row gives an interval in seconds, then the expected milliseconds, leeway and timer
    // type. 0.001 s is 1 ms with a leeway of 0 and so a precise timer; zero, negative and NaN
    // intervals fall back to 60 s; +infinity clamps to 2147483647 ms, whose tenth truncates to
    // 214748364.
    const Row rows[] = {
        {60, {60'000, 6'000, Qt::CoarseTimer}},
        {300, {300'000, 30'000, Qt::CoarseTimer}},
        {900, {900'000, 90'000, Qt::CoarseTimer}},
        {1800, {1'800'000, 180'000, Qt::CoarseTimer}},
        {0.2, {200, 20, Qt::CoarseTimer}},
        {0.001, {1, 0, Qt::PreciseTimer}},
        {0, {60'000, 6'000, Qt::CoarseTimer}},
        {-5, {60'000, 6'000, Qt::CoarseTimer}},
        {-std::numeric_limits<double>::infinity(), {60'000, 6'000, Qt::CoarseTimer}},
        {std::numeric_limits<double>::quiet_NaN(), {60'000, 6'000, Qt::CoarseTimer}},
        {std::numeric_limits<double>::infinity(), {2147483647, 214748364, Qt::CoarseTimer}},
    };
    for (const Row& row : rows) {
        // Streaming the interval names the failing row in the gtest message.
        EXPECT_EQ(pollTimerSettings(row.interval), row.settings) << row.interval;
    }
}

class HealthMonitorKnownBug : public MonitorTest {};

// Parses a Debian os-release: its ID is not macOS, so no version and no known bug.
TEST_F(HealthMonitorKnownBug, ALinuxSystemHasNoMacOSVersionAndSoNoKnownBug) {
    const OsRelease debian = parseOsRelease("PRETTY_NAME=\"Debian GNU/Linux 26 (forky)\"\nNAME=\"Debian GNU/Linux\"\n"
                                            "VERSION_ID=\"26.1\"\nID=debian\n");
    EXPECT_EQ(macOSVersionOf(debian), std::nullopt);
    machine.version = macOSVersionOf(debian);
    HealthMonitor& m = make();
    m.start();
    EXPECT_EQ(m.knownBug(), std::nullopt);
    EXPECT_EQ(m.snapshot()->knownBug, std::nullopt);
}

TEST_F(HealthMonitorKnownBug, AnAffectedMacOSVersionPutsTheBugInEverySnapshot) {
    // A version for which knownBugFor reports tcpClockWrap; the same bug is copied into the
    // snapshot.
    machine.version = MacOSVersion{26, 1, 0};
    HealthMonitor& m = make();
    m.start();
    ASSERT_TRUE(m.knownBug());
    EXPECT_EQ(m.knownBug()->id, KnownBug::ID::tcpClockWrap);
    EXPECT_EQ(m.snapshot()->knownBug, m.knownBug());
}

TEST(RunningSystem, OnlyAMacOSReleaseNamesAMacOSVersion) {
    // Only ID=macos yields a version; an Ubuntu release with a similar-looking VERSION_ID yields
    // none, and 26.4.0 has no known bug.
    EXPECT_EQ(macOSVersionOf(parseOsRelease("ID=macos\nVERSION_ID=26.3.1\n")), (MacOSVersion{26, 3, 1}));
    EXPECT_EQ(macOSVersionOf(parseOsRelease("ID=ubuntu\nVERSION_ID=26.04\n")), std::nullopt);
    EXPECT_EQ(knownBugFor(MacOSVersion{26, 4, 0}), std::nullopt);
    EXPECT_EQ(knownBugFor(std::nullopt), std::nullopt);
}

} // namespace
} // namespace tolvenmark
