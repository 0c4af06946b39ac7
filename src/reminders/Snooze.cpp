#include "reminders/Snooze.h"

#include "reminders/ReminderRules.h"
#include "support/Calendar.h"
#include "support/TimeOfDay.h"

namespace tolvenmark {

namespace {

constexpr double hour = 3600;
constexpr double day = 86400;

// A wall-clock time always has its three parts; a rule that lost them counts as midnight.
QTime orMidnight(QTime time) {
    return time.isValid() ? time : QTime(0, 0);
}

// The first time strictly after `now` showing `time` on the clock. A time skipped by a clock change gives the
// end of the gap and a repeated time its first occurrence (the calendar's rules).
std::optional<Date> nextMatching(Date now, QTime time, const Calendar& calendar) {
    const QDate today = calendar.day(now);
    for (int days = 0; days <= 2; ++days) {
        const Date candidate = calendar.date(today.addDays(days), time);
        if (candidate > now) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The latest time strictly before `end` showing `time` on the clock, resolved as in nextMatching.
std::optional<Date> latestMatchingBefore(Date end, QTime time, const Calendar& calendar) {
    const QDate endDay = calendar.day(end);
    for (int days = 0; days <= 2; ++days) {
        const Date candidate = calendar.date(endDay.addDays(-days), time);
        if (candidate < end) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace

Snooze Snooze::make(SnoozeOption option, Date now, const ReminderRules& rules, const Calendar& calendar) {
    switch (option) {
    case SnoozeOption::oneHour:
        return Snooze{now, now + hour, std::nullopt};
    case SnoozeOption::tomorrow:
        return Snooze{now, nextMatching(now, orMidnight(rules.snoozeMorning), calendar).value_or(now + day),
                      std::nullopt};
    case SnoozeOption::tonight: {
        const Date morning = nextMatching(now, orMidnight(rules.snoozeMorning), calendar).value_or(now + day);
        const Date evening = latestMatchingBefore(morning, orMidnight(rules.snoozeEvening), calendar).value_or(now);
        return Snooze{now, morning, std::max(now, evening)};
    }
    }
    return Snooze{now, now + hour, std::nullopt};
}

QString snoozeTimeText(Date time, const Calendar& calendar, const QLocale& locale) {
    return formatTimeOfDay(calendar.local(time).time(), locale, OnTheHour::hourOnly);
}

} // namespace tolvenmark
