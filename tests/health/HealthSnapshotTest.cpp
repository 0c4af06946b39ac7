/*
 * Checks how HealthSnapshot turns a machine's readings into a level and an optional reason, using
 * ordered rules: critical pressure first, then a held warning when it counts, swap over the limit,
 * a reached known-bug warning point, a pending update, and uptime over the limit. The
 * parameterized suite starts each case from a green snapshot, applies one change and checks the
 * level and the reason together. An exhaustive loop checks that green always coincides with having
 * no reason. Further tests cover knownBugWarning's choice of step, KnownBug::current's first-match
 * lookup over version ranges, and MacOSVersion ordering and display.
 */
#include "health/HealthSnapshot.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// The uptime limit in seconds (7 × 86400) and the swap limit in bytes (2^30); every boundary case
// sits exactly at one of these or one unit above it.
constexpr double week = 604800;
constexpr std::uint64_t gibibyte = 1073741824;

// A bug for macOS 26.0.0 up to, but not including, 26.4.0, with warning points at 3888000 and
// 4147200 seconds awake; the loop and table tests below probe either side of these points.
KnownBug madeUpBug() {
    return KnownBug{KnownBug::ID::tcpClockWrap,
                    {{26, 0, 0}, {26, 4, 0}},
                    4294967.296,
                    {3888000.0, 4147200.0},
                    QUrl(QStringLiteral("https://example.org/write-up"))};
}

// Uptime and awake of 1000 s are far below every limit and no bug or update is set, so the
// "Healthy" case expects green with no reason.
HealthSnapshot healthy() {
    HealthSnapshot snapshot;
    snapshot.uptime = 1000;
    snapshot.awake = 1000;
    snapshot.sampledAt = Date{800000000};
    return snapshot;
}

// The flag decides whether a held warning-level pressure is a reason at all; the cases below run
// the same snapshot both ways.
HealthThresholds limits(bool countsHighPressure = true) {
    return {week, gibibyte, countsHighPressure};
}

// One row of the rule table: the change applied to healthy(), the flag passed to limits(), and the
// expected level and reason.
struct VerdictCase {
    const char* name;
    std::function<void(HealthSnapshot&)> change;
    bool countsHighPressure;
    HealthLevel level;
    std::optional<HealthReason> reason;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const VerdictCase& c, std::ostream* out) {
    *out << c.name;
}

class Verdict : public ::testing::TestWithParam<VerdictCase> {};

// Level and reason are checked separately because each is computed independently; a failure
// streams the reason's name so the log shows which rule fired.
TEST_P(Verdict, FirstMatchingRuleWins) {
    const VerdictCase& c = GetParam();
    HealthSnapshot snapshot = healthy();
    c.change(snapshot);
    EXPECT_EQ(snapshot.level(limits(c.countsHighPressure)), c.level);
    const auto reason = snapshot.reason(limits(c.countsHighPressure));
    EXPECT_EQ(reason, c.reason) << (reason ? reason->name() : "none");
}

void critical(HealthSnapshot& s) {
    s.memoryPressure = MemoryPressure::critical;
}
void heldWarning(HealthSnapshot& s) {
    s.memoryPressure = MemoryPressure::warning;
    s.highPressureHeld = true;
}
// Trips every rule below pressure at once: swap one byte over, a pending update, uptime one second
// over, and a bug at exactly its first warning point.
void everythingElse(HealthSnapshot& s) {
    s.swapUsed = gibibyte + 1;
    s.pendingUpdate = QStringLiteral("macOS 27.1");
    s.uptime = week + 1;
    s.knownBug = madeUpBug();
    s.awake = 3888000;
}

using R = HealthReason;

