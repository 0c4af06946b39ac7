/*
 * Drives the reminder scheduler through a fixture that supplies a fake clock, fake task and event
 * schedulers, a health monitor, and records of presented and withdrawn reminders and log lines.
 * Tests start everything with startAll, make readings with helpers such as heavySwap, nextReading
 * and criticalPressureHeld, and let queued work run with settle. They then check decision(),
 * engine().state, the state stored in the defaults and the reminder log lines. Tests involving the
 * display server reader or killed processes (editor, notes) finish asynchronously, so they poll
 * with waitUntil.
 */
#include "SchedulerHarness.h"
#include "fakes/WaitUntil.h"
#include "reminders/ReminderState.h"

#include <QFile>
#include <QThreadPool>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeScheduler;
using ::testing::IsEmpty;
using testing::waitUntil;

using Scheduler = testing::SchedulerTest;

// A fresh monitor that has never polled replaces the fixture's one. Neither starting nor a rules
// change may produce a decision or present anything.
TEST_F(Scheduler, DecidesNothingBeforeTheFirstReading) {
    // The monitor exists but has not read anything yet.
    HealthMonitor::Dependencies d = dependencies();
    d.frontmost = &frontmostWatcher;
    monitor = std::make_unique<HealthMonitor>(300, testing::lenientThresholds, std::move(d));
    makeScheduler().start();
    ReminderRules other = rules;
    other.cooldown = 60;
    reminders->update(other);
    EXPECT_FALSE(reminders->decision().has_value());
    EXPECT_THAT(presented, IsEmpty());
}

// The start makes the first decision. Two polls in the same event-loop turn must then produce one
// engine change, and only after settle runs the queued work.
TEST_F(Scheduler, DecidesAtStartAndOnceForTwoChangesInOneTurn) {
    startAll();
    EXPECT_EQ(reminders->decision(), ReminderDecision::quiet());
    EXPECT_EQ(engineChanges, 1);
    // The boot is the one this state belongs to from now on.
    EXPECT_EQ(reminders->engine().state.bootID, "boot-a");
    // The start has already written the state, so loading it from the defaults gives the in-memory
    // copy.
    EXPECT_EQ(loadReminderState(defaults), reminders->engine().state);

    // Two polls a minute apart, with no settle between them.
    clock.advance(60);
    monitor->poll(QStringLiteral("first"));
    clock.advance(60);
    monitor->poll(QStringLiteral("second"));
    EXPECT_EQ(engineChanges, 1); // after the changes were applied, not in between
    settle();
    EXPECT_EQ(engineChanges, 2);
    // Only a changed decision is logged.
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.reminders"), QStringLiteral("Reminder decision: ")), 1);
}

// With showsAtOnce the surface shows the reminder as soon as it is presented, so lastShownAt is
// stamped at once and stored.
TEST_F(Scheduler, ASurfaceThatShowsAtOnceIsCountedOnce) {
    startAll();
    // A pending system update makes the presented reminder offer the update in its place.
    machine.update = std::optional<std::string>("Debian 12.9");
    heavySwap();

    ASSERT_EQ(presented.size(), 1U);
    EXPECT_EQ(presented[0].update, UpdateOffer::instead(QStringLiteral("Debian 12.9")));
    const ReminderState shown = reminders->engine().state;
    EXPECT_EQ(shown.lastShownAt, clock.now());
    EXPECT_EQ(loadReminderState(defaults), shown);
    EXPECT_THAT(reminderLines(), Contains(QStringLiteral("Reminder decision: show(heavySwap(used: 5000000000, "
                                                         "uptime: 345660))")));

    // A stale copy reported again changes nothing; the next reading holds the reminder back.
    reminders->didShow(presented[0]);
    // didShow for a presentation already counted leaves lastShownAt and the rest of the state
    // unchanged.
    EXPECT_EQ(reminders->engine().state, shown);
    nextReading();
    // The following reading holds the reminder back: nothing new is presented and nothing is
    // withdrawn.
    EXPECT_TRUE(reminders->decision()->is<ReminderDecision::Held>());
    EXPECT_EQ(presented.size(), 1U);
    EXPECT_EQ(withdrawn, 0);

    // The surface may have taken it back under a full-screen app and hold it still: a snooze drops it there.
    reminders->snooze(SnoozeOption::oneHour);
    EXPECT_EQ(withdrawn, 1);
}

