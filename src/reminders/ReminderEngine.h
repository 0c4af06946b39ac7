#pragma once

#include "reminders/ReminderRules.h"
#include "reminders/ReminderState.h"
#include "support/Calendar.h"

#include <optional>
#include <string>

namespace tolvenmark {

// The reminder logic as a plain value: decides from one reading whether to remind, and records what came of
// it. It has no clock and reads nothing from the system; the scheduler passes the time and the readings.
struct ReminderEngine {
    ReminderRules rules;
    ReminderState state;
    Calendar calendar; // only tells whether two times fall on the same day

    // Starts afresh at a new boot. The kernel's boot id decides when both the stored and the current one
    // are known: the computed boot time moves whenever the wall clock is stepped. Without ids, a boot time
    // more than 60 s after the stored one is a new boot.
    void noteBoot(Date bootTime, const std::optional<std::string>& bootID);
};

} // namespace tolvenmark
