/*
 * Tests ReminderEngine through EngineInputs, which holds a snapshot, a pressure history, an
 * after-sleep record, a boot time and an engine, and asks the engine for a decision with decideAt.
 * Table suites arrange inputs or state in a lambda. They then compare either decideAt's result or
 * the state after one operation (didShow, restartChosen, snooze, noteBoot, tonightMomentCame) with
 * an expected value. The hold table fixes which hold wins: critical reasons pass a snooze, a
 * running quit watch holds even critical pressure, and a cooldown holds the same or a lower level.
 * The remaining tests follow one engine through several calls to trace the doubling cooldown, the
 * quit watch, the after-sleep and schedule gates, known-bug warning points and boot changes.
 */
#include "EngineInputs.h"
#include "TestDates.h"

#include <functional>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace testing;
using Reason = ReminderReason;
using Trouble = MemoryTrouble;
using Hold = ReminderDecision::Hold;

// The single heavy-swap amount used everywhere, so every heavy-swap expectation matches the
// heavySwap(fiveGiB) arrangement.
constexpr std::uint64_t fiveGiB = 5 * GiB;

// Expected reason for heavySwap(fiveGiB) in a default EngineInputs, which boots ten days before
// t0; rows that move the boot time build their own reason, as NewBoot does with 4 days.
Reason heavySwapAtTenDays() {
    return Reason{Reason::HeavySwap{fiveGiB, 10 * day}};
}

// One row of the hold table: arrange mutates a fresh EngineInputs, and decision is what
// decideAt(t0) must return, including the hold kind and hold end for held rows.
struct HoldCase {
    const char* name;
    std::function<void(EngineInputs&)> arrange;
    ReminderDecision decision;
};

// googletest uses this overload to print a parameter, so listings and failures show only the row
// name.
void PrintTo(const HoldCase& c, std::ostream* out) {
    *out << c.name;
}

class HoldOrder : public ::testing::TestWithParam<HoldCase> {};

// Each row gets its own EngineInputs, so no state leaks between rows; decision.text() is streamed
// so a mismatch names what was decided.
TEST_P(HoldOrder, HoldsBackInItsOrder) {
    EngineInputs in;
    GetParam().arrange(in);
    const ReminderDecision decision = in.decideAt(t0);
    EXPECT_EQ(decision, GetParam().decision) << decision.text();
}