// Here the surface holds what it gets instead of showing it, so lastShownAt stays unset and each
// reading presents again.
TEST_F(Scheduler, AReminderHeldBySurfaceIsPresentedAgainAndWithdrawnOnce) {
    showsAtOnce = false;
    startAll();
    heavySwap();
    nextReading();
    ASSERT_EQ(presented.size(), 2U); // each reading replaces the held one
    EXPECT_FALSE(reminders->engine().state.lastShownAt.has_value());

    // A snooze while the reminder is held withdraws it once. Later readings withdraw nothing more
    // because nothing is presented.
    reminders->snooze(SnoozeOption::oneHour);
    EXPECT_TRUE(reminders->decision()->is<ReminderDecision::Held>());
    EXPECT_EQ(withdrawn, 1);
    nextReading();
    EXPECT_EQ(withdrawn, 1);

    // The surface finally shows the reminder it held: too late, it is no longer the pending one.
    reminders->didShow(presented.back());
    EXPECT_FALSE(reminders->engine().state.lastShownAt.has_value());
}

// The editor is in front with 20 s of idle time. The quit suggestion is decided but not presented,
// and a task is scheduled for the rest of a 60 s lull: 60 - 20 = 40 s. The wait is logged once and
// is not logged again when the task fires.
TEST_F(Scheduler, WaitsForATypingLullBeforeNamingTheAppInFront) {
    startAll();
    front = editor->pid();
    idle = 20;
    criticalPressureHeld();

    const ReminderReason* reason = decidedReason();
    ASSERT_NE(reason, nullptr);
    ASSERT_TRUE(reason->is<ReminderReason::QuitApp>());
    EXPECT_EQ(reminders->quitCandidate()->pid, editor->pid());
    EXPECT_THAT(presented, IsEmpty());
    ASSERT_EQ(tasks.pendingCount(), 1U);
    EXPECT_EQ(tasks.lastRequest()->delay, 40);
    // The delay is requested with the variant that keeps counting through a suspend.
    EXPECT_EQ(tasks.lastRequest()->variant, FakeScheduler::Variant::afterThroughSuspend);
    const QString waits = QStringLiteral("The reminder to quit the app in front waits until typing stops: 40 s");
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.reminders"), waits), 1);

    // When the task fires the idle time has reached 60 s, so the reminder is presented and names
    // the editor as the app to quit.
    idle = 60;
    tasks.advance(40);
    ASSERT_EQ(presented.size(), 1U);
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.reminders"), waits), 1);
    ASSERT_TRUE(presented[0].appToQuit.has_value());
    EXPECT_EQ(presented[0].appToQuit->name, QStringLiteral("Editor"));
}

// The surface holds the suggestion. Typing in the editor (5 s idle) withdraws it. At 10 s idle, a
// single task replaces the old wait with 60 - 10 = 50 s, and nothing is presented again yet.
TEST_F(Scheduler, TypingInTheAppWithdrawsAHeldSuggestionAndANewLullReplacesTheOld) {
    showsAtOnce = false;
    startAll();
    criticalPressureHeld();
    ASSERT_EQ(presented.size(), 1U); // typing elsewhere does not matter

    front = editor->pid();
    idle = 5;
    nextReading();
    EXPECT_EQ(withdrawn, 1);
    idle = 10;
    nextReading();
    EXPECT_EQ(tasks.pendingCount(), 1U);
    EXPECT_EQ(tasks.lastRequest()->delay, 50);
    EXPECT_EQ(presented.size(), 1U);
}

// With quit suggestions off, the reason is plain critical pressure. It is presented at once even
// while typing goes on in front, and no lull task is scheduled.
TEST_F(Scheduler, CriticalPressureWithoutAnAppIsNotDelayedByTyping) {
    rules.suggestsQuitting = false;
    front = editor->pid();
    idle = 0;
    startAll();
    criticalPressureHeld();
    ASSERT_EQ(presented.size(), 1U);
    EXPECT_TRUE(decidedReason()->is<ReminderReason::CriticalPressure>());
    EXPECT_EQ(tasks.pendingCount(), 0U);
}

