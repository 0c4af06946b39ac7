/*
 * Checks Date, a count of seconds from an epoch that iso(Date{0}) shows to be midnight UTC at the
 * start of 2001, and Calendar, which turns wall-clock days and times in a QTimeZone into Dates and
 * back. Two helpers carry values between the forms: utc parses an ISO text into a Date, and iso
 * prints one in UTC with milliseconds. The parameterized suites cover clock-change gaps and
 * repeats, keeping a wall-clock time across days, and the start of a local day. The last test
 * shows a Calendar built with no zone reading the system's zone at each call.
 */
#include "support/Date.h"

#include "fakes/ScopedEnvironment.h"
#include "support/Calendar.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tolvenmark {
namespace {

// Parses with Qt::ISODate, so the trailing Z in every text here gives a UTC instant.
Date utc(const char* iso) {
    return Date::fromQDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

// The Z and the .000 part in every expected string come from ISODateWithMs applied to the
// QDateTime that toQDateTime returns in UTC.
std::string iso(Date date) {
    return date.toQDateTime().toString(Qt::ISODateWithMs).toStdString();
}

// The epoch offset is 978307200 s, so 796438800.5 + 978307200 = 1774746000.5. The last check
// allows 1 ms because the round trip through QDateTime keeps only milliseconds.
TEST(Date, ConvertsToAndFromUnixTime) {
    EXPECT_DOUBLE_EQ(Date::fromUnix(978307200.0).seconds, 0.0);
    EXPECT_DOUBLE_EQ(Date::fromUnix(0).seconds, -978307200.0);
    EXPECT_DOUBLE_EQ(Date{796438800.5}.toUnix(), 1774746000.5);
    const Date date{123456.789};
    EXPECT_NEAR(Date::fromQDateTime(date.toQDateTime()).seconds, 123456.789, 0.001);
}

TEST(Date, ConvertsToAndFromQDateTime) {
    EXPECT_EQ(iso(Date{0}), "2001-01-01T00:00:00.000Z");
    EXPECT_EQ(iso(Date{796438800}), "2026-03-29T01:00:00.000Z");
    // Negative seconds count back from the epoch: -0.25 is 23:59:59.750 on the day before.
    EXPECT_EQ(iso(Date{-0.25}), "2000-12-31T23:59:59.750Z");
    // The same instant whatever zone the QDateTime is in.
    const QDateTime berlin(QDate(2026, 3, 29), QTime(3, 0), QTimeZone("Europe/Berlin"));
    // Berlin 03:00 falls after the spring change, at UTC+2, so it is 01:00 UTC: the same 796438800
    // seconds as Date{796438800} above.
    EXPECT_DOUBLE_EQ(Date::fromQDateTime(berlin).seconds, 796438800.0);
    EXPECT_DOUBLE_EQ(utc("2026-03-29T01:00:00.250Z").seconds, 796438800.25);
}

TEST(Date, AnUnrepresentableDateGivesAnInvalidQDateTime) {
    // Neither 1e300 seconds nor NaN is an instant QDateTime can hold, so each conversion must give
    // an invalid QDateTime.
    EXPECT_FALSE(Date{1e300}.toQDateTime().isValid());
    EXPECT_FALSE(Date{std::numeric_limits<double>::quiet_NaN()}.toQDateTime().isValid());
}

TEST(Date, Arithmetic) {
    const Date a{100};
    EXPECT_DOUBLE_EQ((a + 50).seconds, 150);
    EXPECT_DOUBLE_EQ((a - 50).seconds, 50);
    // adding is the named form of +, and since returns the difference in seconds.
    EXPECT_DOUBLE_EQ(a.adding(0.5).since(a), 0.5);
    EXPECT_LT(a, a + 0.001);
}

// One row: a local day and time in the named zone, and the UTC instant Calendar::date must resolve
// it to.
struct LocalCase {
    const char* name;
    const char* zone;
    QDate day;
    QTime time;
    const char* expectedUtc;
};

// Lets gtest print a failing row by its name instead of its raw bytes.
void PrintTo(const LocalCase& c, std::ostream* out) {
    *out << c.name;
}

class CalendarLocal : public ::testing::TestWithParam<LocalCase> {};

// Every time in the Berlin spring gap, from 02:00 up to 03:00, maps to the gap's end, 01:00 UTC. A
// repeated autumn 02:30 maps to its first occurrence, still at UTC+2, so 00:30 UTC.
TEST_P(CalendarLocal, ResolvesGapsToTheirEndAndRepeatsToTheFirst) {
    const LocalCase& c = GetParam();
    const Calendar calendar(QTimeZone(c.zone));
    const QDateTime utc = calendar.date(c.day, c.time).toQDateTime();
    EXPECT_EQ(utc.toString(Qt::ISODate).toStdString(), c.expectedUtc);
}

// The Nuuk rows place the gap and the repeat at local 23:30 of the day before, so the resolved
// instant falls on the next UTC day.
INSTANTIATE_TEST_SUITE_P(
    Zones, CalendarLocal,
    ::testing::Values(
        LocalCase{"BerlinOrdinary", "Europe/Berlin", QDate(2026, 6, 1), QTime(9, 0), "2026-06-01T07:00:00Z"},
        LocalCase{"BerlinGap", "Europe/Berlin", QDate(2026, 3, 29), QTime(2, 30), "2026-03-29T01:00:00Z"},
        LocalCase{"BerlinGapStart", "Europe/Berlin", QDate(2026, 3, 29), QTime(2, 0), "2026-03-29T01:00:00Z"},
        LocalCase{"BerlinGapEnd", "Europe/Berlin", QDate(2026, 3, 29), QTime(3, 0), "2026-03-29T01:00:00Z"},
        LocalCase{"BerlinRepeat", "Europe/Berlin", QDate(2026, 10, 25), QTime(2, 30), "2026-10-25T00:30:00Z"},
        LocalCase{"BerlinAfterRepeat", "Europe/Berlin", QDate(2026, 10, 25), QTime(3, 0), "2026-10-25T02:00:00Z"},
        LocalCase{"NuukGap", "America/Nuuk", QDate(2026, 3, 28), QTime(23, 30), "2026-03-29T01:00:00Z"},
        LocalCase{"NuukRepeat", "America/Nuuk", QDate(2026, 10, 24), QTime(23, 30), "2026-10-25T00:30:00Z"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row: from an instant, move a number of local days in the zone and set the wall-clock time;
// expectedUtc is the result.
struct DayCase {
    const char* name;
    const char* zone;
    const char* from;
    int days;
    QTime time;
    const char* expectedUtc;
};

void PrintTo(const DayCase& c, std::ostream* out) {
    *out << c.name;
}

class CalendarDays : public ::testing::TestWithParam<DayCase> {};

// Days are calendar days, not 24-hour spans. From 08:00 UTC (09:00 at UTC+1), one day on at 09:00
// local is 07:00 UTC at UTC+2, only 23 hours later.
TEST_P(CalendarDays, KeepsTheWallClockTimeAcrossClockChanges) {
    const DayCase& c = GetParam();
    const Calendar calendar(QTimeZone(c.zone));
    EXPECT_EQ(iso(calendar.dateAt(utc(c.from), c.days, c.time)), c.expectedUtc);
}

INSTANTIATE_TEST_SUITE_P(Zones, CalendarDays,
                         ::testing::Values(DayCase{"BerlinIntoSummerTime", "Europe/Berlin", "2026-03-28T08:00:00Z", 1,
                                                   QTime(9, 0), "2026-03-29T07:00:00.000Z"},
                                           DayCase{"BerlinIntoWinterTime", "Europe/Berlin", "2026-10-24T07:00:00Z", 2,
                                                   QTime(9, 0), "2026-10-26T08:00:00.000Z"},
                                           DayCase{"BerlinLateEveningIsTheNextDay", "Europe/Berlin",
                                                   "2026-03-28T23:30:00Z", 0, QTime(9, 0), "2026-03-29T07:00:00.000Z"},
                                           DayCase{"NuukSameDayIntoTheGap", "America/Nuuk", "2026-03-28T14:00:00Z", 0,
                                                   QTime(23, 30), "2026-03-29T01:00:00.000Z"},
                                           DayCase{"NuukSameDayIntoTheRepeat", "America/Nuuk", "2026-10-24T14:00:00Z",
                                                   0, QTime(23, 30), "2026-10-25T00:30:00.000Z"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StartCase {
    const char* name;
    const char* zone;
    const char* at;
    const char* expectedStartUtc;
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class CalendarStartOfDay : public ::testing::TestWithParam<StartCase> {};

// A Berlin midnight before the spring change is at UTC+1 (23:00 UTC); before the autumn change it
// is at UTC+2 (22:00 UTC). In Nuuk the gap swallows midnight, so that day starts at the gap's end,
// 01:00 UTC.
TEST_P(CalendarStartOfDay, IsLocalMidnight) {
    const StartCase& c = GetParam();
    const Calendar calendar(QTimeZone(c.zone));
    EXPECT_EQ(iso(calendar.startOfDay(utc(c.at))), c.expectedStartUtc);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, CalendarStartOfDay,
    ::testing::Values(
        StartCase{"BerlinShortDay", "Europe/Berlin", "2026-03-29T10:00:00Z", "2026-03-28T23:00:00.000Z"},
        StartCase{"BerlinLongDay", "Europe/Berlin", "2026-10-25T11:00:00Z", "2026-10-24T22:00:00.000Z"},
        StartCase{"NuukDayAfterTheGap", "America/Nuuk", "2026-03-29T14:00:00Z", "2026-03-29T01:00:00.000Z"},
        StartCase{"NuukJustAfterMidnight", "America/Nuuk", "2026-03-29T01:00:00Z", "2026-03-29T01:00:00.000Z"}),
    [](const auto& info) { return std::string(info.param.name); });

// One instant, two days: 23:30 UTC is 00:30 of the next day in Berlin at UTC+1, and 21:30 on the
// same day in Nuuk, two hours behind UTC.
TEST(Calendar, ReadsTheDayAndTimeInItsZone) {
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    const Date lateUtc = utc("2026-03-28T23:30:00Z");
    EXPECT_EQ(berlin.day(lateUtc), QDate(2026, 3, 29));
    EXPECT_EQ(berlin.timeOfDay(lateUtc), QTime(0, 30));
    const Calendar nuuk(QTimeZone("America/Nuuk"));
    EXPECT_EQ(nuuk.day(lateUtc), QDate(2026, 3, 28));
    EXPECT_EQ(nuuk.timeOfDay(lateUtc), QTime(21, 30));
}

// The user's calendar has no zone of its own: it takes the system's at each use, so it follows a traveller.
TEST(Calendar, TheUsersCalendarFollowsTheSystemZone) {
    // Sets TZ so that the Calendar built below with no zone reads Berlin.
    testing::ScopedEnvironment zone("TZ", "Europe/Berlin");
    const Calendar current;
    const Date noonUtc = utc("2024-01-15T12:00:00Z");
    // At UTC+1, noon UTC is 13:00 local, and 09:00 on the next day is 08:00 UTC.
    EXPECT_EQ(iso(current.dateAt(noonUtc, 1, QTime(9, 0))), "2024-01-16T08:00:00.000Z");
    EXPECT_EQ(current.timeOfDay(noonUtc), QTime(13, 0));

    zone.set("Asia/Tokyo");
    // Once TZ is switched, the same Calendar object uses UTC+9: 09:00 Tokyo is 00:00 UTC, and noon
    // UTC reads as 21:00.
    EXPECT_EQ(iso(current.dateAt(noonUtc, 1, QTime(9, 0))), "2024-01-16T00:00:00.000Z");
    EXPECT_EQ(current.timeOfDay(noonUtc), QTime(21, 0));
    EXPECT_EQ(current.zone().id(), QByteArray("Asia/Tokyo"));
}

} // namespace
} // namespace tolvenmark