// Writes a snooze straight into the state rather than through engine.snooze. The default start of
// t0 - 100 is later than coolingDown's lastShownAt of t0 - 5000, so by default nothing was shown
// since the snooze began. The third field, the tonight moment, is left empty.
void snoozedUntil(EngineInputs& in, Date until, Date since = t0 - 100) {
    in.engine.state.snooze = Snooze{since, until, std::nullopt};
}
// Fakes an earlier showing at level with a cooldown running until until, by default t0 + 1000;
// rows with a snooze rely on the showing at t0 - 5000 being older than the snooze.
void coolingDown(EngineInputs& in, HealthLevel level, Date until = t0 + 1000) {
    in.engine.state.lastLevel = level;
    in.engine.state.lastShownAt = t0 - 5000;
    in.engine.state.cooldownUntil = until;
}
// Starts a quit watch for the app named Browser; the rows show it lasts 900 s, so a watch from t0
// - 100 holds until t0 + 800 and one from t0 - 900 is over at t0.
void watchingQuit(EngineInputs& in, Date since) {
    in.engine.state.quitWatch = QuitWatch{QStringLiteral("Browser"), since};
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, HoldOrder,
    ::testing::Values(
        HoldCase{"NothingDue", [](EngineInputs&) {}, ReminderDecision::quiet()},
        HoldCase{"WarningNotYetSustained", [](EngineInputs& in) { in.warningFor(599); }, ReminderDecision::quiet()},
        HoldCase{"SustainedWarningThatDoesNotCount",
                 [](EngineInputs& in) {
                     // With high pressure switched off in the rules, even a warning sustained for
                     // the full 600 s yields quiet.
                     in.engine.rules.countsHighPressure = false;
                     // 600 s is the length at which a warning counts; the row before shows 599 s
                     // is too short.
                     in.warningFor(600);
                 },
                 ReminderDecision::quiet()},
        HoldCase{"SnoozeNeverHoldsCriticalPressure",
                 [](EngineInputs& in) {
                     // Critical pressure while a snooze runs an hour past t0: the expected show
                     // proves a snooze never holds a critical reason.
                     in.criticalFor(600);
                     snoozedUntil(in, t0 + hour);
                 },
                 ReminderDecision::show(Reason{Reason::CriticalPressure{}})},
        HoldCase{"SnoozeNeverHoldsACriticalQuitSuggestion",
                 [](EngineInputs& in) {
                     in.criticalFor(600);
                     // growingApp adds a growing app, so the critical trouble becomes a suggestion
                     // to quit it; being critical, it passes the snooze as well.
                     in.growingApp();
                     snoozedUntil(in, t0 + hour);
                 },
                 ReminderDecision::show(Reason{Reason::QuitApp{grownBrowser(), Trouble{Trouble::CriticalPressure{}}}})},
        HoldCase{"SnoozeHoldsAQuitSuggestionForHighPressure",
                 [](EngineInputs& in) {
                     // The same suggestion made from a warning is held by the snooze, with the
                     // snooze end, t0 + hour, as the hold time.
                     in.warningFor(600);
                     in.growingApp();
                     snoozedUntil(in, t0 + hour);
                 },
                 ReminderDecision::held(Reason{Reason::QuitApp{grownBrowser(), Trouble{Trouble::HighPressure{}}}},
                                        Hold::snooze, t0 + hour)},
        HoldCase{"QuitWatchHoldsEvenCriticalPressure",
                 [](EngineInputs& in) {
                     // A watch begun at t0 - 100 holds even critical pressure, reported as a quit
                     // that did not help, until t0 + 800, 900 s after the watch began.
                     in.criticalFor(600);
                     watchingQuit(in, t0 - 100);
                 },
                 ReminderDecision::held(
                     Reason{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::CriticalPressure{}}}},
                     Hold::quitWatch, t0 + 800)},
        HoldCase{"QuitWatchHoldsGrowingSwap",
                 [](EngineInputs& in) {
                     // Growing swap of one GiB is also trouble the watch reports, with the same
                     // hold and end.
                     in.growingSwap(GiB);
                     watchingQuit(in, t0 - 100);
                 },
                 ReminderDecision::held(
                     Reason{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::GrowingSwap{GiB}}}},
                     Hold::quitWatch, t0 + 800)},
        HoldCase{"AfterItsWatchQuitDidntHelpIgnoresTheCooldown",
                 [](EngineInputs& in) {
                     // A watch begun 900 s ago is over, so the QuitDidntHelp reason shows at once.
                     // It does so even though a red cooldown, the same level as critical pressure,
                     // runs until t0 + 1000.
                     in.criticalFor(600);
                     watchingQuit(in, t0 - 900);
                     coolingDown(in, HealthLevel::red);
                 },
                 ReminderDecision::show(
                     Reason{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::CriticalPressure{}}}})},
        HoldCase{"AfterItsWatchQuitDidntHelpWaitsForASnooze",
                 [](EngineInputs& in) {
                     // With only a warning, the ended watch's reason is a high-pressure one and
                     // waits for the snooze instead of showing.
                     in.warningFor(600);
                     watchingQuit(in, t0 - 900);
                     snoozedUntil(in, t0 + hour);
                 },
                 ReminderDecision::held(
                     Reason{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::HighPressure{}}}},
                     Hold::snooze, t0 + hour)},
        HoldCase{"HeavySwapNeverBlamesTheQuitNorSuggestsAnother",
                 [](EngineInputs& in) {
                     // Heavy swap with a growing app and a running watch shows as plain heavy
                     // swap: the quit is not blamed and no other app is suggested.
                     in.heavySwap(fiveGiB);
                     in.growingApp();
                     watchingQuit(in, t0 - 100);
                 },
                 ReminderDecision::show(heavySwapAtTenDays())},
        HoldCase{"CooldownHoldsTheSameLevel",
                 [](EngineInputs& in) {
                     in.heavySwap(fiveGiB);
                     // Heavy swap is yellow, the same level as the cooldown, so it is held until
                     // the cooldown ends at t0 + 1000.
                     coolingDown(in, HealthLevel::yellow);
                 },
                 ReminderDecision::held(heavySwapAtTenDays(), Hold::cooldown, t0 + 1000)},
        HoldCase{"CooldownHoldsALowerLevel",
                 [](EngineInputs& in) {
                     in.heavySwap(fiveGiB);
                     // A red cooldown holds a yellow reason too, since the last level shown is
                     // higher.
                     coolingDown(in, HealthLevel::red);
                 },
                 ReminderDecision::held(heavySwapAtTenDays(), Hold::cooldown, t0 + 1000)},
        HoldCase{"AHigherLevelBreaksTheCooldown",
                 [](EngineInputs& in) {
                     // Critical pressure is red, above the yellow cooldown, so it shows despite
                     // the cooldown.
                     in.criticalFor(600);
                     coolingDown(in, HealthLevel::yellow);
                 },
                 ReminderDecision::show(Reason{Reason::CriticalPressure{}})},
        HoldCase{"CooldownIsOverAtItsEnd",
                 [](EngineInputs& in) {
                     in.heavySwap(fiveGiB);
                     // A cooldown ending exactly at t0 is already over at t0.
                     coolingDown(in, HealthLevel::yellow, t0);
                 },
                 ReminderDecision::show(heavySwapAtTenDays())},
        HoldCase{"SnoozeHoldsAYellowReason",
                 [](EngineInputs& in) {
                     in.heavySwap(fiveGiB);
                     // A snooze ending one second after t0 still holds a yellow reason, and the
                     // snooze end becomes the hold time.
                     snoozedUntil(in, t0 + 1);
                 },
                 ReminderDecision::held(heavySwapAtTenDays(), Hold::snooze, t0 + 1)},
        HoldCase{"ASnoozeThatRanOutUnshownWaivesTheCooldown",
                 [](EngineInputs& in) {
                     in.heavySwap(fiveGiB);
                     coolingDown(in, HealthLevel::yellow);
                     // The snooze ran from t0 - hour to t0, and the last showing at t0 - 5000 came
                     // before it; a snooze that ran out with nothing shown waives the
                     // still-running cooldown.
                     snoozedUntil(in, t0, t0 - hour);
                 },
                 ReminderDecision::show(heavySwapAtTenDays())},
        // The plain reasons wait for their uptime; every other row runs ten days after boot.
        HoldCase{"HighPressureWaitsForSevenDaysUp",
                 [](EngineInputs& in) {
                     in.warningFor(600);
                     // One second short of seven days of uptime keeps a sustained warning quiet;
                     // the shown HighPressure reason below carries the uptime, 7 * day.
                     in.uptimeAtT0(7 * day - 1);
                 },
                 ReminderDecision::quiet()},
        HoldCase{"HighPressureAfterSevenDaysUp",
                 [](EngineInputs& in) {
                     in.warningFor(600);
                     in.uptimeAtT0(7 * day);
                 },
                 ReminderDecision::show(Reason{Reason::HighPressure{7 * day}})},
        HoldCase{"GrowingSwapWaitsForThreeDaysUp",
                 [](EngineInputs& in) {
                     in.growingSwap(GiB);
                     // Growing swap needs three days of uptime; its reason carries both the swap
                     // growth and the uptime.
                     in.uptimeAtT0(3 * day - 1);
                 },
                 ReminderDecision::quiet()},
        HoldCase{"GrowingSwapAfterThreeDaysUp",
                 [](EngineInputs& in) {
                     in.growingSwap(GiB);
                     in.uptimeAtT0(3 * day);
                 },
                 ReminderDecision::show(Reason{Reason::GrowingSwap{GiB, 3 * day}})},
        HoldCase{"HeavySwapWaitsForThreeDaysUp",
                 [](EngineInputs& in) {
                     in.heavySwap(fiveGiB);
                     // Heavy swap has the same three-day wait as growing swap.
                     in.uptimeAtT0(3 * day - 1);
                 },
                 ReminderDecision::quiet()},
        HoldCase{"UpdateWaitsForTwoDaysUp",
                 [](EngineInputs& in) {
                     // A pending update is reported with its name and, once two days of uptime
                     // have passed, the uptime.
                     in.snapshot.pendingUpdate = QStringLiteral("Linux 6.1.0-30-amd64");
                     in.uptimeAtT0(2 * day - 1);
                 },
                 ReminderDecision::quiet()},
        HoldCase{"UpdateAfterTwoDaysUp",
                 [](EngineInputs& in) {
                     in.snapshot.pendingUpdate = QStringLiteral("Linux 6.1.0-30-amd64");
                     in.uptimeAtT0(2 * day);
                 },
                 ReminderDecision::show(Reason{Reason::UpdateWaiting{QStringLiteral("Linux 6.1.0-30-amd64"), 2 * day}})},
        HoldCase{"AReminderShownSinceTheSnoozeKeepsTheCooldown",
                 [](EngineInputs& in) {
                     in.heavySwap(fiveGiB);
                     coolingDown(in, HealthLevel::yellow);
                     // This snooze began at t0 - hour and ended at t0 - 100, before t0.
                     snoozedUntil(in, t0 - 100, t0 - hour);
                     // A showing one second after the snooze began means a reminder came during
                     // the snooze, so the cooldown is kept; the row differs from
                     // ASnoozeThatRanOutUnshownWaivesTheCooldown mainly in this line.
                     in.engine.state.lastShownAt = t0 - hour + 1;
                 },
                 ReminderDecision::held(heavySwapAtTenDays(), Hold::cooldown, t0 + 1000)}),
    [](const auto& info) { return std::string(info.param.name); });

