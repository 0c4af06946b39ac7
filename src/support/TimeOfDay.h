#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

namespace tolvenmark {

enum class OnTheHour { withMinutes, hourOnly };

// A wall-clock time, the one way every time of day the app shows is written: the clock of the locale's region
// (24-hour in the C locale, as C writes times), AM and PM in the texts' language, the locale's digits
// (icuTextLocale). `hourOnly` leaves out ":00" on the hour where the clock has a day period ("8 PM"); a
// 24-hour clock keeps its minutes ("20:00"), since a bare "20" reads as a count.
QString formatTimeOfDay(QTime time, const QLocale& locale, OnTheHour onTheHour = OnTheHour::withMinutes);

} // namespace tolvenmark
