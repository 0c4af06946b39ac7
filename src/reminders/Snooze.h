#pragma once

#include "reminders/SnoozeOption.h"
#include "support/Date.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace tolvenmark {

class Calendar;
struct ReminderRules;

// The user's request to be left alone until `until`.
struct Snooze {
    Date since;
    Date until;
    // Only for a tonight snooze: from then on the tonight watcher may end it early once the user has left.
    std::optional<Date> momentFrom;

    bool operator==(const Snooze&) const = default;

    bool isTonight() const { return momentFrom.has_value(); }

    // The snooze for `option` chosen at `now`, with the evening and morning of `rules` matched in `calendar`.
    static Snooze make(SnoozeOption option, Date now, const ReminderRules& rules, const Calendar& calendar);
};

// The end time of a snooze in the calendar's time zone, written as every time of day is (formatTimeOfDay), the
// minutes left out on the hour of a 12-hour clock: "8 PM", "8:30 PM" in American English, "20:00", "20:30" in
// German.
QString snoozeTimeText(Date time, const Calendar& calendar, const QLocale& locale);

} // namespace tolvenmark
