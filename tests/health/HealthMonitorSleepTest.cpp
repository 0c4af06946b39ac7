/*
 * Checks how HealthMonitor handles system sleep, display sleep and wake: polling pauses and
 * resumes, a wake takes its own reading, a sleep of at least four hours is compared with the
 * reading before it, and one later check runs five minutes after such a wake. The fixture drives
 * the harness's fake clock, fake machine values and fake scheduler, emits session signals, and
 * then reads the monitor's state and log. Order matters: a sleep is noted only once a snapshot
 * exists, and anything set on the machine before didWake is what the wake reading sees.
 */
#include "MonitorHarness.h"
#include "health/HealthMonitor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeScheduler;
using testing::MonitorTest;
using testing::SignalCount;

// Every sampledAt and AfterSleep time below is written as an offset from this, e.g. start + 28800
// for an eight-hour sleep.
constexpr Date start{800107200.0};
// Decimal gigabyte, so the log shows 2 * gb as 2000000000 bytes; the harness machine starts with 1
// gb of swap used.
constexpr std::uint64_t gb = 1'000'000'000;

class HealthMonitorSleep : public MonitorTest {
protected:
    // Asleep for `seconds` of wall time; the machine comes back with `pressure` and `swapUsed`.
    void sleepFor(double seconds, MemoryPressure pressure, std::uint64_t swapUsed) {
        // willSleep is emitted before the clock moves, so the noted pre-sleep reading keeps the
        // old time.
        Q_EMIT events.willSleep();
        clock.advance(seconds);
        // Set before didWake so the reading taken at wake sees the new values; the log shows
        // warning as pressure 2 against normal's 1.
        machine.kernelPressure = rawValue(pressure);
        machine.swap.used = swapUsed;
        Q_EMIT events.didWake();
    }
    // Readings in the order their snapshots were applied, by reason.
    std::vector<QString> snapshotReasons() const {
        // Each debug line "Snapshot (reason): ..." gives "reason": the text after the first '(' is
        // cut at its first ')', e.g. "Snapshot (after sleep): uptime ..." gives "after sleep".
        std::vector<QString> reasons;
        for (const QString& line : debugLines()) {
            if (line.startsWith(QStringLiteral("Snapshot ("))) {
                reasons.push_back(line.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0));
            }
        }
        return reasons;
    }
    // The pending looks five minutes after a wake (a held-pressure check may wait beside them).
    long pendingLaterChecks() const {
        // Only active requests count, so a cancelled later check drops out; the 300-second delay
        // keeps other pending tasks out of the count.
        return std::ranges::count_if(scheduler.requests(),
                                     [](const FakeScheduler::Request& r) { return r.isActive() && r.delay == 300; });
    }
    // Info lines without the "Health " level lines, which leaves only the sleep comparison lines.
    std::vector<QString> sleepLines() const {
        std::vector<QString> lines;
        for (const QString& line : infoLines()) {
            if (!line.startsWith(QStringLiteral("Health "))) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

// Polling pauses before the sleep is noted and resumes with its reading before the wake is compared, so the
// comparison takes the wake's own reading instead of making another.
TEST_F(HealthMonitorSleep, SleepAndWakeHandlersRunInOrder) {
    HealthMonitor& m = make();
    m.start();
    std::vector<QString> seen;
    // Both lambdas append in emission order, so the vector shows whether polling resumed before
    // the comparison was published.
    QObject::connect(&m, &HealthMonitor::isPollingChanged, &m,
                     [&] { seen.push_back(m.isPolling() ? QStringLiteral("polling") : QStringLiteral("paused")); });
    QObject::connect(&m, &HealthMonitor::afterSleepChanged, &m, [&] { seen.push_back(QStringLiteral("compared")); });

    // 28800 s is eight hours, which the log writes as 480 min.
    sleepFor(28800, MemoryPressure::warning, 2 * gb);

    EXPECT_THAT(seen, ElementsAre(QStringLiteral("paused"), QStringLiteral("polling"), QStringLiteral("compared")));
    EXPECT_THAT(snapshotReasons(), ElementsAre(QStringLiteral("start"), QStringLiteral("didWake")));
    EXPECT_THAT(debugLines(), Contains(QStringLiteral("Polling paused (willSleep)")));
    // Before the sleep: the start reading (normal, 1 gb). After it: the values set in sleepFor.
    // The last time is the wake reading's, because no later check has run yet.
    const AfterSleep expected{start,  start + 28800, MemoryPressure::normal, gb, MemoryPressure::warning,
                              2 * gb, start + 28800};
    EXPECT_EQ(m.afterSleep(), expected);
    EXPECT_THAT(sleepLines(), ElementsAre(QStringLiteral("After 480 min asleep: pressure 1 → 2, swap 1000000000 → "
                                                         "2000000000 bytes")));
}

// A display sleep pauses polling like a system sleep but leaves no sleep to compare, so the wake
// that follows finds nothing.
TEST_F(HealthMonitorSleep, DisplaySleepPausesWithoutNotingASleep) {
    HealthMonitor& m = make();
    m.start();
    Q_EMIT events.screensDidSleep();
    EXPECT_FALSE(m.isPolling());
    EXPECT_THAT(debugLines(), Contains(QStringLiteral("Polling paused (screensDidSleep)")));

    clock.advance(60);
    // An explicit poll still takes a reading while polling is paused.
    m.poll(QStringLiteral("check now"));
    EXPECT_EQ(m.snapshot()->sampledAt, start + 60);

    Q_EMIT events.screensDidSleep(); // paused already: not even a log line
    EXPECT_EQ(linesStartingWith(QStringLiteral("Polling paused")), 1);

    clock.advance(20000);
    // Resuming takes a reading at once: 60 + 20000 s after start gives start + 20060.
    Q_EMIT events.screensDidWake();
    EXPECT_TRUE(m.isPolling());
    EXPECT_EQ(m.snapshot()->sampledAt, start + 20060);
    // Even after 20000 s of display sleep, a didWake with no noted willSleep yields no comparison.
    Q_EMIT events.didWake();
    EXPECT_EQ(m.afterSleep(), std::nullopt);
    EXPECT_THAT(snapshotReasons(),
                ElementsAre(QStringLiteral("start"), QStringLiteral("check now"), QStringLiteral("screensDidWake")));
}

// A sleep length and whether the monitor is expected to compare across it.
struct SleepLength {
    const char* name;
    double seconds;
    bool compared;
};
// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const SleepLength& c, std::ostream* out) {
    *out << c.name;
}

class HealthMonitorSleepLength : public HealthMonitorSleep, public ::testing::WithParamInterface<SleepLength> {};

TEST_P(HealthMonitorSleepLength, OnlyALongSleepIsCompared) {
    HealthMonitor& m = make();
    m.start();
    SignalCount comparisons(m, &HealthMonitor::afterSleepChanged);

    // Pressure and swap change across the sleep in both cases, so only the sleep's length decides
    // whether a comparison is made.
    sleepFor(GetParam().seconds, MemoryPressure::warning, 2 * gb);

    EXPECT_EQ(m.snapshot()->sampledAt, start + GetParam().seconds); // the wake's own reading
    EXPECT_EQ(comparisons(), GetParam().compared ? 1 : 0);
    EXPECT_EQ(m.afterSleep().has_value(), GetParam().compared);
    // A compared sleep leaves exactly one pending five-minute check; an uncompared one leaves
    // none.
    EXPECT_EQ(pendingLaterChecks(), GetParam().compared ? 1 : 0);
    if (GetParam().compared) {
        EXPECT_EQ(scheduler.lastRequest()->delay, 300);
        EXPECT_EQ(scheduler.lastRequest()->variant, FakeScheduler::Variant::afterThroughSuspend);
        EXPECT_THAT(sleepLines(), ElementsAre(QStringLiteral("After 240 min asleep: pressure 1 → 2, swap 1000000000 "
                                                             "→ 2000000000 bytes")));
    } else {
        EXPECT_THAT(sleepLines(), ::testing::IsEmpty());
    }
}

// The boundary sits at four hours: 14399 s is not compared and 14400 s (logged as 240 min) is, so
// the limit is inclusive.
INSTANTIATE_TEST_SUITE_P(Lengths, HealthMonitorSleepLength,
                         ::testing::Values(SleepLength{"justUnderFourHours", 14399, false},
                                           SleepLength{"fourHours", 14400, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthMonitorSleep, AWakeWithoutANotedSleepComparesNothing) {
    HealthMonitor& m = make();
    // Without a snapshot there is no pre-sleep reading to note, so the wake after the start has
    // nothing to compare against.
    Q_EMIT events.willSleep(); // before the start: no snapshot, nothing noted
    m.start();
    clock.advance(28800);
    Q_EMIT events.didWake();
    EXPECT_EQ(m.afterSleep(), std::nullopt);
}

TEST_F(HealthMonitorSleep, TheLaterCheckTakesANewReadingFiveMinutesAfterTheWake) {
    HealthMonitor& m = make();
    // Only app launches after the wake stop the later check (see HealthMonitorLaterCheck); this
    // one comes before the start.
    Q_EMIT events.appLaunched(QStringLiteral("app-firefox@1.service")); // before the sleep: does not count
    m.start();
    sleepFor(28800, MemoryPressure::warning, 2 * gb);
    // Changed after the wake reading, so only the later check's reading sees critical pressure and
    // 3 gb.
    machine.kernelPressure = 4;
    machine.swap.used = 3 * gb;

    scheduler.advance(300);

    // The sleep's times are unchanged, but the compared values and the reading time now come from
    // the later check: 28800 + 300 gives start + 29100.
    const AfterSleep expected{start,  start + 28800, MemoryPressure::normal, gb, MemoryPressure::critical,
                              3 * gb, start + 29100};
    EXPECT_EQ(m.afterSleep(), expected);
    EXPECT_EQ(m.snapshot()->sampledAt, start + 29100);
    EXPECT_THAT(snapshotReasons(),
                ElementsAre(QStringLiteral("start"), QStringLiteral("didWake"), QStringLiteral("after sleep")));
    EXPECT_THAT(
        sleepLines(),
        ElementsAre(QStringLiteral("After 480 min asleep: pressure 1 → 2, swap 1000000000 → 2000000000 bytes"),
                    QStringLiteral("5 min after the wake: pressure 1 → 4, swap 1000000000 → 3000000000 bytes")));
}

// What happens in the five minutes after a wake decides whether the later check looks again.
struct AfterTheWake {
    const char* name;
    // Takes the frontmost-app watcher as well, because one case reports an app's first window
    // through it instead of through session events.
    std::function<void(SessionEvents&, FrontmostAppWatcher& windows)> meanwhile;
    std::vector<QString> laterLines;
};
void PrintTo(const AfterTheWake& c, std::ostream* out) {
    *out << c.name;
}

class HealthMonitorLaterCheck : public HealthMonitorSleep, public ::testing::WithParamInterface<AfterTheWake> {};

TEST_P(HealthMonitorLaterCheck, KeepsTheComparisonAtWake) {
    HealthMonitor& m = make();
    m.start();
    sleepFor(28800, MemoryPressure::warning, 2 * gb);
    const AfterSleep atWake = *m.afterSleep();
    machine.kernelPressure = 4;
    machine.swap.used = 3 * gb;
    // 120 s into the five minutes; the remaining 180 s below bring the later check due at 300.
    scheduler.advance(120);
    GetParam().meanwhile(events, windows);
    // Cleared so that sleepLines() holds only what the later check logs.
    log.clear();

    scheduler.advance(180);

    // The comparison made at wake stands whichever way the later check is put aside.
    EXPECT_EQ(m.afterSleep(), atWake);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (after sleep)")), 0);
    EXPECT_EQ(sleepLines(), GetParam().laterLines);
}

INSTANTIATE_TEST_SUITE_P(
    Meanwhile, HealthMonitorLaterCheck,
    ::testing::Values(
        AfterTheWake{"appLaunched",
                     [](SessionEvents& e, FrontmostAppWatcher&) {
                         // An app launch reported by session events or by the window watcher (next
                         // case) gives the same log line; display sleep and a new sleep put the
                         // check aside silently.
                         Q_EMIT e.appLaunched(QStringLiteral("app-org.gnome.Nautilus@12.service"));
                     },
                     {QStringLiteral("An app was opened since the wake; keeping the check at wake")}},
        AfterTheWake{"firstWindowOfAnApp",
                     [](SessionEvents&, FrontmostAppWatcher& w) { Q_EMIT w.appLaunched(4321); },
                     {QStringLiteral("An app was opened since the wake; keeping the check at wake")}},
        AfterTheWake{"displaysSlept", [](SessionEvents& e, FrontmostAppWatcher&) { Q_EMIT e.screensDidSleep(); }, {}},
        AfterTheWake{"sleptAgain", [](SessionEvents& e, FrontmostAppWatcher&) { Q_EMIT e.willSleep(); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nap length 60 s, well under four hours. The second sleep starts at 28800 + 120 + 60 + 300 =
// start + 29280 and ends 14400 s later at start + 43680.
TEST_F(HealthMonitorSleep, SleepingAgainCancelsTheLaterCheckAndTheNewWakeStartsOver) {
    HealthMonitor& m = make();
    m.start();
    sleepFor(28800, MemoryPressure::warning, 2 * gb);
    const AfterSleep firstComparison = *m.afterSleep();
    const FakeScheduler::Request firstLater = *scheduler.lastRequest();
    scheduler.advance(120);

    // A short nap: the wake's later look is gone and the nap itself is not compared.
    Q_EMIT events.willSleep();
    // willSleep alone, before any wake, is enough to deactivate the first wake's pending check.
    EXPECT_FALSE(firstLater.isActive());
    clock.advance(60);
    Q_EMIT events.didWake();
    // Nothing fires five minutes after the nap's wake, because an uncompared wake schedules no
    // later check.
    scheduler.advance(300);
    EXPECT_EQ(m.afterSleep(), firstComparison);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (after sleep)")), 0);

    sleepFor(14400, MemoryPressure::critical, 3 * gb);
    // The values before the second sleep are warning and 2 gb, taken from the nap's wake reading
    // and not from the start reading.
    const AfterSleep expected{start + 29280, start + 43680, MemoryPressure::warning, 2 * gb, MemoryPressure::critical,
                              3 * gb,        start + 43680};
    EXPECT_EQ(m.afterSleep(), expected);
    EXPECT_EQ(pendingLaterChecks(), 1);
}

} // namespace
} // namespace tolvenmark