// What each operation writes into the state, from the state of EngineInputs (booted ten days ago, nothing
// shown yet) with the row's additions.
struct StateCase {
    const char* name;
    std::function<void(ReminderState&)> arrange;
    // act runs on the engine only after expect has built the expected state, so expect always
    // starts from the arranged state, never from the operation's output.
    std::function<void(ReminderEngine&)> act;
    std::function<void(ReminderState&)> expect; // turns the arranged state into the expected one
};

void PrintTo(const StateCase& c, std::ostream* out) {
    *out << c.name;
}

class StateAfter : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateAfter, WritesOnlyItsFields) {
    EngineInputs in;
    GetParam().arrange(in.engine.state);
    // The expected state is a copy of the arranged one, so every field the operation should leave
    // alone is checked unchanged and only fields written by expect may differ.
    ReminderState expected = in.engine.state;
    GetParam().expect(expected);
    GetParam().act(in.engine);
    EXPECT_EQ(in.engine.state, expected);
}

// A first showing at a level: shown now, quiet for the base four hours.
void shownAt(ReminderState& s, Date at, HealthLevel level) {
    // streak 0 marks a first showing at this level; the Cooldown tests show later showings at one
    // level double the four hours.
    s.lastShownAt = at;
    s.lastLevel = level;
    s.streak = 0;
    s.cooldownUntil = at + 4 * hour;
}

