#pragma once

#include "support/Calendar.h"
#include "support/Date.h"
#include "support/Text.h"

#include <QLocale>
#include <QString>

namespace tolvenmark {

// The labels of the settings pickers' options.

// A time of day: `minutes` after midnight placed on the day of `now`, written as shortTimeText ("17:00",
// "5:00 PM"). A time that day skips shows as the end of the skipped hour, a repeated one as its first
// occurrence; minutes outside one day show `now`.
QString timeOfDayText(int minutes, const QLocale& locale, const Calendar& calendar, Date now);

// A time in the calendar's zone, written as every time of day is (formatTimeOfDay): "17:00", "5:00 PM".
QString shortTimeText(Date date, const Calendar& calendar, const QLocale& locale);

// A duration in the one unit given, whole units in the locale's wide words, rounded down: 1800 s in minutes
// is "30 minutes", 86 400 s in hours "24 hours", never "1 day".
QString durationText(double seconds, DurationUnit unit, const QLocale& locale);

} // namespace tolvenmark
