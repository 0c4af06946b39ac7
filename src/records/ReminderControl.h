#pragma once

#include "reminders/ReminderDecision.h"
#include "reminders/ReminderEngine.h"
#include "reminders/Snooze.h"
#include "reminders/SnoozeOption.h"

#include <QObject>
#include <optional>

namespace tolvenmark {

// What the status reporter and the scriptable actions need of the reminder scheduler: its decision, its engine
// (rules and state), the snooze in force, and snoozing. Main thread only.
class ReminderControl : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The latest decision; none before the first.
    virtual std::optional<ReminderDecision> decision() const = 0;
    virtual const ReminderEngine& engine() const = 0;
    // The stored snooze while its end is still ahead.
    virtual std::optional<Snooze> activeSnooze() const = 0;
    // Stores a snooze for `option` made now, saves it and decides again.
    virtual void snooze(SnoozeOption option) = 0;

Q_SIGNALS:
    void decisionChanged(); // only when it changed
    void engineChanged();   // at every change of rules or state, and at every decision
};

} // namespace tolvenmark
