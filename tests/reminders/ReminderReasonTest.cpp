/*
 * Checks that each reminder reason reports the expected health level and critical flag, and that
 * reminder decisions render their case and values as log text. The first test runs a table of
 * reasons through level() and isCritical() and prints text() when a row fails. The second compares
 * text() for a quiet, a shown and a held decision.
 */
#include "EngineInputs.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace testing;
using Reason = ReminderReason;
using Trouble = MemoryTrouble;

// Quit reasons take their level from the trouble they carry, and pressure after sleep takes it
// from pressureAfter: warning gives yellow and critical gives red. In this table only rows with
// critical pressure, either as the trouble or as the reason itself, are critical.
TEST(ReminderReason, TakesItsLevelFromTheTroubleOrTheReadingAfterSleep) {
    const AfterSleep upToWarning{Date{0}, Date{20000}, MemoryPressure::normal, 0, MemoryPressure::warning,
                                 0,       Date{20000}};
    // A copy that differs only in pressureAfter, so the red level can come from that field alone.
    AfterSleep upToCritical = upToWarning;
    upToCritical.pressureAfter = MemoryPressure::critical;
    const KnownBug bug{KnownBug::ID::tcpClockWrap, {}, 49.7 * day, {40 * day}, {}};

    // One row per reason: the level and critical flag it must report.
    const struct {
        Reason reason;
        HealthLevel level;
        bool critical;
    } cases[] = {
        {Reason{Reason::QuitApp{grownBrowser(), Trouble{Trouble::CriticalPressure{}}}}, HealthLevel::red, true},
        {Reason{Reason::QuitApp{grownBrowser(), Trouble{Trouble::HighPressure{}}}}, HealthLevel::red, false},
        {Reason{Reason::QuitApp{grownBrowser(), Trouble{Trouble::GrowingSwap{GiB}}}}, HealthLevel::yellow, false},
        {Reason{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::CriticalPressure{}}}},
         HealthLevel::red, true},
        {Reason{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::HeavySwap{GiB}}}},
         HealthLevel::yellow, false},
        {Reason{Reason::HighPressure{day}}, HealthLevel::red, false},
        {Reason{Reason::GrowingSwap{GiB, day}}, HealthLevel::yellow, false},
        {Reason{Reason::HeavySwap{GiB, day}}, HealthLevel::yellow, false},
        {Reason{Reason::KnownBug{bug, 41 * day}}, HealthLevel::yellow, false},
        {Reason{Reason::UpdateWaiting{QStringLiteral("Debian 13"), day}}, HealthLevel::yellow, false},
        {Reason{Reason::PressureAfterSleep{upToWarning, std::nullopt}}, HealthLevel::yellow, false},
        {Reason{Reason::PressureAfterSleep{upToCritical, std::nullopt}}, HealthLevel::red, false},
        {Reason{Reason::Scheduled{7 * day, 7 * day, true}}, HealthLevel::green, false},
        {Reason{Reason::CriticalPressure{}}, HealthLevel::red, true},
    };
    // Streaming text() as the failure message shows which row failed, since the rows have no
    // names.
    for (const auto& c : cases) {
        EXPECT_EQ(c.reason.level(), c.level) << c.reason.text();
        EXPECT_EQ(c.reason.isCritical(), c.critical) << c.reason.text();
    }
}

// Byte counts appear as whole numbers: 5 * GiB renders as 5368709120. A held decision also names
// its hold kind and the time it holds until.
TEST(ReminderDecision, RendersItsCaseAndValuesForTheLog) {
    EXPECT_EQ(ReminderDecision::quiet().text(), "quiet");
    EXPECT_EQ(ReminderDecision::show(Reason{Reason::HeavySwap{5 * GiB, 300000}}).text(),
              "show(heavySwap(used: 5368709120, uptime: 300000))");
    EXPECT_EQ(ReminderDecision::held(
                  Reason{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::GrowingSwap{GiB}}}},
                  ReminderDecision::Hold::quitWatch, t0)
                  .text(),
              "held(quitDidntHelp(app: Browser, trouble: growingSwap(growth: 1073741824)), hold: quitWatch, "
              "until: 2024-01-15 13:00:00 +0000)");
}

} // namespace
} // namespace tolvenmark
