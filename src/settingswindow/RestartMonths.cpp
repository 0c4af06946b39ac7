/*
 * Cuts the given restart records into month sections in the order they come, with no sorting. A
 * new section starts whenever a record's month start differs from the last section's, so one month
 * can get more than one section, told apart by position.
 */
#include "settingswindow/RestartMonths.h"

#include "support/DateSkeleton.h"

namespace tolvenmark {

namespace {

Date monthStart(Date date, const Calendar& calendar) {
    const QDate day = calendar.day(date);
    // A date the calendar cannot map keeps its own instant as its key, so it groups only with
    // records at that same instant.
    if (!day.isValid()) {
        return date;
    }
    return calendar.date(QDate(day.year(), day.month(), 1), QTime(0, 0));
}

QString monthTitle(Date start, const Calendar& calendar, Date now, const QLocale& locale) {
    const bool thisYear = calendar.day(start).year() == calendar.day(now).year();
    return formatDateSkeleton(start, thisYear ? "MMMM" : "yMMMM", calendar, locale);
}

} // namespace

std::vector<RestartMonth> restartMonths(const std::vector<RestartRecord>& records, const Calendar& calendar, Date now,
                                        const QLocale& locale) {
    std::vector<RestartMonth> months;
    for (const RestartRecord& record : records) {
        const Date start = monthStart(record.boot.date, calendar);
        if (months.empty() || months.back().start != start) {
            // The position is the number of sections before this one.
            months.push_back({start, monthTitle(start, calendar, now, locale), {}, months.size()});
        }
        months.back().records.push_back(record);
    }
    return months;
}

} // namespace tolvenmark
