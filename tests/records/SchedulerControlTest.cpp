#include "records/SchedulerControl.h"

#include "reminders/SchedulerHarness.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using SchedulerControlTest = testing::SchedulerTest;

// The status reporter and the scriptable actions see the scheduler's own decision, state and snooze, and are
// told of each change it makes.
TEST_F(SchedulerControlTest, ForwardsTheSchedulersAnswersSnoozesAndSignals) {
    startMonitor();
    ReminderScheduler& scheduler = makeScheduler();
    SchedulerControl control(scheduler);
    QSignalSpy decisions(&control, &ReminderControl::decisionChanged);
    QSignalSpy engines(&control, &ReminderControl::engineChanged);

    scheduler.start();
    settle();
    ASSERT_TRUE(control.decision().has_value());
    EXPECT_EQ(control.decision(), scheduler.decision());
    EXPECT_EQ(decisions.count(), 1);
    EXPECT_GE(engines.count(), 1);
    EXPECT_FALSE(control.activeSnooze().has_value());

    const auto before = engines.count();
    control.snooze(SnoozeOption::oneHour);
    ASSERT_TRUE(scheduler.activeSnooze().has_value());
    EXPECT_EQ(control.activeSnooze(), scheduler.activeSnooze());
    EXPECT_EQ(control.engine().state, scheduler.engine().state);
    EXPECT_GT(engines.count(), before);
}

} // namespace
} // namespace tolvenmark
