#pragma once

#include "reminders/Snooze.h"
#include "support/Calendar.h"
#include "support/Date.h"

#include <QLocale>

namespace tolvenmark {

class Announcer;

// Tells assistive technology, at medium priority, that reminders are now snoozed, in the snoozed button's
// spoken words ("Snoozed until 8 PM tomorrow"). Surfaces call it right after the user snoozed, with the
// snooze that is now active.
void announceSnooze(const Snooze& snooze, Announcer& announcer, Date now = systemNow(),
                    const Calendar& calendar = Calendar(), const QLocale& locale = QLocale());

} // namespace tolvenmark
