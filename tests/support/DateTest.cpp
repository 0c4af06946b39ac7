#include "support/Calendar.h"
#include "support/Date.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

TEST(Date, ConvertsToAndFromUnixTime) {
    EXPECT_DOUBLE_EQ(Date::fromUnix(978307200.0).seconds, 0.0);
    const Date date{123456.789};
    EXPECT_NEAR(Date::fromQDateTime(date.toQDateTime()).seconds, 123456.789, 0.001);
}

struct LocalCase {
    const char* name;
    const char* zone;
    QDate day;
    QTime time;
    const char* expectedUtc;
};

class CalendarLocal : public ::testing::TestWithParam<LocalCase> {};

TEST_P(CalendarLocal, ResolvesGapsToTheirEndAndRepeatsToTheFirst) {
    const LocalCase& c = GetParam();
    const Calendar calendar(QTimeZone(c.zone));
    const QDateTime utc = calendar.date(c.day, c.time).toQDateTime();
    EXPECT_EQ(utc.toString(Qt::ISODate).toStdString(), c.expectedUtc);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, CalendarLocal,
    ::testing::Values(
        LocalCase{"BerlinOrdinary", "Europe/Berlin", QDate(2026, 6, 1), QTime(9, 0), "2026-06-01T07:00:00Z"},
        LocalCase{"BerlinGap", "Europe/Berlin", QDate(2026, 3, 29), QTime(2, 30), "2026-03-29T01:00:00Z"},
        LocalCase{"BerlinRepeat", "Europe/Berlin", QDate(2026, 10, 25), QTime(2, 30), "2026-10-25T00:30:00Z"},
        LocalCase{"NuukGap", "America/Nuuk", QDate(2026, 3, 28), QTime(23, 30), "2026-03-29T01:00:00Z"},
        LocalCase{"NuukRepeat", "America/Nuuk", QDate(2026, 10, 24), QTime(23, 30), "2026-10-25T00:30:00Z"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
