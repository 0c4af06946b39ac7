/*
 * Checks that one reason of each kind yields the expected short history text under a US English
 * locale. Each reason is wrapped in a ReminderReason, and a mismatch prints that reason's full
 * text() beside the failure.
 */
#include "EngineInputs.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace testing;
using Reason = ReminderReason;
using Trouble = MemoryTrouble;

TEST(HistoryReason, EveryReminderReasonStoresItsHeadlineOrItsOwnWords) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Fields follow the KnownBug aggregate order that tcpBug in the copy tests also uses: a
    // 49.7-day awake limit and a single warning at 40 days, so the 41 days below is past that
    // warning.
    const KnownBug bug{KnownBug::ID::tcpClockWrap, {}, 49.7 * day, {40 * day}, {}};
    // Pressure goes from normal before the sleep to warning after it, with no swap change, which
    // is what "Pressure up overnight" records.
    const AfterSleep overnight{Date{0}, Date{20000}, MemoryPressure::normal, 0, MemoryPressure::warning,
                               0,       Date{20000}};
    const struct {
        Reason reason;
        const char* stored;
    } cases[] = {
        {Reason{Reason::QuitApp{grownBrowser(), Trouble{Trouble::GrowingSwap{GiB}}}}, "Swap growing"},
        {Reason{Reason::QuitApp{grownBrowser(), Trouble{Trouble::HeavySwap{5 * GiB}}}}, "Swap at 5 GB"},
        {Reason{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::CriticalPressure{}}}},
         "Memory pressure red"},
        {Reason{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::HighPressure{}}}},
         "Memory pressure yellow"},
        {Reason{Reason::HighPressure{day}}, "Memory pressure yellow"},
        {Reason{Reason::GrowingSwap{GiB, day}}, "Swap growing"},
        {Reason{Reason::HeavySwap{5 * GiB, day}}, "Swap at 5 GB"},
        {Reason{Reason::KnownBug{bug, 41 * day}}, "Awake 41 days"},
        {Reason{Reason::UpdateWaiting{QStringLiteral("Debian 13"), day}}, "Debian 13 waiting"},
        {Reason{Reason::PressureAfterSleep{overnight, std::nullopt}}, "Pressure up overnight"},
        {Reason{Reason::Scheduled{7 * day, 7 * day, true}}, "Scheduled restart"},
        {Reason{Reason::CriticalPressure{}}, "Memory pressure red"},
    };
    // The QuitApp and QuitDidntHelp cases store words taken from the trouble they carry, so two
    // wrappings of one trouble must store the same text as the bare reason.
    for (const auto& c : cases) {
        EXPECT_EQ(c.reason.historyReason(english), QString::fromUtf8(c.stored)) << c.reason.text();
    }
}

} // namespace
} // namespace tolvenmark