// A record of a sleep from t0 - 6 h to half an hour before t0, with pressure normal before it and
// a warning after it, used as a PressureAfterSleep reason.
const AfterSleep longSleep{t0 - 6 * hour,           t0 - hour / 2, MemoryPressure::normal, GiB,
                           MemoryPressure::warning, GiB,           t0 - hour / 2};
// A known bug whose warning points are 40 and 45 days of uptime; the row using it at 46 days
// records 45, the latest point reached.
const KnownBug clockWrap{KnownBug::ID::tcpClockWrap, {}, 49.7 * day, {40 * day, 45 * day}, {}};

INSTANTIATE_TEST_SUITE_P(
    Operations, StateAfter,
    ::testing::Values(StateCase{"DidShowKeepsASnoozeThatStillRuns",
                                [](ReminderState& s) {
                                    // The snooze ends one second after the showing, so it still
                                    // runs and didShow leaves it in place.
                                    s.snooze = Snooze{t0 - 100, t0 + 1, std::nullopt};
                                },
                                [](ReminderEngine& e) { e.didShow(heavySwapAtTenDays(), t0); },
                                [](ReminderState& s) { shownAt(s, t0, HealthLevel::yellow); }},
                      StateCase{"DidShowClearsASnoozeThatRanOutJustNow",
                                [](ReminderState& s) {
                                    // A snooze ending exactly at the showing time counts as run
                                    // out, so didShow clears it.
                                    s.snooze = Snooze{t0 - 100, t0, std::nullopt};
                                },
                                [](ReminderEngine& e) { e.didShow(heavySwapAtTenDays(), t0); },
                                [](ReminderState& s) {
                                    s.snooze.reset();
                                    shownAt(s, t0, HealthLevel::yellow);
                                }},
                      StateCase{"RestartChosenMarksTheScheduleCovered", [](ReminderState&) {},
                                [](ReminderEngine& e) {
                                    // Choosing a restart from a scheduled reason records the
                                    // reached multiple, 604800 s, as scheduleReminded, and counts
                                    // as a green showing at t0.
                                    e.restartChosen(Reason{Reason::Scheduled{604800, 648000, true}}, t0);
                                },
                                [](ReminderState& s) {
                                    s.scheduleReminded = 604800;
                                    shownAt(s, t0, HealthLevel::green);
                                }},
                      StateCase{"RestartChosenMarksTheSleepCovered", [](ReminderState&) {},
                                [](ReminderEngine& e) {
                                    // For an after-sleep reason, the recorded mark is the time of
                                    // the choice, t0, not the wake time in the record.
                                    e.restartChosen(Reason{Reason::PressureAfterSleep{longSleep, std::nullopt}}, t0);
                                },
                                [](ReminderState& s) {
                                    s.afterSleepReminded = t0;
                                    shownAt(s, t0, HealthLevel::yellow);
                                }},
                      StateCase{"RestartChosenMarksTheKnownBugCovered", [](ReminderState&) {},
                                [](ReminderEngine& e) {
                                    // At 46 days the recorded point is 45 days, the latest warning
                                    // point passed, so a reminder comes again only at a later
                                    // point.
                                    e.restartChosen(Reason{Reason::KnownBug{clockWrap, 46 * day}}, t0);
                                },
                                [](ReminderState& s) {
                                    s.knownBugWarned = 45 * day;
                                    shownAt(s, t0, HealthLevel::yellow);
                                }},
                      StateCase{"SnoozeAfterAYellowReminderKeepsTheScheduleMark",
                                [](ReminderState& s) {
                                    // A yellow showing an hour ago with a schedule mark set. The
                                    // snooze below leaves the mark, unlike a snooze during a
                                    // scheduled reminder's quiet time in the Schedule tests.
                                    shownAt(s, t0 - hour, HealthLevel::yellow);
                                    s.scheduleReminded = 604800;
                                },
                                [](ReminderEngine& e) {
                                    e.snooze(Snooze{t0, t0 + hour, std::nullopt});
                                },
                                [](ReminderState& s) {
                                    s.snooze = Snooze{t0, t0 + hour, std::nullopt};
                                }},
                      StateCase{"TonightMomentExactlyAtItsStart",
                                [](ReminderState& s) {
                                    // A snooze whose tonight moment is t0 itself; a call exactly
                                    // at the moment already counts and ends the snooze by setting
                                    // until to t0.
                                    s.snooze = Snooze{t0 - hour, t0 + 10 * hour, t0};
                                },
                                [](ReminderEngine& e) { e.tonightMomentCame(t0); },
                                [](ReminderState& s) { s.snooze->until = t0; }},
                      // Without boot ids the boot time decides, and up to 60 s is the jitter of two clocks.
                      StateCase{"ABootSixtySecondsLaterIsTheSameBoot",
                                [](ReminderState& s) {
                                    // Without a boot id only bootedAt is compared; a boot 60 s
                                    // later is treated as the same boot, so the expected state is
                                    // unchanged.
                                    s.bootID.reset();
                                    shownAt(s, t0 - hour, HealthLevel::yellow);
                                },
                                [](ReminderEngine& e) { e.noteBoot(*e.state.bootedAt + 60, std::nullopt); },
                                [](ReminderState&) {}},
                      StateCase{"ABootSixtyOneSecondsLaterIsANewOne",
                                [](ReminderState& s) {
                                    s.bootID.reset();
                                    shownAt(s, t0 - hour, HealthLevel::yellow);
                                },
                                [](ReminderEngine& e) { e.noteBoot(*e.state.bootedAt + 61, std::nullopt); },
                                [](ReminderState& s) {
                                    // A boot 61 s later is a new one: the state is replaced by a
                                    // default ReminderState holding only the new boot time, so the
                                    // showing and cooldown are gone.
                                    const Date bootedAt = *s.bootedAt + 61;
                                    s = ReminderState{};
                                    s.bootedAt = bootedAt;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuitWatch, HoldsUntilItsEndThenShowsAndClearsOnceShown) {
    EngineInputs in;
    in.criticalFor(600);
    watchingQuit(in, t0);
    const Reason didntHelp{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::CriticalPressure{}}}};

    // A watch from t0 holds at five minutes and at 899.5 s, and its hold always ends at t0 + 900.
    EXPECT_EQ(in.decideAt(t0 + 5 * minute), ReminderDecision::held(didntHelp, Hold::quitWatch, t0 + 900));
    EXPECT_EQ(in.decideAt(t0 + 899.5), ReminderDecision::held(didntHelp, Hold::quitWatch, t0 + 900));
    EXPECT_EQ(in.decideAt(t0 + 900), ReminderDecision::show(didntHelp));
    // Deciding to show does not end the watch; only the showing itself does.
    ASSERT_TRUE(in.engine.state.quitWatch);

    // didShow with the QuitDidntHelp reason clears the watch.
    in.engine.didShow(didntHelp, t0 + 900);
    EXPECT_EQ(in.engine.state.quitWatch, std::nullopt);
}

// With no trouble at all, decideAt ends the watch at once and stays quiet.
TEST(QuitWatch, EndsAtOnceWhenMemoryIsFine) {
    EngineInputs in;
    watchingQuit(in, t0);
    EXPECT_EQ(in.decideAt(t0 + minute), ReminderDecision::quiet());
    EXPECT_EQ(in.engine.state.quitWatch, std::nullopt);
}

TEST(QuitWatch, UnderHeavySwapEndsOnlyAfterItsTimeAndThenAllowsASuggestion) {
    EngineInputs in;
    in.heavySwap(fiveGiB);
    in.growingApp();
    // At 899 s the watch still runs: heavy swap shows and the watch is kept.
    watchingQuit(in, t0 - 899);
    EXPECT_EQ(in.decideAt(t0), ReminderDecision::show(heavySwapAtTenDays()));
    EXPECT_TRUE(in.engine.state.quitWatch);

    // At 900 s the watch is over, so the growing app may be suggested for the heavy-swap trouble,
    // and the watch is cleared.
    watchingQuit(in, t0 - 900);
    EXPECT_EQ(in.decideAt(t0),
              ReminderDecision::show(Reason{Reason::QuitApp{grownBrowser(), Trouble{Trouble::HeavySwap{fiveGiB}}}}));
    EXPECT_EQ(in.engine.state.quitWatch, std::nullopt);
}

// After-sleep records end at t0 minus `sinceWaking`.
struct AfterSleepCase {
    const char* name;
    // Seconds asleep before waking.
    double asleep;
    // Seconds from waking to t0.
    double sinceWaking;
    // Pressure recorded before and after the sleep.
    MemoryPressure before;
    MemoryPressure after;
    // Pressure at t0 and how many seconds it has lasted; normal arranges nothing.
    MemoryPressure nowPressure;
    double pressureLasted;
    std::string_view reason; // "" when quiet
};

void PrintTo(const AfterSleepCase& c, std::ostream* out) {
    *out << c.name;
}

class AfterSleepGate : public ::testing::TestWithParam<AfterSleepCase> {};

TEST_P(AfterSleepGate, RemindsOnlyOfPressureThatRoseDuringALongSleep) {
    const AfterSleepCase& c = GetParam();
    EngineInputs in;
    const Date wokeAt = t0 - c.sinceWaking;
    // The record's sleep ends at wokeAt after c.asleep seconds; before and after pressure come
    // from the row.
    in.afterSleep = AfterSleep{wokeAt - c.asleep, wokeAt, c.before, GiB, c.after, 2 * GiB, wokeAt};
    if (c.nowPressure == MemoryPressure::critical) {
        in.criticalFor(c.pressureLasted);
    } else if (c.nowPressure == MemoryPressure::warning) {
        in.warningFor(c.pressureLasted);
    }
    const ReminderDecision decision = in.decideAt(t0);
    // Only the reason's name is compared, so a held reminder passes the same as a shown one.
    EXPECT_EQ(decision.reason() ? decision.reason()->name() : "", c.reason) << decision.text();
}

constexpr auto normal = MemoryPressure::normal;
constexpr auto warning = MemoryPressure::warning;
constexpr auto critical = MemoryPressure::critical;

// The gate needs at least four hours asleep (3 h 59 min stays quiet), less than 60 minutes since
// waking (60 and 61 stay quiet), pressure normal before and up after, and pressure still up now.
// The 60 s of warning is far short of the 600 s a plain warning needs, so only the sleep explains
// the reminder. Critical pressure is reported with its own reason instead.
INSTANTIATE_TEST_SUITE_P(
    Sleeps, AfterSleepGate,
    ::testing::Values(
        AfterSleepCase{"AsleepThreeHoursFiftyNine", 3 * hour + 59 * minute, 30 * minute, normal, warning, warning, 60,
                       ""},
        AfterSleepCase{"AsleepExactlyFourHours", 4 * hour, 30 * minute, normal, warning, warning, 60,
                       "pressureAfterSleep"},
        AfterSleepCase{"AsleepFiveHoursHalfAnHourAgo", 5 * hour, 30 * minute, normal, warning, warning, 60,
                       "pressureAfterSleep"},
        AfterSleepCase{"SixtyOneMinutesAfterWaking", 5 * hour, 61 * minute, normal, warning, warning, 60, ""},
        AfterSleepCase{"ExactlyTheWindowAfterWaking", 5 * hour, 60 * minute, normal, warning, warning, 60, ""},
        AfterSleepCase{"PressureWasUpBeforeTheSleep", 5 * hour, 30 * minute, warning, warning, warning, 60, ""},
        AfterSleepCase{"PressureWasNormalAfterWaking", 5 * hour, 30 * minute, normal, normal, warning, 60, ""},
        AfterSleepCase{"PressureIsNormalAgain", 5 * hour, 30 * minute, normal, warning, normal, 0, ""},
        AfterSleepCase{"CriticalPressureIsItsOwnReminder", 5 * hour, 30 * minute, normal, critical, critical, 600,
                       "criticalPressure"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AfterSleep, NamesAnAppOnlyWhenQuittingMayBeSuggested) {
    EngineInputs in;
    // The record says pressure was critical after the sleep, while the pressure now is only a
    // warning of 60 s.
    const AfterSleep record{t0 - 6 * hour, t0 - hour / 2, normal, GiB, critical, 3 * GiB, t0 - hour / 2};
    in.afterSleep = record;
    in.warningFor(60);
    in.heavySwap(fiveGiB);
    in.largeApp(); // not growing, so the swap trouble finds no app; after a sleep a large one counts

    const ReminderDecision named = in.decideAt(t0);
    // The app the after-sleep reason is expected to name, as largeApp arranges it.
    const AppCulprit editor{QStringLiteral("Editor"), 300, 6 * GiB, 0.5, std::nullopt, false, false};
    EXPECT_EQ(named, ReminderDecision::show(Reason{Reason::PressureAfterSleep{record, editor}}));
    // The reason is red although pressure now is only a warning and heavy swap alone is yellow.
    EXPECT_EQ(named.reason()->level(), HealthLevel::red);

    // With quitting suggestions off in the rules, the same reason names no app.
    in.engine.rules.suggestsQuitting = false;
    EXPECT_EQ(in.decideAt(t0), ReminderDecision::show(Reason{Reason::PressureAfterSleep{record, std::nullopt}}));
}

TEST(AfterSleep, RemindsOncePerDayOfTheLocalCalendar) {
    const struct {
        const char* name;
        const char* remindedAt;
        const char* now;
        bool reminds;
    } cases[] = {
        // 22:50 and 23:10 UTC fall on one UTC day but on two days in Berlin.
        {"AcrossLocalMidnight", "2024-01-15T23:50:00+01:00", "2024-01-16T00:10:00+01:00", true},
        // 23:30 and 00:00 UTC fall on two UTC days but on one day in Berlin.
        {"WithinOneLocalDay", "2024-01-16T00:30:00+01:00", "2024-01-16T01:00:00+01:00", false},
    };
    for (const auto& c : cases) {
        EngineInputs in;
        const Date now = isoDate(c.now);
        // Woke twenty minutes before now after six hours asleep, with pressure normal before and a
        // warning after.
        in.afterSleep = AfterSleep{now - 6 * hour, now - 20 * minute, normal, GiB, warning, GiB, now - 20 * minute};
        in.snapshot.memoryPressure = warning;
        // Warning pressure for the last minute and no critical time, well short of a plain
        // warning's 600 s.
        in.pressure = PressureHistory{now - minute, std::nullopt};
        // The earlier mark is judged by local calendar day, not by elapsed time: 20 minutes apart
        // reminds in the first case, 30 minutes apart does not in the second.
        in.engine.state.afterSleepReminded = isoDate(c.remindedAt);
        const ReminderDecision decision = in.decideAt(now);
        EXPECT_EQ(decision.is<ReminderDecision::Show>(), c.reminds) << c.name << ": " << decision.text();
    }
}

TEST(Cooldown, DoublesWithEachShowingAtOneLevelUpToTheLongest) {
    EngineInputs in;
    Date shownAt = t0;
    // Each showing happens right when the previous cooldown ends; the quiet time doubles from 4 h
    // to 8 h to 16 h and then stops at 24 h.
    for (const double quiet : {14400.0, 28800.0, 57600.0, 86400.0, 86400.0}) {
        in.engine.didShow(heavySwapAtTenDays(), shownAt);
        ASSERT_TRUE(in.engine.state.cooldownUntil);
        EXPECT_EQ(in.engine.state.cooldownUntil->since(shownAt), quiet);
        shownAt = *in.engine.state.cooldownUntil;
    }
    // Five showings leave the streak at 4 even though the quiet time stopped growing at the
    // fourth.
    EXPECT_EQ(in.engine.state.streak, 4);

    // A red showing is a new level, so the streak returns to 0 and the quiet time to the base 4 h.
    in.engine.didShow(Reason{Reason::CriticalPressure{}}, shownAt);
    EXPECT_EQ(in.engine.state.cooldownUntil->since(shownAt), 14400.0);
    EXPECT_EQ(in.engine.state.streak, 0);
    EXPECT_EQ(in.engine.state.lastLevel, HealthLevel::red);
    EXPECT_EQ(in.engine.state.lastShownAt, shownAt);
}

TEST(Cooldown, ASnoozeSinceTheLastShowingOrAChosenRestartKeepsTheStreak) {
    EngineInputs in;
    in.engine.didShow(heavySwapAtTenDays(), t0);
    // A second yellow showing raises the streak to 1, giving an 8 h quiet time.
    in.engine.didShow(heavySwapAtTenDays(), t0 + 4 * hour);
    ASSERT_EQ(in.engine.state.streak, 1);

    in.engine.snooze(Snooze{t0 + 5 * hour, t0 + 6 * hour, std::nullopt});
    // A snooze came between the showings, so the streak stays 1 instead of rising to 2, and the
    // cooldown is 8 h from t0 + 7 h, t0 + 15 h.
    in.engine.didShow(heavySwapAtTenDays(), t0 + 7 * hour);
    EXPECT_EQ(in.engine.state.streak, 1);
    EXPECT_EQ(in.engine.state.snooze, std::nullopt); // ran out, so a showing clears it
    EXPECT_EQ(in.engine.state.cooldownUntil, t0 + 15 * hour);

    // A chosen restart also keeps the streak: again 8 h, so until t0 + 24 h.
    in.engine.restartChosen(heavySwapAtTenDays(), t0 + 16 * hour);
    EXPECT_EQ(in.engine.state.streak, 1);
    EXPECT_EQ(in.engine.state.cooldownUntil, t0 + 24 * hour);

    in.engine.snooze(Snooze{t0 + 17 * hour, t0 + 30 * hour, std::nullopt});
    // A chosen restart for a red reason resets the streak because the level changed.
    in.engine.restartChosen(Reason{Reason::CriticalPressure{}}, t0 + 18 * hour);
    EXPECT_EQ(in.engine.state.streak, 0);
    EXPECT_TRUE(in.engine.state.snooze); // a chosen restart leaves the snooze alone
}

TEST(Schedule, RemindsAtEachWholeMultipleOfUptimeOnce) {
    EngineInputs in;
    in.engine.rules.schedule = 7 * day;
    // 7.5 days of uptime passes the first 7-day multiple; the reason carries the multiple, 604800,
    // the uptime, 648000, and whether memory is fine.
    in.uptimeAtT0(7.5 * day);

    const Reason first{Reason::Scheduled{604800, 648000, true}};
    EXPECT_EQ(in.decideAt(t0), ReminderDecision::show(first));
    in.engine.didShow(first, t0);
    EXPECT_EQ(in.engine.state.scheduleReminded, 604800);

    // 6.4 days later uptime is 13.9 days, short of the second multiple, and the first is already
    // marked.
    EXPECT_EQ(in.decideAt(t0 + 6.4 * day), ReminderDecision::quiet());
    // At exactly 14 days, 1209600 s, the second multiple is reached and reminds.
    EXPECT_EQ(in.decideAt(t0 + 6.5 * day), ReminderDecision::show(Reason{Reason::Scheduled{1209600, 1209600, true}}));

    // Pressure up but not for long: no trouble, yet memory is not fine.
    in.snapshot.memoryPressure = MemoryPressure::warning;
    in.pressure.warningSince = t0 + 6.5 * day - minute;
    // The one-minute warning is no trouble, so the reminder is still a scheduled one, but its
    // memory-fine flag turns false.
    EXPECT_EQ(in.decideAt(t0 + 6.5 * day), ReminderDecision::show(Reason{Reason::Scheduled{1209600, 1209600, false}}));
}

TEST(Schedule, NoneOrZeroNeverReminds) {
    EngineInputs in;
    // With no schedule in the default rules nothing is due.
    EXPECT_EQ(in.decideAt(t0), ReminderDecision::quiet());
    in.engine.rules.schedule = 0;
    EXPECT_EQ(in.decideAt(t0), ReminderDecision::quiet());
    // Ten days of uptime have not reached one 30-day multiple.
    in.engine.rules.schedule = 30 * day; // not yet once
    EXPECT_EQ(in.decideAt(t0), ReminderDecision::quiet());
}

TEST(Schedule, ASnoozeDuringTheQuietTimeOfAScheduledReminderBringsItBack) {
    EngineInputs in;
    in.engine.didShow(Reason{Reason::Scheduled{604800, 648000, true}}, t0);
    in.engine.snooze(Snooze{t0 + hour, t0 + 2 * hour, std::nullopt});
    // The scheduled showing is green with a 4 h quiet time, and the snooze at t0 + hour falls
    // inside it, so the mark is cleared and the same multiple may remind again.
    EXPECT_EQ(in.engine.state.scheduleReminded, std::nullopt);

    in.engine.didShow(Reason{Reason::Scheduled{604800, 648000, true}}, t0 + 5 * hour);
    in.engine.snooze(Snooze{t0 + 9 * hour + 1, t0 + 10 * hour, std::nullopt}); // after the quiet time
    // A snooze after the second showing's quiet time keeps the mark.
    EXPECT_EQ(in.engine.state.scheduleReminded, 604800);
}

TEST(KnownBug, RemindsAgainOnlyAtALaterWarningPoint) {
    EngineInputs in;
    const KnownBug bug{KnownBug::ID::tcpClockWrap, {}, 49.7 * day, {40 * day, 45 * day}, {}};
    in.snapshot.knownBug = bug;
    // The reason carries snapshot.awake, and the warning points are judged on it.
    in.snapshot.awake = 41 * day;
    in.uptimeAtT0(41 * day);

    const Reason at41{Reason::KnownBug{bug, 41 * day}};
    EXPECT_EQ(in.decideAt(t0), ReminderDecision::show(at41));
    in.engine.didShow(at41, t0);
    // At 41 days the point reached is 40 days, which is recorded.
    EXPECT_EQ(in.engine.state.knownBugWarned, 40 * day);
    // Five days later uptime is 46 days, but awake is still 41, so no later point is passed and it
    // stays quiet.
    EXPECT_EQ(in.decideAt(t0 + 5 * day), ReminderDecision::quiet());

    in.snapshot.awake = 46 * day;
    // Awake at 46 days passes the 45-day point and reminds again.
    EXPECT_EQ(in.decideAt(t0 + 5 * day), ReminderDecision::show(Reason{Reason::KnownBug{bug, 46 * day}}));
}

TEST(NewBoot, DecidesOnAnEmptyState) {
    EngineInputs in;
    in.heavySwap(fiveGiB);
    in.engine.state.lastLevel = HealthLevel::yellow;
    in.engine.state.cooldownUntil = t0 + day;
    in.engine.state.streak = 3;

    // Under boot id bootA the stored cooldown still holds the heavy swap until t0 + day.
    EXPECT_EQ(in.decideAt(t0, bootA), ReminderDecision::held(heavySwapAtTenDays(), Hold::cooldown, t0 + day));

    in.bootedAt = t0 - 4 * day; // booted again since
    // A different boot id with a new boot time makes decideAt start from an empty state before
    // deciding.
    const ReminderDecision decision = in.decideAt(t0, bootB);
    EXPECT_EQ(decision, ReminderDecision::show(Reason{Reason::HeavySwap{fiveGiB, 4 * day}}));
    // The expected state holds only the new boot time and id, so the old cooldown and streak of 3
    // are gone and heavy swap shows with 4 days of uptime.
    ReminderState fresh;
    fresh.bootedAt = t0 - 4 * day;
    fresh.bootID = bootB;
    EXPECT_EQ(in.engine.state, fresh);
}

TEST(TonightMoment, EndsARunningTonightSnoozeOnlyFromItsMoment) {
    EngineInputs in;
    const Snooze tonight{t0, t0 + 19 * hour, t0 + 6 * hour};
    in.engine.snooze(tonight);
    // Before the tonight moment at t0 + 6 h, the call leaves the snooze untouched.
    in.engine.tonightMomentCame(t0 + 5 * hour);
    EXPECT_EQ(in.engine.state.snooze, tonight);

    // After the moment, the snooze ends at the time of the call, t0 + 7 h.
    in.engine.tonightMomentCame(t0 + 7 * hour);
    EXPECT_EQ(in.engine.state.snooze, (Snooze{t0, t0 + 7 * hour, t0 + 6 * hour}));
    // The snooze has already ended, so a later call changes nothing.
    in.engine.tonightMomentCame(t0 + 8 * hour);
    EXPECT_EQ(in.engine.state.snooze, (Snooze{t0, t0 + 7 * hour, t0 + 6 * hour}));

    const Snooze oneHour{t0, t0 + hour, std::nullopt};
    in.engine.snooze(oneHour);
    // A snooze without a tonight moment is never ended by tonightMomentCame.
    in.engine.tonightMomentCame(t0 + minute);
    EXPECT_EQ(in.engine.state.snooze, oneHour);
}

} // namespace
} // namespace tolvenmark
