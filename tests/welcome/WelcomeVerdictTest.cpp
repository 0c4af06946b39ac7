/*
 * Checks how a health snapshot becomes the reasons a restart would help and the welcome verdict
 * built from them. Each case starts from the healthy baseline, changes a few fields and is judged
 * against fixed thresholds in US English. welcomeReasons gives the reasons in a set order:
 * pressure, then swap, then uptime. welcomeVerdict puts the first two of them into one sentence,
 * and takes its headline from the snapshot's own reason.
 */
#include "welcome/WelcomeVerdict.h"

#include "fakes/TextPrinter.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

constexpr double day = 86400;
constexpr std::uint64_t gib = 1024ULL * 1024 * 1024;

const QLocale english{QLocale::English, QLocale::UnitedStates};
// Seven days of uptime and 4 GiB of swap, with held high pressure counted; each row of the table
// may turn that last one off.
const HealthThresholds thresholds{7 * day, 4 * gib, true};
const RunningSystemName macOS26{MacOSVersion{26, 3, 0}, QStringLiteral("macOS")};

// Everything here sits below the thresholds: two days up and awake, and 1 GiB of swap.
HealthSnapshot healthy() {
    HealthSnapshot snapshot;
    snapshot.uptime = 2 * day;
    snapshot.awake = 2 * day;
    snapshot.swapUsed = gib;
    return snapshot;
}

// The rows at 41 and 45.2 days awake both draw this defect's reason.
const KnownBug bug{KnownBug::ID::tcpClockWrap, {}, 49.7 * day, {30 * day, 41 * day, 46 * day}, {}};

TEST(WelcomeVerdict, TheReasonsARestartWouldHelp) {
    const struct {
        const char* name;
        std::function<void(HealthSnapshot&)> change;
        bool countsHighPressure;
        QStringList reasons;
    } rows[] = {
        {"healthy", [](HealthSnapshot&) {}, true, {}},
        {"swap and uptime exactly at their thresholds",
         [](HealthSnapshot& s) {
             // Values equal to their thresholds give no reason, so only going past a threshold
             // counts.
             s.swapUsed = 4 * gib;
             s.uptime = 7 * day;
         },
         true,
         {}},
        {"warning pressure not held yet",
         [](HealthSnapshot& s) { s.memoryPressure = MemoryPressure::warning; },
         true,
         {}},
        {"held warning pressure that does not count",
         [](HealthSnapshot& s) {
             // Held warning pressure gives no reason while the thresholds do not count held
             // pressure.
             s.memoryPressure = MemoryPressure::warning;
             s.highPressureHeld = true;
         },
         false,
         {}},
        {"held warning pressure",
         [](HealthSnapshot& s) {
             s.memoryPressure = MemoryPressure::warning;
             s.highPressureHeld = true;
         },
         true,
         {QStringLiteral("memory pressure at warning")}},
        {"critical pressure, heavy swap and a long uptime",
         [](HealthSnapshot& s) {
             s.memoryPressure = MemoryPressure::critical;
             // 4.1 GiB of bytes is written as "4.1 GB", and 12.5 days as "12 days up".
             s.swapUsed = static_cast<std::uint64_t>(4.1 * gib);
             s.uptime = 12.5 * day;
         },
         true,
         {QStringLiteral("memory pressure at critical"), QStringLiteral("4.1 GB of swap"),
          QStringLiteral("12 days up")}},
        {"a known defect near with a long uptime",
         [](HealthSnapshot& s) {
             s.knownBug = bug;
             // The uptime of 46 days is past its threshold, yet the only reason is the defect's,
             // naming 45 awake days and the running macOS version, 26.3.
             s.awake = 45.2 * day;
             s.uptime = 46 * day;
         },
         true,
         {QStringLiteral("45 days awake, near a known macOS 26.3 bug")}},
        {"an update waiting",
         [](HealthSnapshot& s) { s.pendingUpdate = QStringLiteral("Debian 12.9"); },
         true,
         {QStringLiteral("Debian 12.9 waiting to install")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh healthy copy, so no row's changes reach the next.
        HealthSnapshot snapshot = healthy();
        row.change(snapshot);
        HealthThresholds judged = thresholds;
        judged.countsHighPressure = row.countsHighPressure;
        EXPECT_EQ(welcomeReasons(snapshot, judged, macOS26, english), row.reasons);
    }
}

TEST(WelcomeVerdict, AKnownDefectWithoutAMacOSVersionNamesTheSystem) {
    HealthSnapshot snapshot = healthy();
    snapshot.knownBug = bug;
    // With no macOS version, the running system's name takes the version's place in the sentence.
    snapshot.awake = 41 * day;
    EXPECT_EQ(welcomeReasons(snapshot, thresholds, {std::nullopt, QStringLiteral("Debian GNU/Linux")}, english),
              QStringList{QStringLiteral("41 days awake, near a known Debian GNU/Linux bug")});
}

TEST(WelcomeVerdict, AtMostTwoReasonsJoinedAsAList) {
    // No snapshot yet: the headline says it is still reading, and the verdict is empty.
    EXPECT_EQ(welcomeVerdict(std::nullopt, thresholds, macOS26, english),
              (WelcomeDiagnosis{QStringLiteral("Reading this computer…"), QString()}));
    EXPECT_EQ(
        welcomeVerdict(healthy(), thresholds, macOS26, english),
        (WelcomeDiagnosis{QStringLiteral("All good"),
                          QStringLiteral("Right now, your computer is fine. Tolvenmark will say when that changes.")}));

    HealthSnapshot heavy = healthy();
    heavy.swapUsed = static_cast<std::uint64_t>(4.1 * gib);
    heavy.uptime = 12.2 * day;
    const WelcomeDiagnosis two = welcomeVerdict(heavy, thresholds, macOS26, english);
    // Two reasons are joined with "and" after the fixed opening and end with a full stop.
    EXPECT_EQ(two.verdict, QStringLiteral("Right now, a restart would help: 4.1 GB of swap and 12 days up."));
    EXPECT_EQ(two.headline, heavy.reason(thresholds)->headline(english));

    heavy.memoryPressure = MemoryPressure::critical;
    // Adding critical pressure makes three reasons; the verdict keeps the first two in order and
    // drops the uptime.
    EXPECT_EQ(welcomeVerdict(heavy, thresholds, macOS26, english).verdict,
              QStringLiteral("Right now, a restart would help: memory pressure at critical and 4.1 GB of swap."));
    heavy = healthy();
    heavy.uptime = 9 * day;
    // A single reason stands alone, with no "and".
    EXPECT_EQ(welcomeVerdict(heavy, thresholds, macOS26, english).verdict,
              QStringLiteral("Right now, a restart would help: 9 days up."));
}

} // namespace
} // namespace tolvenmark
