#include "settingswindow/OptionLabels.h"

namespace tolvenmark {

QString shortTimeText(Date date, const Calendar& calendar, const QLocale& locale) {
    const QTime time = calendar.timeOfDay(date);
    // The C locale's short time has seconds, which no option has.
    if (locale.language() == QLocale::C) {
        return time.toString(QStringLiteral("HH:mm"));
    }
    return locale.toString(time, QLocale::ShortFormat);
}

QString timeOfDayText(int minutes, const QLocale& locale, const Calendar& calendar, Date now) {
    constexpr int day = 24 * 60;
    if (minutes < 0 || minutes >= day) {
        return shortTimeText(now, calendar, locale);
    }
    const Date placed = calendar.date(calendar.day(now), QTime(minutes / 60, minutes % 60));
    return shortTimeText(placed, calendar, locale);
}

QString durationText(double seconds, DurationUnit unit, const QLocale& locale) {
    return formatDurationUnits(seconds, {unit}, UnitWidth::wide, locale, 1);
}

} // namespace tolvenmark
