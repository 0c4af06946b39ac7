/*
 * Drives TonightWatcher on a fake clock and scheduler, with idle time, lock state, power and the
 * restart checklist all played by fixture fields. Each test watches a tonight snooze and runs
 * passes with scheduler.advance. It then checks presence, the next pass's delay, the reads begun,
 * the moments counted and the logged lines. A return starts a checklist read, which waits in reads
 * until answerRead runs it. A clear answer gives a moment; a blocker, a late answer, a replaced
 * snooze or a past morning gives none.
 */
#include "reminders/TonightWatcher.h"

#include "TestDates.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeScheduler.h"
#include "fakes/LogCapture.h"
#include "platform/session/LoginSession.h"
#include "platform/session/SessionEvents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using ::testing::ElementsAre;
using testing::FakeClock;
using testing::FakeScheduler;
using ::testing::IsEmpty;
using testing::isoDate;
using testing::LogCapture;
using Variant = FakeScheduler::Variant;

const QString category = QStringLiteral("tolvenmark.reminders");

// Tonight from 20:00 until 08:00 tomorrow, chosen at 19:00.
const Snooze tonight{isoDate("2026-05-10T19:00:00Z"), isoDate("2026-05-11T08:00:00Z"), isoDate("2026-05-10T20:00:00Z")};

// A connection by a name that is never opened, so lockEvents and wakeEvents signal only when a
// test emits them.
QDBusConnection noBus() {
    return QDBusConnection(QStringLiteral("tonight-no-bus"));
}

class TonightWatcherTest : public ::testing::Test {
protected:
    // By default the clock starts at 21:00, an hour past the snooze's 20:00 momentFrom, so passes
    // watch presence at once.
    explicit TonightWatcherTest(const char* start = "2026-05-10T21:00:00Z") : clock(isoDate(start)) {
        watcher.onMoment = [this] { ++moments; };
    }

    // The readers as the machine would answer them now; checklist reads wait until the test answers them.
    TonightWatcher::Readers readers() {
        // Idle, lock and power read the fixture fields live. A checklist read only parks its
        // callback in reads, so the test decides when and how it is answered.
        return TonightWatcher::Readers{
            clock.clock(),
            [this] { return idle; },
            [this] { return locked; },
            [this] { return power; },
            [this](QObject*, std::function<void(RestartBlockers)> done) { reads.push_back(std::move(done)); },
            scheduler.scheduling(),
            &lockEvents,
            &wakeEvents,
        };
    }

    // Answers the oldest checklist read still waiting.
    void answerRead(RestartBlockers blockers = {}) {
        ASSERT_FALSE(reads.empty());
        auto done = std::move(reads.front());
        reads.erase(reads.begin());
        done(blockers);
    }

    // The delay of the last request to the scheduler, which is when the next pass runs.
    double lastDelay() const { return scheduler.lastRequest()->delay; }

    // Goes away at the first pass and comes back at the next one (input after leaving).
    void leaveAndComeBack() {
        // 900 s passes the 600 s threshold, so the first pass marks the user away.
        idle = 900;
        scheduler.advance(0);
        ASSERT_TRUE(watcher.presence().awaySince);
        // Two seconds later, an idle time of 1 s means input came after leaving, which is a
        // return.
        idle = 1;
        scheduler.advance(2);
    }

    FakeClock clock;
    FakeScheduler scheduler{clock};
    double idle = 0;
    bool locked = false;
    PowerSource power = PowerSource::mains;
    std::vector<std::function<void(RestartBlockers)>> reads;
    LoginSession lockEvents{
        LoginSession::Sources{noBus(), noBus(), std::nullopt, 0, {}, std::chrono::milliseconds(250)}};
    SessionEvents wakeEvents{noBus(), noBus()};
    // Built after lockEvents and wakeEvents, whose addresses readers() hands it; members are
    // initialised in declaration order.
    TonightWatcher watcher{readers()};
    int moments = 0;
    LogCapture log;
};

struct IdleCase {
    const char* name;
    double idle;
    bool away;
};

void PrintTo(const IdleCase& row, std::ostream* out) {
    *out << row.name;
}

class TonightIdleTest : public TonightWatcherTest, public ::testing::WithParamInterface<IdleCase> {};