// Warning, then critical 2 s later, held: the reminder comes when critical has lasted 600 s, with no timer
// reading in between.
TEST_F(Scheduler, HeldCriticalPressureRemindsAtOnce) {
    rules.suggestsQuitting = false;
    startAll();
    // Warning at 0 s, then critical at 2 s. After 598 s more, critical has lasted 598 s and the
    // decision is still quiet.
    kernelReports(MemoryPressure::warning);
    settle();
    scheduler.advance(2);
    kernelReports(MemoryPressure::critical);
    settle();
    scheduler.advance(598);
    settle();
    EXPECT_EQ(reminders->decision(), ReminderDecision::quiet());

    // Two more seconds make 600 s of critical pressure. The reminder shows through the pressure
    // events alone, without a timer reading.
    scheduler.advance(2);
    settle();
    EXPECT_EQ(reminders->decision(), ReminderDecision::show(ReminderReason{ReminderReason::CriticalPressure{}}));
    ASSERT_EQ(presented.size(), 1U);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Poll (")), 1); // the start's reading alone
}

// HeldReader blocks until answer() is called, so the memory reminder must wait for it. The 600 s
// cooldown makes nextReading(900) fall past it and still within the hour.
TEST_F(Scheduler, AMemoryReminderWaitsForOneDisplayServerReadingAndUsesItForAnHour) {
    windowServer = std::make_shared<testing::HeldReader>();
    rules.cooldown = 600;
    startAll();
    heavySwap();
    nextReading();
    EXPECT_THAT(presented, IsEmpty());
    ASSERT_TRUE(waitUntil([&] { return windowServer->calls() == 1; }));

    // 3 * 1024 MiB is 3221225472 bytes, the figure the log line must show.
    windowServer->answer(3 * 1024 * MiB);
    ASSERT_TRUE(waitUntil([&] { return presented.size() == 1; }));
    EXPECT_EQ(windowServer->calls(), 1); // one read at a time
    EXPECT_THAT(reminderLines(), Contains(QStringLiteral("Display server at 3221225472 bytes")));
    EXPECT_TRUE(presented[0].headline.startsWith(QStringLiteral("Xorg at ")));

    // After the cooldown, still within the hour: the stored reading serves.
    nextReading(900);
    ASSERT_EQ(presented.size(), 2U);
    EXPECT_TRUE(presented[1].headline.startsWith(QStringLiteral("Xorg at ")));
    EXPECT_EQ(windowServer->calls(), 1);
}

// The reading has a 15 s deadline. At 14.9 s nothing is presented. At 15 s the reminder goes out
// without the display server figure, and the log reports unknown bytes.
TEST_F(Scheduler, AHungDisplayServerReadingCountsAsFailedAfterItsDeadline) {
    windowServer = std::make_shared<testing::HeldReader>();
    startAll();
    heavySwap();
    ASSERT_TRUE(waitUntil([&] { return windowServer->calls() == 1; }));
    tasks.advance(14.9);
    EXPECT_THAT(presented, IsEmpty());
    tasks.advance(0.1);
    ASSERT_EQ(presented.size(), 1U);
    EXPECT_FALSE(presented[0].headline.contains(QStringLiteral("Xorg")));
    EXPECT_THAT(reminderLines(), Contains(QStringLiteral("Display server at unknown bytes")));
    // The global thread pool must drain within 1000 ms while the reader still has not answered.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(1000)) << "quitting would wait for the hung reading";

    // The late answer changes nothing.
    windowServer->answer(3 * 1024 * MiB);
    // The reader's answer after the deadline must add no second log line and no second
    // presentation.
    ASSERT_TRUE(waitUntil([&] { return windowServer->finished() == 1; }));
    settle();
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.reminders"), QStringLiteral("Display server at")), 1);
    EXPECT_EQ(presented.size(), 1U);
}

// The scheduler is destroyed while its reading is pending. The answer after that, and time past
// the deadline, must present nothing.
TEST_F(Scheduler, AReadingThatEndsAfterTheSchedulerIsGoneIsDropped) {
    windowServer = std::make_shared<testing::HeldReader>();
    startAll();
    heavySwap();
    ASSERT_TRUE(waitUntil([&] { return windowServer->calls() == 1; }));
    reminders.reset();
    windowServer->answer(1);
    ASSERT_TRUE(waitUntil([&] { return windowServer->finished() == 1; }));
    settle();
    tasks.advance(20);
    EXPECT_THAT(presented, IsEmpty());
}

// The stored file is removed after the start. Two readings that change no state must not recreate
// it. A snooze changes the state, so it is written again and loads back with the same snooze.
TEST_F(Scheduler, WritesTheStateOnlyWhenItChanged) {
    startAll();
    ASSERT_TRUE(defaults.flush());
    ASSERT_TRUE(QFile::remove(defaults.filePath()));
    nextReading();
    nextReading();
    ASSERT_TRUE(defaults.flush());
    EXPECT_FALSE(QFile::exists(defaults.filePath()));

    reminders->snooze(SnoozeOption::oneHour);
    ASSERT_TRUE(defaults.flush());
    EXPECT_TRUE(QFile::exists(defaults.filePath()));
    EXPECT_EQ(loadReminderState(UserDefaults(defaults.filePath())).snooze, reminders->engine().state.snooze);
}

// The editor is the quit candidate. When the notes process ends, it only leaves the memory history
// and no quit watch starts. When the editor ends, a watch starts with its name and time, is stored
// and logged.
TEST_F(Scheduler, TheSuggestedAppsExitStartsTheQuitWatchAnotherOnlyIsForgotten) {
    showsAtOnce = false;
    startAll();
    criticalPressureHeld();
    ASSERT_EQ(reminders->quitCandidate()->pid, editor->pid());

    ::kill(notes->pid(), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !monitor->appMemory().history.contains(notes->pid()); }));
    EXPECT_FALSE(reminders->engine().state.quitWatch.has_value());

    clock.advance(5);
    ::kill(editor->pid(), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return reminders->engine().state.quitWatch.has_value(); }));
    EXPECT_EQ(reminders->engine().state.quitWatch, (QuitWatch{QStringLiteral("Editor"), clock.now()}));
    EXPECT_FALSE(monitor->appMemory().history.contains(editor->pid()));
    EXPECT_EQ(loadReminderState(defaults).quitWatch, reminders->engine().state.quitWatch);
    EXPECT_THAT(reminderLines(), Contains(QStringLiteral("Editor quit; watching whether that helped")));
    // Pressure still critical: the quit did not help, and that waits out the watch.
    EXPECT_TRUE(decidedReason()->is<ReminderReason::QuitDidntHelp>());
}

