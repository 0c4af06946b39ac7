#pragma once

#include "records/ReminderControl.h"

namespace tolvenmark {

class ReminderScheduler;

// The running reminder scheduler as the status reporter and the scriptable actions see it. It forwards every
// question and snooze to the scheduler and its change signals back; the scheduler outlives it. Main thread only.
class SchedulerControl final : public ReminderControl {
    Q_OBJECT

public:
    explicit SchedulerControl(ReminderScheduler& scheduler, QObject* parent = nullptr);

    std::optional<ReminderDecision> decision() const override;
    const ReminderEngine& engine() const override;
    std::optional<Snooze> activeSnooze() const override;
    void snooze(SnoozeOption option) override;

private:
    ReminderScheduler& m_scheduler;
};

} // namespace tolvenmark