// Away starts at 600 s of idle. An away pass is followed by another 2 s later, a present one by
// another 60 s later.
TEST_P(TonightIdleTest, TheUserIsAwayAfterTenMinutesWithoutInput) {
    idle = GetParam().idle;
    watcher.watch(tonight);
    scheduler.advance(0);
    EXPECT_EQ(watcher.presence().awaySince, GetParam().away ? std::optional(clock.now()) : std::nullopt);
    EXPECT_EQ(lastDelay(), GetParam().away ? 2 : 60);
}

// 599 s stays present and 600 s is away; infinite idle, when nothing can be read, also counts as
// away.
INSTANTIATE_TEST_SUITE_P(Cases, TonightIdleTest,
                         ::testing::Values(IdleCase{"justTyped", 0, false}, IdleCase{"oneSecondShort", 599, false},
                                           IdleCase{"tenMinutes", 600, true},
                                           IdleCase{"neverKnown", std::numeric_limits<double>::infinity(), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TonightWatcherTest, InputAfterLeavingIsAReturnAndTheMomentComesOnMains) {
    watcher.watch(tonight);
    idle = 900;
    scheduler.advance(0);
    const Date left = clock.now();
    EXPECT_EQ(watcher.presence().awaySince, left);
    scheduler.advance(2); // still away: idle grew with the clock
    idle += 2;
    EXPECT_EQ(watcher.presence().awaySince, left);
    EXPECT_THAT(reads, IsEmpty());

    idle = 1;
    // Input 1 s ago, after leaving 4 s earlier, is a return and starts one checklist read.
    scheduler.advance(2);
    EXPECT_EQ(watcher.presence().awaySince, std::nullopt);
    EXPECT_TRUE(watcher.cameBack());
    ASSERT_EQ(reads.size(), 1U);
    // An answer with no blockers is the moment; the watch then ends and leaves no pass pending.
    answerRead();
    EXPECT_EQ(moments, 1);
    EXPECT_EQ(watcher.snooze(), std::nullopt);
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    EXPECT_THAT(log.texts(category, QtInfoMsg),
                ElementsAre("Tonight: back at the computer", "Tonight: the moment came"));
}

TEST_F(TonightWatcherTest, OnBatteryTheChecklistIsNotReadAndTheLoopWaitsForACharger) {
    // On battery a return starts no read, and passes repeat every 30 s until the power changes.
    power = PowerSource::battery;
    watcher.watch(tonight);
    leaveAndComeBack();
    EXPECT_THAT(reads, IsEmpty());
    EXPECT_EQ(lastDelay(), 30);
    scheduler.advance(30);
    EXPECT_THAT(reads, IsEmpty());

    // A charger lets the next pass read the checklist, as mains does.
    power = PowerSource::charger;
    scheduler.advance(30);
    ASSERT_EQ(reads.size(), 1U);
    answerRead();
    EXPECT_EQ(moments, 1);
}

TEST_F(TonightWatcherTest, ADownloadOrABackupHoldsTheMomentUntilItEnds) {
    watcher.watch(tonight);
    leaveAndComeBack();
    // A blocker defers the moment and the pass 30 s later reads again; the return itself is logged
    // once.
    answerRead({.downloadInProgress = true});
    EXPECT_EQ(moments, 0);
    EXPECT_EQ(lastDelay(), 30);
    scheduler.advance(30);
    answerRead({.backupRunning = true});
    EXPECT_EQ(moments, 0);
    scheduler.advance(30);
    answerRead();
    EXPECT_EQ(moments, 1);
    EXPECT_EQ(log.count(category, QStringLiteral("Tonight: back at the computer")), 1);
}

TEST_F(TonightWatcherTest, NoMomentWhenTheMorningCameDuringTheRead) {
    // The morning is 5 s away, so an answer 10 s later comes after it.
    watcher.watch(Snooze{tonight.since, clock.now() + 5, tonight.momentFrom});
    leaveAndComeBack();
    clock.advance(10);
    answerRead();
    EXPECT_EQ(moments, 0);
}

TEST_F(TonightWatcherTest, NoMomentFromAReadOfAnEarlierSnooze) {
    watcher.watch(tonight);
    leaveAndComeBack();
    // A new tonight snooze replaces the watch, so the old read's answer counts for nothing and the
    // return is forgotten.
    watcher.watch(Snooze{clock.now(), tonight.until, clock.now() + 3600});
    answerRead();
    EXPECT_EQ(moments, 0);
    EXPECT_FALSE(watcher.cameBack());
}

TEST_F(TonightWatcherTest, AReadThatTakesTooLongIsNoMoment) {
    watcher.watch(tonight);
    leaveAndComeBack();
    // At checklistDeadline the read is abandoned: its late answer is ignored and the next try
    // comes 30 s on.
    scheduler.advance(TonightWatcher::checklistDeadline);
    answerRead(); // late
    EXPECT_EQ(moments, 0);
    EXPECT_EQ(lastDelay(), 30);
    scheduler.advance(30);
    answerRead();
    EXPECT_EQ(moments, 1);
}

TEST_F(TonightWatcherTest, NoNewReadStartsWhileAnAbandonedOneHangs) {
    watcher.watch(tonight);
    leaveAndComeBack();
    scheduler.advance(TonightWatcher::checklistDeadline);
    // While the abandoned read hangs, no 30 s pass starts a read of its own.
    for (int pass = 0; pass < 3; ++pass) {
        scheduler.advance(30);
        EXPECT_EQ(reads.size(), 1U);
        EXPECT_EQ(lastDelay(), 30);
    }
    answerRead(); // at last: for a loop given up on, so no moment
    EXPECT_EQ(moments, 0);
    // Once it has answered, the next pass reads again, and that answer gives the moment.
    scheduler.advance(30);
    ASSERT_EQ(reads.size(), 1U);
    answerRead();
    EXPECT_EQ(moments, 1);
}

TEST_F(TonightWatcherTest, ALockIsAwayAtOnceAndKeepsAnEarlierTimeAway) {
    watcher.watch(tonight);
    idle = 900;
    scheduler.advance(0);
    const Date left = clock.now();
    clock.advance(1);
    // A lock one second after leaving marks the user locked, yet awaySince stays at the earlier
    // time.
    Q_EMIT lockEvents.locked();
    EXPECT_EQ(watcher.presence(), (Presence{600, left, true}));
    // The loop starts again 1.5 s later, the old wait dropped.
    EXPECT_EQ(lastDelay(), TonightWatcher::restartDelay);
    EXPECT_EQ(scheduler.lastRequest()->variant, Variant::afterThroughSuspend);
    EXPECT_EQ(scheduler.pendingCount(), 1U);

    locked = true;
    scheduler.advance(TonightWatcher::restartDelay);
    EXPECT_EQ(watcher.presence().awaySince, left);
    EXPECT_EQ(lastDelay(), 60); // locked: no quick polling
}

TEST_F(TonightWatcherTest, UnlockingIsAReturnEvenAfterAShortLock) {
    watcher.watch(tonight);
    scheduler.advance(0);
    Q_EMIT lockEvents.locked();
    EXPECT_EQ(watcher.presence(), (Presence{600, clock.now(), true}));
    clock.advance(20);
    // Unlocking after only 20 s is still a return, and the restarted pass reads the checklist.
    Q_EMIT lockEvents.unlocked();
    EXPECT_EQ(watcher.presence(), (Presence{600, std::nullopt, false}));
    EXPECT_TRUE(watcher.cameBack());
    scheduler.advance(TonightWatcher::restartDelay);
    ASSERT_EQ(reads.size(), 1U);
    answerRead();
    EXPECT_EQ(moments, 1);
}

TEST_F(TonightWatcherTest, AnUnlockSeenOnlyByAPassIsAReturnToo) {
    watcher.watch(tonight);
    // A lock seen only through the locked reader, with no signal, still counts; the next pass that
    // finds it unlocked takes that as a return.
    locked = true;
    scheduler.advance(0);
    EXPECT_TRUE(watcher.presence().isLocked);
    locked = false;
    scheduler.advance(60);
    EXPECT_TRUE(watcher.cameBack());
    EXPECT_EQ(reads.size(), 1U);
}

TEST_F(TonightWatcherTest, AWakeMarksTheUserAwayFromThenOn) {
    watcher.watch(tonight);
    idle = 900;
    scheduler.advance(0);
    clock.advance(3600);
    const Date woke = clock.now();
    // A wake an hour later moves awaySince to the wake time.
    Q_EMIT wakeEvents.didWake();
    EXPECT_EQ(watcher.presence().awaySince, woke);
    idle = 3; // input before the wake is no return
    // restartDelay after the wake, an idle time of 3 s dates the input before the wake, so it is
    // no return. An idle time of 1 s two seconds later is one.
    scheduler.advance(TonightWatcher::restartDelay);
    EXPECT_FALSE(watcher.cameBack());
    idle = 1;
    scheduler.advance(2);
    EXPECT_TRUE(watcher.cameBack());
    EXPECT_EQ(log.count(category, QStringLiteral("Tonight: back at the computer")), 1);
}

TEST_F(TonightWatcherTest, TheSameSnoozeAgainChangesNothingAnotherStopsTheWatch) {
    watcher.watch(tonight);
    leaveAndComeBack();
    const auto requests = scheduler.requests().size();
    // The same snooze again sends no new request and keeps the return.
    watcher.watch(tonight);
    EXPECT_TRUE(watcher.cameBack());
    EXPECT_EQ(scheduler.requests().size(), requests);

    // A snooze without momentFrom ends the watch; lock signals and the old read's answer are then
    // ignored.
    watcher.watch(Snooze{clock.now(), clock.now() + 3600, std::nullopt});
    EXPECT_EQ(watcher.snooze(), std::nullopt);
    EXPECT_FALSE(watcher.cameBack());
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    Q_EMIT lockEvents.locked();
    EXPECT_EQ(watcher.presence(), Presence{});
    answerRead();
    EXPECT_EQ(moments, 0);
}

TEST_F(TonightWatcherTest, TheMorningEndsTheWatchWithoutAMoment) {
    // The morning, 30 s away, is past at the pass 60 s later, which ends the watch and logs that
    // no moment came.
    watcher.watch(Snooze{tonight.since, clock.now() + 30, tonight.momentFrom});
    scheduler.advance(0);
    scheduler.advance(60);
    EXPECT_EQ(watcher.snooze(), std::nullopt);
    EXPECT_EQ(moments, 0);
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    EXPECT_THAT(log.texts(category, QtInfoMsg), ElementsAre("Tonight: no moment came before the morning"));
}

class TonightBeforeMomentTest : public TonightWatcherTest {
protected:
    // Starts at 19:00, an hour before the snooze's 20:00 evening.
    TonightBeforeMomentTest() : TonightWatcherTest("2026-05-10T19:00:00Z") {}
};

TEST_F(TonightBeforeMomentTest, NotificationsBeforeTheEveningAreIgnored) {
    watcher.watch(tonight);
    scheduler.advance(0);
    const auto requests = scheduler.requests().size();
    Q_EMIT lockEvents.locked();
    Q_EMIT wakeEvents.didWake();
    EXPECT_EQ(watcher.presence(), Presence{});
    EXPECT_EQ(scheduler.requests().size(), requests);
}

TEST_F(TonightBeforeMomentTest, TheWaitForTheEveningNoticesAStepOfTheWallClock) {
    watcher.watch(tonight);
    scheduler.advance(0);
    // Before the evening the wait is capped at longestWait.
    EXPECT_EQ(lastDelay(), TonightWatcher::longestWait);
    EXPECT_FALSE(watcher.presence().awaySince);

    idle = 900;
    // The wall clock steps forward to 20:30. The capped wait's pass then finds the evening has
    // begun and marks the user away.
    clock.set(isoDate("2026-05-10T20:30:00Z")); // the clock was set forward
    scheduler.advance(TonightWatcher::longestWait);
    EXPECT_TRUE(watcher.presence().awaySince);

    // Near the evening the last step is what is left.
    watcher.stop();
    clock.set(isoDate("2026-05-10T19:59:20Z"));
    watcher.watch(tonight);
    scheduler.advance(0);
    // At 19:59:20 only 40 s remain before 20:00, less than longestWait, so the wait is those 40 s.
    EXPECT_EQ(lastDelay(), 40);
}

} // namespace
} // namespace tolvenmark
