/*
 * Exercises NotchReminder<T>, which shows one item at a time for a set duration and reports each
 * change through onChange. While the pointer is inside, the countdown pauses; when it leaves, the
 * countdown restarts with the larger of the time left and the grace. canInterrupt decides whether
 * a new item replaces the shown one or is held, and recheck applies that decision again later. The
 * fixture supplies a 10 s duration, a 4 s grace, the fake scheduler's elapsed time as the clock
 * and its afterThroughSuspend scheduling, so each test moves time by hand and inspects the pending
 * tasks.
 */
#include "notch/NotchReminder.h"

#include "fakes/FakeScheduler.h"
#include "fakes/WaitUntil.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvenmark {
namespace {

using testing::FakeScheduler;
using Reports = std::vector<std::optional<std::string>>;

// A reminder presenter (10 s, at least 4 s after the pointer left) on a scheduler the test moves.
class NotchReminderTest : public ::testing::Test {
protected:
    NotchReminderTest() {
        presenter->onChange = [this](const std::optional<std::string>& item) { reports.push_back(item); };
        // mayInterrupt is read on every call, so a test can switch it between shows.
        presenter->canInterrupt = [this] { return mayInterrupt; };
    }

    FakeScheduler scheduler;
    bool mayInterrupt = true;
    Reports reports;
    // Declared after scheduler, so it is destroyed first and can cancel its countdown while the
    // scheduler still exists.
    std::unique_ptr<NotchReminder<std::string>> presenter = std::make_unique<NotchReminder<std::string>>(
        [] { return 10.0; }, [] { return 4.0; }, [this] { return scheduler.elapsed(); },
        scheduler.scheduling().afterThroughSuspend);
};

TEST_F(NotchReminderTest, StaysItsDurationThenGoes) {
    presenter->show("swap");
    EXPECT_EQ(reports, Reports{"swap"});
    // After 9.9 s the item is still shown; the next 0.1 s reaches the 10 s duration.
    scheduler.advance(9.9);
    EXPECT_EQ(presenter->current(), "swap");
    scheduler.advance(0.1);
    EXPECT_FALSE(presenter->current());
    EXPECT_EQ(reports, (Reports{"swap", std::nullopt}));
    EXPECT_EQ(scheduler.requests().back().variant, FakeScheduler::Variant::afterThroughSuspend);
}

// enteredAfter is how long after show the pointer enters; staysAfterLeaving is max(10 −
// enteredAfter, 4).
struct HoverCase {
    const char* name;
    double enteredAfter;
    double staysAfterLeaving;
};

class PointerPausesTheCountdown : public NotchReminderTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(PointerPausesTheCountdown, AndLeavingResumesWithTheLargerOfWhatWasLeftAndTheGrace) {
    presenter->show("swap");
    scheduler.advance(GetParam().enteredAfter);
    presenter->setPointerInside(true);
    EXPECT_FALSE(presenter->isCountingDown());
    // Sixty seconds with the pointer inside run no countdown, so the item outlasts its duration.
    scheduler.advance(60);
    EXPECT_EQ(presenter->current(), "swap");
    presenter->setPointerInside(false);
    EXPECT_DOUBLE_EQ(presenter->remaining(), GetParam().staysAfterLeaving);
    scheduler.advance(GetParam().staysAfterLeaving - 0.01);
    EXPECT_EQ(presenter->current(), "swap");
    scheduler.advance(0.01);
    EXPECT_FALSE(presenter->current());
}

// At 9.5 s only 0.5 s is left, so the 4 s grace wins; at 3 s, 7 s are left, which beats the grace.
INSTANTIATE_TEST_SUITE_P(Entering, PointerPausesTheCountdown,
                         ::testing::Values(HoverCase{"At9_5Seconds", 9.5, 4}, HoverCase{"At3Seconds", 3, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotchReminderTest, ShownWithThePointerInsideItWaitsForThePointerToLeave) {
    presenter->setPointerInside(true);
    presenter->show("swap");
    EXPECT_FALSE(presenter->isCountingDown());
    scheduler.advance(30);
    presenter->setPointerInside(false);
    // No time was counted before the pointer left, so the full 10 s beats the 4 s grace.
    EXPECT_DOUBLE_EQ(presenter->remaining(), 10);
}

// The countdown's sleep ended but its action has not run when the pointer arrives: 0 s are left, and the
// item stays for as long as the pointer does and the grace after.
TEST_F(NotchReminderTest, TimeUpWhileThePointerIsIn) {
    double now = 0;
    std::vector<Task> due;
    NotchReminder<std::string> late([] { return 10.0; }, [] { return 4.0; }, [&] { return now; },
                                    [&](double, Task task) {
                                        // Each task is queued rather than timed, and its handle
                                        // cancels by setting a shared flag and reports itself
                                        // active while the flag is clear. A queued task runs only
                                        // when the test calls it, and then skips its action if it
                                        // was cancelled, so an expiry can run after the presenter
                                        // already dropped it.
                                        auto cancelled = std::make_shared<bool>(false);
                                        due.push_back([task, cancelled] {
                                            if (!*cancelled) {
                                                task();
                                            }
                                        });
                                        return TaskHandle([cancelled] { *cancelled = true; },
                                                          [cancelled] { return !*cancelled; });
                                    });
    late.show("swap");
    now = 10.5;
    late.setPointerInside(true);
    // At 10.5 s the countdown is 0.5 s overdue, yet remaining reports 0 rather than a negative
    // value.
    EXPECT_DOUBLE_EQ(late.remaining(), 0);
    due.front()(); // the stale expiry
    // Entering cancelled the handle, so the stale expiry leaves the item shown.
    EXPECT_EQ(late.current(), "swap");
    late.setPointerInside(false);
    // max(0, 4) leaves just the grace.
    EXPECT_DOUBLE_EQ(late.remaining(), 4);
}

TEST_F(NotchReminderTest, SamePointerStateTwiceChangesNothing) {
    presenter->setPointerInside(true); // nothing shown: only the flag
    EXPECT_TRUE(presenter->isPointerInside());
    presenter->show("swap");
    presenter->setPointerInside(true);
    EXPECT_FALSE(presenter->isCountingDown());
    // Neither showing with the pointer already inside nor repeating the inside state schedules a
    // countdown.
    EXPECT_EQ(scheduler.requests().size(), 0U);
}

TEST_F(NotchReminderTest, RefusedShowKeepsTheShownItemAndReplacesTheHeldOne) {
    presenter->show("swap");
    mayInterrupt = false;
    presenter->show("uptime");
    presenter->show("pressure");
    EXPECT_EQ(presenter->current(), "swap");
    // While interruption is refused, the shown item stays and only the latest refused item is
    // held; onChange hears nothing about either.
    EXPECT_EQ(presenter->held(), "pressure");
    EXPECT_EQ(reports, Reports{"swap"});
}

TEST_F(NotchReminderTest, DismissWithNothingShownKeepsTheHeldItem) {
    mayInterrupt = false;
    presenter->show("swap");
    presenter->dismiss();
    EXPECT_EQ(presenter->held(), "swap");
    // With nothing shown, dismiss reports nothing and leaves the held item in place.
    EXPECT_TRUE(reports.empty());
}

TEST_F(NotchReminderTest, RecheckThatMayInterruptShowsTheHeldItemOnce) {
    presenter->show("swap");
    mayInterrupt = false;
    presenter->show("uptime");
    mayInterrupt = true;
    // With interruption allowed, recheck shows the held item and clears the hold.
    presenter->recheck();
    EXPECT_EQ(presenter->current(), "uptime");
    EXPECT_FALSE(presenter->held());
    EXPECT_EQ(reports, (Reports{"swap", "uptime"}));
}

TEST_F(NotchReminderTest, RecheckThatMayNotInterruptHoldsOnlyTheFormerlyShownItem) {
    presenter->show("swap");
    mayInterrupt = false;
    presenter->show("uptime");
    // With interruption refused, recheck takes the shown item down and reports nullopt. It holds
    // that item in place of uptime and leaves no countdown pending.
    presenter->recheck();
    EXPECT_FALSE(presenter->current());
    EXPECT_EQ(presenter->held(), "swap");
    EXPECT_EQ(reports, (Reports{"swap", std::nullopt}));
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    // It comes back with a whole new duration.
    mayInterrupt = true;
    presenter->recheck();
    EXPECT_EQ(presenter->current(), "swap");
    EXPECT_DOUBLE_EQ(presenter->remaining(), 10);
}

TEST_F(NotchReminderTest, ShowingAgainRestartsTheTime) {
    presenter->show("swap");
    scheduler.advance(8);
    presenter->show("swap");
    scheduler.advance(8);
    EXPECT_EQ(presenter->current(), "swap");
    EXPECT_EQ(reports, (Reports{"swap", "swap"}));
    // 8 + 8 = 16 s passes the first 10 s, yet the item stays because the second show restarted the
    // duration; a single pending task shows that the first countdown was cancelled.
    EXPECT_EQ(scheduler.pendingCount(), 1U);
}

// The countdown's delay ended, but it was cancelled before its action ran.
TEST_F(NotchReminderTest, CancelledCountdownNeverDismisses) {
    presenter->show("swap");
    scheduler.advance(5);
    presenter->setPointerInside(true);
    // The first countdown would have ended at 10 s, but entering at 5 s cancelled it, so nothing
    // dismisses through 15 s.
    scheduler.advance(10);
    EXPECT_EQ(presenter->current(), "swap");
    EXPECT_EQ(reports, Reports{"swap"});
}

TEST_F(NotchReminderTest, DestructionCancelsThePendingCountdown) {
    presenter->show("swap");
    ASSERT_EQ(scheduler.pendingCount(), 1U);
    presenter.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    scheduler.advance(20); // nothing runs on the gone presenter
    EXPECT_EQ(reports, Reports{"swap"});
}

TEST(NotchReminderDefaults, CountsDownOnTheMainThreadThroughSuspend) {
    // Only the two duration providers are given, so the default clock and scheduling run on real
    // time, and waitUntil is expected to succeed once the item has gone. Showing 2 over 1 reports
    // both items before the single nullopt.
    auto presenter = std::make_unique<NotchReminder<int>>([] { return 0.01; }, [] { return 0.01; });
    std::vector<std::optional<int>> reports;
    presenter->onChange = [&](const std::optional<int>& item) { reports.push_back(item); };
    presenter->show(1);
    presenter->show(2);
    EXPECT_TRUE(testing::waitUntil([&] { return !presenter->current(); }));
    EXPECT_EQ(reports, (std::vector<std::optional<int>>{1, 2, std::nullopt}));
    presenter->show(3);
    presenter.reset(); // its countdown ends with it
}

} // namespace
} // namespace tolvenmark
