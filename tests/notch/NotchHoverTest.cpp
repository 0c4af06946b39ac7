/*
 * Drives a NotchHover through a fake scheduler to check its timing: it expands only after the
 * pointer rests 0.15 s inside, and it collapses only 0.3 s after the pointer leaves. Each step
 * moves the fake clock with advance, and onChange records every reported flip, so the tests check
 * both the state and the order of reports. Forced changes through setExpanded, holding through
 * setHeld, and destruction are checked against the one pending task the hover keeps with the
 * scheduler.
 */
#include "notch/NotchHover.h"

#include "fakes/FakeScheduler.h"

#include <gtest/gtest.h>
#include <vector>

namespace tolvenmark {
namespace {

using testing::FakeScheduler;

class NotchHoverTest : public ::testing::Test {
protected:
    NotchHoverTest() {
        hover->onChange = [this](bool expanded) { changes.push_back(expanded); };
    }

    void expandByResting() {
        hover->setPointerInside(true);
        scheduler.advance(0.15);
        ASSERT_TRUE(hover->isExpanded());
    }

    FakeScheduler scheduler;
    std::vector<bool> changes;
    // Declared after scheduler, so it is destroyed first and its destructor can still cancel while
    // the scheduler is alive; the unique_ptr lets a test destroy it early. The two providers give
    // 0.15 s to expand and 0.3 s of grace before collapsing.
    std::unique_ptr<NotchHover> hover = std::make_unique<NotchHover>([] { return 0.15; }, [] { return 0.3; },
                                                                     scheduler.scheduling().afterThroughSuspend);
};

TEST_F(NotchHoverTest, ExpandsAfterThePointerRestedAndCollapsesAfterTheGrace) {
    expandByResting();
    hover->setPointerInside(false);
    // 0.29 s is just short of the 0.3 s grace, and the next 0.01 s reaches it.
    scheduler.advance(0.29);
    EXPECT_TRUE(hover->isExpanded());
    scheduler.advance(0.01);
    EXPECT_FALSE(hover->isExpanded());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(NotchHoverTest, CrossingQuicklyNeverExpands) {
    hover->setPointerInside(true);
    // 0.14 s falls short of the 0.15 s rest, so leaving cancels the pending expand before it
    // fires.
    scheduler.advance(0.14);
    hover->setPointerInside(false);
    scheduler.advance(5);
    EXPECT_FALSE(hover->isExpanded());
    EXPECT_TRUE(changes.empty());
}

TEST_F(NotchHoverTest, ReturningWithinTheGraceNeverCollapses) {
    expandByResting();
    hover->setPointerInside(false);
    scheduler.advance(0.2);
    hover->setPointerInside(true);
    scheduler.advance(5);
    EXPECT_TRUE(hover->isExpanded());
    EXPECT_EQ(changes, std::vector<bool>{true});
}

// Escape collapses while the pointer is still on the shape: nothing expands it again until the pointer
// leaves and comes back.
TEST_F(NotchHoverTest, ForcedCollapseWithThePointerInsideStaysCollapsed) {
    expandByResting();
    hover->setExpanded(false);
    // Repeating the current pointer state does not arm a new expand; only leaving and coming back
    // does, as the next lines show.
    hover->setPointerInside(true);
    scheduler.advance(5);
    EXPECT_FALSE(hover->isExpanded());
    hover->setPointerInside(false);
    hover->setPointerInside(true);
    scheduler.advance(0.15);
    EXPECT_TRUE(hover->isExpanded());
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

TEST_F(NotchHoverTest, ForcedExpandAwayFromTheShapeStaysUntilThePointerComesAndGoes) {
    hover->setExpanded(true);
    scheduler.advance(5);
    EXPECT_TRUE(hover->isExpanded());
    hover->setPointerInside(true);
    hover->setPointerInside(false);
    scheduler.advance(0.3);
    EXPECT_FALSE(hover->isExpanded());
}

TEST_F(NotchHoverTest, HoldingCancelsAndReleasingReEvaluates) {
    expandByResting();
    hover->setPointerInside(false);
    hover->setHeld(true);
    // Holding drops the collapse that leaving had just scheduled.
    EXPECT_FALSE(hover->hasPending());
    scheduler.advance(5);
    EXPECT_TRUE(hover->isExpanded());
    hover->setHeld(false); // the pointer is away: a collapse is scheduled
    scheduler.advance(0.3);
    EXPECT_FALSE(hover->isExpanded());

    expandByResting();
    hover->setHeld(true);
    hover->setHeld(false); // the pointer is on the shape: nothing to do
    EXPECT_FALSE(hover->hasPending());
}

TEST_F(NotchHoverTest, SettingTheSameStateCancelsNothing) {
    hover->setPointerInside(true);
    // The repeated state keeps the expand pending from the first call instead of cancelling it.
    hover->setPointerInside(true);
    hover->setHeld(false);
    EXPECT_TRUE(hover->hasPending());
    hover->setExpanded(false); // the current intent: cancels the pending expand, reports nothing
    EXPECT_FALSE(hover->hasPending());
    scheduler.advance(1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(NotchHoverTest, DestructionCancelsThePendingChange) {
    hover->setPointerInside(true);
    hover.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    scheduler.advance(1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(NotchHoverTest, DelaysAreReadWhenScheduled) {
    double delay = 0.15;
    // The provider captures delay by reference, so changing it after construction shows when it is
    // read: the request records 1, not 0.15.
    NotchHover live([&] { return delay; }, [] { return 0.3; }, scheduler.scheduling().afterThroughSuspend);
    delay = 1;
    live.setPointerInside(true);
    EXPECT_DOUBLE_EQ(scheduler.lastRequest()->delay, 1);
}

} // namespace
} // namespace tolvenmark
