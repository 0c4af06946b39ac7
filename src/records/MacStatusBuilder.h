#pragma once

#include "health/HealthSnapshot.h"
#include "health/HealthThresholds.h"
#include "records/MacStatus.h"
#include "reminders/ReminderDecision.h"
#include "reminders/Snooze.h"
#include "support/Calendar.h"
#include "support/Date.h"

#include <QLocale>
#include <optional>

namespace tolvenmark {

// Everything a status is made of, read at one moment from the monitor and the reminder scheduler.
struct MacStatusInputs {
    HealthSnapshot snapshot;
    HealthThresholds thresholds;
    double interval = 0; // the monitor's poll interval, seconds
    bool isPolling = true;
    std::optional<ReminderDecision> decision;
    std::optional<Snooze> activeSnooze; // the stored snooze while it has not ended
    std::optional<Date> lastShownAt;    // of the engine's state
    Date now;
    Calendar calendar;
    QLocale locale;
};

// The verdict comes from the decision: none or quiet is all good; a shown reminder, or one held by its cooldown,
// is quit when its reason names an app and restart otherwise (held: with the time it was last shown); one held by
// the snooze is snoozed until the snooze ends; one held while a quit is watched is watching, naming the app when
// the quit did not help.
MacStatus buildMacStatus(const MacStatusInputs& inputs);

} // namespace tolvenmark