// The cases fix the rule order: critical, then counted held warning, swap, bug, update, uptime.
// Every limit is strict, so a value at the limit stays green and one unit more trips. A held
// warning turns red only when uptime also exceeds the limit.
INSTANTIATE_TEST_SUITE_P(
    Rules, Verdict,
    ::testing::Values(VerdictCase{"Healthy", [](HealthSnapshot&) {}, true, HealthLevel::green, std::nullopt},
                      VerdictCase{"CriticalBeatsEverything",
                                  [](HealthSnapshot& s) {
                                      critical(s);
                                      everythingElse(s);
                                  },
                                  false, HealthLevel::red, R{R::CriticalPressure{}}},
                      VerdictCase{"WarningNotCounted", heldWarning, false, HealthLevel::green, std::nullopt},
                      VerdictCase{"WarningNotHeld",
                                  [](HealthSnapshot& s) { s.memoryPressure = MemoryPressure::warning; }, true,
                                  HealthLevel::green, std::nullopt},
                      VerdictCase{"HeldWarningUptimeAtLimit",
                                  [](HealthSnapshot& s) {
                                      heldWarning(s);
                                      s.uptime = week;
                                  },
                                  true, HealthLevel::yellow, R{R::HighPressure{}}},
                      VerdictCase{"HeldWarningUptimeOneSecondMore",
                                  [](HealthSnapshot& s) {
                                      heldWarning(s);
                                      s.uptime = week + 1;
                                  },
                                  true, HealthLevel::red, R{R::HighPressure{}}},
                      VerdictCase{"HeldWarningBeatsSwap",
                                  [](HealthSnapshot& s) {
                                      heldWarning(s);
                                      s.swapUsed = gibibyte + 1;
                                  },
                                  true, HealthLevel::yellow, R{R::HighPressure{}}},
                      VerdictCase{"UncountedWarningFallsThroughToSwap",
                                  [](HealthSnapshot& s) {
                                      // Same snapshot as HeldWarningBeatsSwap but with
                                      // countsHighPressure false, so the pressure rule is skipped
                                      // and swap becomes the first match.
                                      heldWarning(s);
                                      s.swapUsed = gibibyte + 1;
                                  },
                                  false, HealthLevel::yellow, R{R::HeavySwap{gibibyte + 1}}},
                      VerdictCase{"SwapAtLimit", [](HealthSnapshot& s) { s.swapUsed = gibibyte; }, true,
                                  HealthLevel::green, std::nullopt},
                      VerdictCase{"SwapOneByteMore", [](HealthSnapshot& s) { s.swapUsed = gibibyte + 1; }, true,
                                  HealthLevel::yellow, R{R::HeavySwap{gibibyte + 1}}},
                      VerdictCase{"SwapBeatsBugUpdateAndUptime", everythingElse, true, HealthLevel::yellow,
                                  R{R::HeavySwap{gibibyte + 1}}},
                      VerdictCase{"BugOneSecondShort",
                                  [](HealthSnapshot& s) {
                                      // 3887999 is one second before the first warning point of
                                      // 3888000, so the bug rule must not fire yet.
                                      s.knownBug = madeUpBug();
                                      s.awake = 3887999;
                                  },
                                  true, HealthLevel::green, std::nullopt},
                      VerdictCase{"BugBeatsUpdateAndUptime",
                                  [](HealthSnapshot& s) {
                                      everythingElse(s);
                                      // Clearing swap makes the bug the first matching rule; its
                                      // reason carries the reached point, 3888000, not the awake
                                      // time.
                                      s.swapUsed = 0;
                                  },
                                  true, HealthLevel::yellow, R{R::KnownBug{madeUpBug(), 3888000}}},
                      VerdictCase{"UpdateBeatsUptime",
                                  [](HealthSnapshot& s) {
                                      s.pendingUpdate = QStringLiteral("macOS 27.1");
                                      s.uptime = week + 1;
                                  },
                                  true, HealthLevel::yellow, R{R::UpdateWaiting{QStringLiteral("macOS 27.1")}}},
                      VerdictCase{"UptimeAtLimit", [](HealthSnapshot& s) { s.uptime = week; }, true, HealthLevel::green,
                                  std::nullopt},
                      VerdictCase{"UptimeOneSecondMore", [](HealthSnapshot& s) { s.uptime = week + 1; }, true,
                                  HealthLevel::yellow, R{R::LongUptime{week + 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every combination of the inputs around their limits: the two rules agree, green exactly without a reason.
TEST(Verdict, GreenExactlyWhenThereIsNoReason) {
    // 3 pressures × 2 held × 2 counts × 2 uptimes × 2 swaps × 3 awake values × 2 updates = 288,
    // the count checked at the end, so it also expects allMemoryPressures to hold three values.
    int checked = 0;
    for (const MemoryPressure pressure : allMemoryPressures) {
        for (const bool held : {false, true}) {
            for (const bool counts : {false, true}) {
                for (const double uptime : {week, week + 1}) {
                    for (const std::uint64_t swap : {gibibyte, gibibyte + 1}) {
                        // An empty value means no bug is set; 3887999 is just short of the first
                        // point; 4147200 is exactly at the second.
                        for (const std::optional<double> awake : {std::optional<double>{}, {3887999.0}, {4147200.0}}) {
                            for (const bool update : {false, true}) {
                                HealthSnapshot s = healthy();
                                s.memoryPressure = pressure;
                                s.highPressureHeld = held;
                                s.uptime = uptime;
                                s.swapUsed = swap;
                                if (awake) {
                                    s.knownBug = madeUpBug();
                                    s.awake = *awake;
                                }
                                if (update) {
                                    s.pendingUpdate = QStringLiteral("macOS 27.1");
                                }
                                const auto thresholds = limits(counts);
                                // Compares the level and the reason, each computed by its own
                                // path, so the two cannot drift apart without this failing.
                                EXPECT_EQ(s.level(thresholds) == HealthLevel::green, !s.reason(thresholds).has_value())
                                    << name(pressure) << " held " << held << " counts " << counts << " uptime "
                                    << uptime << " swap " << swap << " update " << update;
                                ++checked;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(checked, 288);
}

// The result is the largest warning point not above awake: 4147199.9 still gives 3888000, and 1e12
// stays at 4147200. Without a known bug even 5e6 awake gives none.
TEST(KnownBugWarning, IsTheLargestPointReached) {
    const struct {
        double awake;
        std::optional<double> expected;
    } rows[] = {{0, std::nullopt},    {3887999, std::nullopt}, {3888000, 3888000},
                {4147199.9, 3888000}, {4147200, 4147200},      {1e12, 4147200}};
    for (const auto& row : rows) {
        HealthSnapshot s = healthy();
        s.knownBug = madeUpBug();
        s.awake = row.awake;
        EXPECT_EQ(s.knownBugWarning(), row.expected) << row.awake;
    }
    HealthSnapshot unaffected = healthy();
    unaffected.awake = 5e6;
    EXPECT_EQ(unaffected.knownBugWarning(), std::nullopt);
}

// KnownBug::all() is expected to hold exactly one entry. The rows show the range includes its
// lower version and excludes its upper one: 26.3.99 is affected, 26.4.0 is not, and 26.10.0 is
// past it because parts compare as numbers.
TEST(KnownBug, CurrentIsTheFirstEntryWhoseRangeHoldsTheVersion) {
    const auto table = KnownBug::all();
    ASSERT_EQ(table.size(), 1U);
    EXPECT_EQ(table[0].id, KnownBug::ID::tcpClockWrap);
    EXPECT_EQ(name(table[0].id), "tcpClockWrap");
    EXPECT_EQ(table[0].warnings, (std::vector<double>{3888000.0, 4147200.0}));

    const struct {
        MacOSVersion version;
        bool affected;
    } rows[] = {{{25, 9, 9}, false}, {{26, 0, 0}, true},  {{26, 3, 0}, true},
                {{26, 3, 99}, true}, {{26, 4, 0}, false}, {{26, 10, 0}, false}};
    for (const auto& row : rows) {
        EXPECT_EQ(KnownBug::current(row.version, table).has_value(), row.affected)
            << row.version.displayName().toStdString();
    }

    // The ranges overlap from 1.5.0 up to 2.0.0. At 1.6.0 both hold and the earlier entry wins
    // (limit 1); at 2.5.0 only the late one holds (limit 2). An empty table gives no bug.
    KnownBug early = madeUpBug();
    early.affected = {{1, 0, 0}, {2, 0, 0}};
    early.awakeLimit = 1;
    KnownBug late = madeUpBug();
    late.affected = {{1, 5, 0}, {3, 0, 0}};
    late.awakeLimit = 2;
    EXPECT_EQ(KnownBug::current({1, 6, 0}, {early, late})->awakeLimit, 1);
    EXPECT_EQ(KnownBug::current({2, 5, 0}, {early, late})->awakeLimit, 2);
    EXPECT_EQ(KnownBug::current({1, 6, 0}, {}), std::nullopt);
}

// Comparison is numeric per part, so 26.10 ranks above 26.4. The display drops a zero patch but
// always keeps the minor, even when it is zero.
TEST(MacOSVersion, ComparesNumericallyAndShowsThePatchOnlyWhenSet) {
    EXPECT_GT((MacOSVersion{26, 10, 0}), (MacOSVersion{26, 4, 0}));
    EXPECT_LT((MacOSVersion{26, 4, 0}), (MacOSVersion{27, 0, 0}));
    EXPECT_EQ((MacOSVersion{26, 3, 1}).displayName(), QStringLiteral("macOS 26.3.1"));
    EXPECT_EQ((MacOSVersion{26, 4, 0}).displayName(), QStringLiteral("macOS 26.4"));
    EXPECT_EQ((MacOSVersion{26, 0, 0}).displayName(), QStringLiteral("macOS 26.0"));
}

} // namespace
} // namespace tolvenmark
