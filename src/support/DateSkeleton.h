#pragma once

#include "support/Calendar.h"
#include "support/Date.h"

#include <QLocale>
#include <QString>

namespace tolvenmark {

// A date in the pattern for an ICU skeleton ("MMMd": "Mar 5", also for de_DE while the texts are English,
// "5. März" with a German translation; "MMMM": "March"; "yMMMM": "March 2025"), in the texts' language with the
// locale's digits (icuTextLocale), in the calendar's time zone. QLocale has no skeletons: it cannot leave out
// the year or the day in the locale's own order.
QString formatDateSkeleton(Date date, const char* skeleton, const Calendar& calendar, const QLocale& locale);

} // namespace tolvenmark