// tonight records each value handed to the tonight watcher, beginning with one empty value at the
// start.
TEST_F(Scheduler, TheTonightWatcherGetsTheTonightSnoozeThenNothing) {
    machine.update = std::optional<std::string>("Debian 12.9");
    startAll();
    EXPECT_THAT(tonight, ElementsAre(std::nullopt));

    // A tonight snooze hands the watcher the same snooze that activeSnooze() reports.
    reminders->snooze(SnoozeOption::tonight);
    ASSERT_EQ(tonight.size(), 2U);
    ASSERT_TRUE(tonight[1].has_value());
    EXPECT_EQ(tonight[1], reminders->activeSnooze());
    EXPECT_THAT(reminderLines(), Contains(QStringLiteral("Snoozed for tonight: from 2026-05-10 20:00:00 +0000, "
                                                         "until 2026-05-11 09:00:00 +0000 at most")));

    clock.advance(9 * 3600); // 21:00, past the evening
    reminders->tonightMomentCame();
    EXPECT_EQ(tonight.back(), std::nullopt);
    EXPECT_FALSE(reminders->activeSnooze().has_value());
    EXPECT_THAT(reminderLines(), Contains(QStringLiteral("Tonight's moment came; snooze over")));

    // Unsnoozing ends a tonight snooze, so the watcher is told nothing is active.
    reminders->snooze(SnoozeOption::tonight);
    EXPECT_TRUE(tonight.back().has_value());
    reminders->unsnooze();
    EXPECT_EQ(tonight.back(), std::nullopt);
    EXPECT_THAT(reminderLines(), Contains(QStringLiteral("Unsnoozed")));

    // A one-hour snooze is not a tonight snooze, so the watcher still gets an empty value.
    reminders->snooze(SnoozeOption::oneHour);
    EXPECT_EQ(tonight.back(), std::nullopt);
    EXPECT_THAT(reminderLines(), Contains(QStringLiteral("Snoozed until 2026-05-10 22:00:00 +0000")));
}

// With a quiet decision, restartChosen reports no reason and stamps nothing.
TEST_F(Scheduler, ARestartChosenTellsTheReasonAndQuietsTheEngine) {
    startAll();
    reminders->restartChosen();
    EXPECT_THAT(restartReasons, ElementsAre(std::nullopt)); // quiet: the engine is left alone
    EXPECT_FALSE(reminders->engine().state.lastShownAt.has_value());

    // With a held heavy-swap reminder, restartChosen reports that reason, stamps lastShownAt,
    // leaves the decision held and withdraws the surface's copy once.
    showsAtOnce = false;
    heavySwap();
    const ReminderReason reason = *decidedReason();
    reminders->restartChosen();
    EXPECT_THAT(restartReasons, ElementsAre(std::nullopt, reason));
    EXPECT_EQ(reminders->engine().state.lastShownAt, clock.now());
    EXPECT_TRUE(reminders->decision()->is<ReminderDecision::Held>());
    EXPECT_EQ(withdrawn, 1);
    EXPECT_THAT(reminderLines(), Contains(QStringLiteral("Restart chosen")));
}

// Passing in the same rules causes no new engine change. Lowering swapUsed to 1'000'000'000, below
// the 2'000'000'000 in use, shows a reminder without any new reading.
TEST_F(Scheduler, NewRulesDecideAgainOnlyWhenTheyDiffer) {
    startAll();
    reminders->update(rules);
    EXPECT_EQ(engineChanges, 1);

    machine.swap = SwapUsage{2'000'000'000, 8'000'000'000};
    nextReading();
    EXPECT_THAT(presented, IsEmpty());
    ReminderRules stricter = rules;
    stricter.swapUsed = 1'000'000'000;
    reminders->update(stricter);
    EXPECT_EQ(reminders->engine().rules, stricter);
    EXPECT_EQ(presented.size(), 1U);
}

} // namespace
} // namespace tolvenmark
