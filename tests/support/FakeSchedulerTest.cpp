/*
 * Checks the time test doubles. FakeClock hands out Clock copies that read its current value.
 * FakeScheduler holds tasks, queued through the TaskScheduling it hands out, until advance or
 * runNext moves time on, and it runs them by due time and then in the order they were queued. Each
 * request is recorded with its delay, variant and due time. A FakeScheduler built on a FakeClock
 * moves that clock as it runs tasks.
 */
#include "fakes/FakeScheduler.h"

#include "fakes/FakeClock.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvenmark {
namespace {

using testing::FakeClock;
using testing::FakeScheduler;

// Both the Clock taken from clock() and the one converted from the FakeClock see the later advance
// and set.
TEST(FakeClock, CopiesHandedOutFollowTheTest) {
    FakeClock clock(Date{1000});
    const Clock now = clock.clock();
    const Clock alsoNow = clock;
    clock.advance(2.5);
    EXPECT_DOUBLE_EQ(now().seconds, 1002.5);
    clock.set(Date{50});
    EXPECT_DOUBLE_EQ(alsoNow().seconds, 50);
    EXPECT_DOUBLE_EQ(clock.now().seconds, 50);
}

TEST(FakeScheduler, RunsTasksOnlyWhenTimeIsAdvancedInOrderOfDueTime) {
    FakeScheduler scheduler;
    const TaskScheduling scheduling = scheduler.scheduling();
    std::vector<std::string> ran;
    scheduling.after(10, [&] { ran.push_back("10 s"); });
    scheduling.afterThroughSuspend(5, [&] { ran.push_back("5 s"); });
    scheduling.after(5, [&] { ran.push_back("5 s again"); });
    scheduling.after(0, [&] { ran.push_back("now"); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(scheduler.pendingCount(), 4u);
    // Nothing runs before the first advance; advance(0) runs the task due now.
    scheduler.advance(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    // At 9 s both 5 s tasks have run, in the order they were queued whatever their variant, and
    // nextDue reports the 1 s left to the 10 s task.
    scheduler.advance(9);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "5 s", "5 s again"}));
    EXPECT_EQ(scheduler.nextDue(), 1);
    scheduler.advance(1);
    EXPECT_EQ(ran.back(), "10 s");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_DOUBLE_EQ(scheduler.elapsed(), 10);
}

// dueAt is the elapsed time at the request plus the delay: 100 + 901 = 1001.
TEST(FakeScheduler, RecordsDelaysAndVariants) {
    FakeScheduler scheduler;
    const TaskScheduling scheduling = scheduler.scheduling();
    scheduling.after(600, [] {});
    scheduler.advance(100);
    scheduling.afterThroughSuspend(901, [] {});
    ASSERT_EQ(scheduler.requests().size(), 2u);
    EXPECT_EQ(scheduler.requests()[0].delay, 600);
    EXPECT_EQ(scheduler.requests()[0].variant, FakeScheduler::Variant::after);
    EXPECT_EQ(scheduler.requests()[0].dueAt, 600);
    EXPECT_EQ(scheduler.lastRequest()->delay, 901);
    EXPECT_EQ(scheduler.lastRequest()->variant, FakeScheduler::Variant::afterThroughSuspend);
    EXPECT_EQ(scheduler.lastRequest()->dueAt, 1001);
}

// A cancel through the handle shows in the recorded request and leaves the pending count; a task
// that has run is no longer active.
TEST(FakeScheduler, CancelledTasksNeverRunAndHandlesReflectTheirState) {
    FakeScheduler scheduler;
    const TaskScheduling scheduling = scheduler.scheduling();
    int runs = 0;
    const TaskHandle cancelled = scheduling.after(1, [&] { runs += 100; });
    const TaskHandle kept = scheduling.after(1, [&] { ++runs; });
    EXPECT_TRUE(cancelled.isActive());
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isActive());
    EXPECT_FALSE(scheduler.requests()[0].isActive());
    EXPECT_TRUE(kept.isActive());
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    scheduler.advance(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(kept.isActive());
}

// advance(4) runs the task due at 2, which queues one due at 2 + 3 = 5, past the advance, so it
// waits. runNext then moves the clock to 5, and returns false once nothing is pending.
TEST(FakeScheduler, TasksScheduledByTasksRunWhenTheyFallInsideTheAdvance) {
    FakeClock clock(Date{0});
    FakeScheduler scheduler(clock);
    const TaskScheduling scheduling = scheduler.scheduling();
    std::vector<double> seenAt;
    TaskHandle own;
    own = scheduling.after(2, [&] {
        seenAt.push_back(clock.now().seconds);
        // Inside its own run the handle is already inactive, so the cancel below does nothing.
        EXPECT_FALSE(own.isActive());
        own.cancel(); // harmless from inside
        scheduling.after(3, [&] { seenAt.push_back(clock.now().seconds); });
    });
    scheduler.advance(4);
    EXPECT_EQ(seenAt, (std::vector<double>{2}));
    EXPECT_DOUBLE_EQ(clock.now().seconds, 4);
    EXPECT_TRUE(scheduler.runNext());
    EXPECT_EQ(seenAt, (std::vector<double>{2, 5}));
    EXPECT_DOUBLE_EQ(clock.now().seconds, 5);
    EXPECT_FALSE(scheduler.runNext());
}

} // namespace
} // namespace tolvenmark
