#include "support/TimeOfDay.h"

#include "fakes/TextPrinter.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// Every time of day is written one way: the snooze chip ("Until …", hour only) and the snooze pickers (with
// minutes) always agree on the clock.
TEST(TimeOfDay, OneClockPerLocaleWithOrWithoutTheMinutes) {
    const struct {
        const char* locale;
        QTime time;
        const char* withMinutes;
        const char* hourOnly;
    } rows[] = {
        {"en_US", QTime(20, 0), "8:00\u202FPM", "8\u202FPM"},
        {"en_US", QTime(20, 30), "8:30\u202FPM", "8:30\u202FPM"},
        {"en_GB", QTime(9, 0), "09:00", "09:00"},
        // LANG=C.UTF-8: a 24-hour clock, as C writes times.
        {"C", QTime(1, 48), "01:48", "01:48"},
        {"C", QTime(20, 0), "20:00", "20:00"},
        // No German or French translation: the region's 24-hour clock, whose bare hour would read as a count.
        {"de_DE", QTime(20, 0), "20:00", "20:00"},
        {"fr_FR", QTime(20, 0), "20:00", "20:00"},
        {"fr_FR", QTime(7, 5), "07:05", "07:05"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.time.toString().toStdString());
        const QLocale locale(QString::fromLatin1(row.locale));
        EXPECT_EQ(formatTimeOfDay(row.time, locale), QString::fromUtf8(row.withMinutes));
        EXPECT_EQ(formatTimeOfDay(row.time, locale, OnTheHour::hourOnly), QString::fromUtf8(row.hourOnly));
    }
}

} // namespace
} // namespace tolvenmark
