/*
 * Puts the reminder scheduler behind the ReminderControl interface. Each query and snooze is
 * passed straight to the scheduler, held by reference. The constructor relays the scheduler's two
 * change signals as this object's own.
 */
#include "records/SchedulerControl.h"

#include "reminders/ReminderScheduler.h"

namespace tolvenmark {

SchedulerControl::SchedulerControl(ReminderScheduler& scheduler, QObject* parent)
    : ReminderControl(parent), m_scheduler(scheduler) {
    // Connected signal to signal, so each change is re-emitted with no slot in between.
    connect(&scheduler, &ReminderScheduler::decisionChanged, this, &ReminderControl::decisionChanged);
    connect(&scheduler, &ReminderScheduler::engineChanged, this, &ReminderControl::engineChanged);
}

std::optional<ReminderDecision> SchedulerControl::decision() const {
    return m_scheduler.decision();
}

const ReminderEngine& SchedulerControl::engine() const {
    return m_scheduler.engine();
}

std::optional<Snooze> SchedulerControl::activeSnooze() const {
    return m_scheduler.activeSnooze();
}

void SchedulerControl::snooze(SnoozeOption option) {
    m_scheduler.snooze(option);
}

} // namespace tolvenmark
