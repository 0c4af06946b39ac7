/*
 * Checks the text the settings window gives two kinds of option: a time of day, written in a
 * locale's short time format, and a duration written in one chosen unit. Every call gets its
 * locale, its calendar's zone (UTC or Berlin) and the current instant passed in, so the results do
 * not depend on the machine's own locale or clock.
 */
#include "settingswindow/OptionLabels.h"

#include "fakes/TextPrinter.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

const QLocale american{QLocale::English, QLocale::UnitedStates};
const QLocale british{QLocale::English, QLocale::UnitedKingdom};
const QLocale german{QLocale::German, QLocale::Germany};
const QLocale french{QLocale::French, QLocale::France};
const QLocale posix = QLocale::c(); // LANG=C.UTF-8

// 2026-03-29 12:00 UTC, the day Berlin's clocks skip 02:00 to 03:00.
constexpr Date springForward = Date::fromUnix(1774785600);

// Minutes count from midnight: 1020 is 17 × 60, 540 is 9:00 and 1410 is 23:30. With a UTC calendar
// no offset or clock change applies, so each row reads as its plain hour and minute in the 24-hour
// form these locales share.
TEST(OptionLabels, ATimeOfDayInTheLocalesShortTime) {
    const Calendar utc(QTimeZone::utc());
    const struct {
        int minutes;
        const QLocale& locale;
        const char* text;
    } rows[] = {
        {1020, british, "17:00"}, {1020, german, "17:00"}, {1020, posix, "17:00"},
        {1020, french, "17:00"},  {540, british, "09:00"}, {1410, british, "23:30"},
    };
    for (const auto& row : rows) {
        // Tags any failure with the row's minutes, so a mismatch shows which row broke.
        SCOPED_TRACE(row.minutes);
        EXPECT_EQ(timeOfDayText(row.minutes, row.locale, utc, springForward), QString::fromUtf8(row.text));
    }
}

TEST(OptionLabels, ATwelveHourLocaleWritesTheHalfOfTheDay) {
    const Calendar utc(QTimeZone::utc());
    // Qt's data may separate the mark with a plain or a narrow space; the words are what matter.
    QString text = timeOfDayText(1020, american, utc, springForward);
    text.replace(QChar(0x202F), QLatin1Char(' '));
    // 1020 minutes in a twelve-hour locale gives 5 PM, with no leading zero on the hour.
    EXPECT_EQ(text, QStringLiteral("5:00 PM"));
    text = timeOfDayText(540, american, utc, springForward);
    text.replace(QChar(0x202F), QLatin1Char(' '));
    EXPECT_EQ(text, QStringLiteral("9:00 AM"));
}

TEST(OptionLabels, ATimeTheDaySkipsOrNoTimeOfDayAtAll) {
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    // 150 minutes is 02:30, which Berlin skips that day, so the label moves forward to 03:00. Both
    // 1440 and -30 lie outside a day and expect the current time instead, which the fixed instant
    // puts at 14:00 in Berlin, two hours ahead of UTC.
    EXPECT_EQ(timeOfDayText(150, british, berlin, springForward), QStringLiteral("03:00"));  // 02:30 is skipped
    EXPECT_EQ(timeOfDayText(1440, british, berlin, springForward), QStringLiteral("14:00")); // the time now
    EXPECT_EQ(timeOfDayText(-30, british, berlin, springForward), QStringLiteral("14:00"));
}

// Values are not converted to a larger unit: 86400 seconds asked in hours stays "24 hours". 5399
// seconds is about 1.4997 hours and gives "1 hour", so it is not rounded up. The German row still
// expects English words.
TEST(OptionLabels, ADurationInTheOneUnitAskedFor) {
    const struct {
        double seconds;
        DurationUnit unit;
        const QLocale& locale;
        const char* text;
    } rows[] = {
        {60, DurationUnit::minute, american, "1 minute"},     {300, DurationUnit::minute, american, "5 minutes"},
        {1800, DurationUnit::minute, american, "30 minutes"}, {3600, DurationUnit::hour, american, "1 hour"},
        {86400, DurationUnit::hour, american, "24 hours"},    {14400, DurationUnit::hour, german, "4 hours"},
        {5399, DurationUnit::hour, american, "1 hour"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(durationText(row.seconds, row.unit, row.locale), QString::fromUtf8(row.text));
    }
}

} // namespace
} // namespace tolvenmark
