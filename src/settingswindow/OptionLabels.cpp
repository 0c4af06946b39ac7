/*
 * Writes the labels of the settings pickers' times and durations; both time labels go through
 * shortTimeText, so a picked time of day and a stored instant read alike.
 */
#include "settingswindow/OptionLabels.h"

#include "support/TimeOfDay.h"

namespace tolvenmark {

QString shortTimeText(Date date, const Calendar& calendar, const QLocale& locale) {
    return formatTimeOfDay(calendar.timeOfDay(date), locale);
}

QString timeOfDayText(int minutes, const QLocale& locale, const Calendar& calendar, Date now) {
    constexpr int day = 24 * 60;
    if (minutes < 0 || minutes >= day) {
        return shortTimeText(now, calendar, locale);
    }
    // 1020 minutes becomes QTime(17, 0) on the calendar day of `now`.
    const Date placed = calendar.date(calendar.day(now), QTime(minutes / 60, minutes % 60));
    return shortTimeText(placed, calendar, locale);
}

QString durationText(double seconds, DurationUnit unit, const QLocale& locale) {
    return formatDurationUnits(seconds, {unit}, UnitWidth::wide, locale, 1);
}

} // namespace tolvenmark
