/*
 * Tests Snooze::make against Berlin's local clock, across both daylight-saving changes, and tests
 * the text snoozeTimeText gives for a time in several locales and zones. One parameterized test
 * runs a table of SnoozeCase rows: it sets the rules' evening and morning from the row, then
 * compares since, until and momentFrom. Further tests check that a default calendar follows the TZ
 * variable, and that the snooze options keep their order, name and titles.
 */
#include "reminders/Snooze.h"

#include "TestDates.h"
#include "fakes/ScopedEnvironment.h"
#include "reminders/ReminderRules.h"
#include "support/Calendar.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::isoDate;

// Europe/Berlin is +01:00 in winter and +02:00 in summer, so the rows on 31 March and 27 October
// cross a daylight-saving change.
Calendar berlin() {
    return Calendar(QTimeZone("Europe/Berlin"));
}

struct SnoozeCase {
    const char* name;
    SnoozeOption option;
    const char* now;
    const char* until;
    const char* momentFrom; // nullptr: not a tonight snooze
    // The row's evening and morning are copied into the rules; most rows keep these defaults.
    QTime evening{20, 0};
    QTime morning{9, 0};
};

// Lets googletest print a row by its name in failure messages.
void PrintTo(const SnoozeCase& c, std::ostream* out) {
    *out << c.name;
}

class SnoozeEnd : public ::testing::TestWithParam<SnoozeCase> {};

TEST_P(SnoozeEnd, MatchesTheEveningAndMorningOnTheLocalClock) {
    const SnoozeCase& c = GetParam();
    ReminderRules rules;
    rules.snoozeEvening = c.evening;
    rules.snoozeMorning = c.morning;

    // Each row snoozes at its own now, and since must be that instant unchanged.
    const Snooze snooze = Snooze::make(c.option, isoDate(c.now), rules, berlin());

    EXPECT_EQ(snooze.since, isoDate(c.now));
    EXPECT_EQ(snooze.until, isoDate(c.until));
    // Only tonight rows carry momentFrom, the time from which the snooze may end.
    if (c.momentFrom) {
        ASSERT_TRUE(snooze.isTonight());
        EXPECT_EQ(*snooze.momentFrom, isoDate(c.momentFrom));
    } else {
        EXPECT_FALSE(snooze.isTonight());
    }
}

// Some rows traced: at 14:00, tonight runs to 09:00 the next day and may end from 20:00. At 23:30
// the evening is already under way, so momentFrom is now. At 02:00 the morning is 09:00 the same
// day. Tomorrow chosen at 08:00 is 09:00 today, but chosen at exactly 09:00 it is the next day's
// 09:00. The last lambda names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Berlin, SnoozeEnd,
    ::testing::Values(SnoozeCase{"OneHour", SnoozeOption::oneHour, "2024-01-15T14:00:00+01:00",
                                 "2024-01-15T15:00:00+01:00", nullptr},
                      SnoozeCase{"TonightAfternoonMayEndFromTheEvening", SnoozeOption::tonight,
                                 "2024-01-15T14:00:00+01:00", "2024-01-16T09:00:00+01:00", "2024-01-15T20:00:00+01:00"},
                      SnoozeCase{"TonightLateMayEndAtOnce", SnoozeOption::tonight, "2024-01-15T23:30:00+01:00",
                                 "2024-01-16T09:00:00+01:00", "2024-01-15T23:30:00+01:00"},
                      SnoozeCase{"TonightAfterMidnightRunsToThisMorning", SnoozeOption::tonight,
                                 "2024-01-15T02:00:00+01:00", "2024-01-15T09:00:00+01:00", "2024-01-15T02:00:00+01:00"},
                      SnoozeCase{"TomorrowEarlyIsThisMorning", SnoozeOption::tomorrow, "2024-01-15T08:00:00+01:00",
                                 "2024-01-15T09:00:00+01:00", nullptr},
                      SnoozeCase{"TomorrowAtTheMorningItselfIsTheNextDay", SnoozeOption::tomorrow,
                                 "2024-01-15T09:00:00+01:00", "2024-01-16T09:00:00+01:00", nullptr},
                      SnoozeCase{"EveningEarlierThanMorning", SnoozeOption::tonight, "2024-01-15T14:00:00+01:00",
                                 "2024-01-16T09:00:00+01:00", "2024-01-16T05:00:00+01:00", QTime(5, 0), QTime(9, 0)},
                      // The evening is the last one strictly before the morning: this morning's, long past.
                      SnoozeCase{"EveningAtTheMorningTime", SnoozeOption::tonight, "2024-01-15T14:00:00+01:00",
                                 "2024-01-16T09:00:00+01:00", "2024-01-15T14:00:00+01:00", QTime(9, 0), QTime(9, 0)},
                      SnoozeCase{"TonightAcrossSpringForward", SnoozeOption::tonight, "2024-03-30T14:00:00+01:00",
                                 "2024-03-31T09:00:00+02:00", "2024-03-30T20:00:00+01:00"},
                      // 02:30 does not exist on 31 March: the clock jumps from 02:00 to 03:00.
                      SnoozeCase{"EveningInTheSpringForwardGap", SnoozeOption::tonight, "2024-03-30T14:00:00+01:00",
                                 "2024-03-31T09:00:00+02:00", "2024-03-31T03:00:00+02:00", QTime(2, 30), QTime(9, 0)},
                      SnoozeCase{"MorningInTheSpringForwardGap", SnoozeOption::tomorrow, "2024-03-30T14:00:00+01:00",
                                 "2024-03-31T03:00:00+02:00", nullptr, QTime(20, 0), QTime(2, 30)},
                      // 02:30 happens twice on 27 October: the first, summer-time one counts.
                      SnoozeCase{"EveningInTheRepeatedHour", SnoozeOption::tonight, "2024-10-26T14:00:00+02:00",
                                 "2024-10-27T09:00:00+01:00", "2024-10-27T02:30:00+02:00", QTime(2, 30), QTime(9, 0)},
                      SnoozeCase{"MorningInTheRepeatedHour", SnoozeOption::tomorrow, "2024-10-26T14:00:00+02:00",
                                 "2024-10-27T02:30:00+02:00", nullptr, QTime(20, 0), QTime(2, 30)}),
    [](const auto& info) { return std::string(info.param.name); });

// On a 12-hour clock whole hours drop their minutes, and a narrow no-break space comes before AM
// or PM.
TEST(SnoozeTimeText, GivesTheHourAndMinutesOnlyOffTheHourInTheCalendarsZone) {
    const Calendar calendar = berlin();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // 19:00 UTC is 20:00 in Berlin in winter.
    EXPECT_EQ(snoozeTimeText(isoDate("2024-01-15T19:00:00Z"), calendar, english), QStringLiteral("8\u202FPM"));
    EXPECT_EQ(snoozeTimeText(isoDate("2024-01-15T19:30:00Z"), calendar, english), QStringLiteral("8:30\u202FPM"));
    // In July Berlin is +02:00, so 07:00 UTC reads as 9 AM.
    EXPECT_EQ(snoozeTimeText(isoDate("2024-07-15T07:00:00Z"), calendar, english), QStringLiteral("9\u202FAM"));

    // A 24-hour clock keeps its minutes on the hour.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(snoozeTimeText(isoDate("2024-01-15T19:00:00Z"), calendar, german), QStringLiteral("20:00"));
    EXPECT_EQ(snoozeTimeText(isoDate("2024-01-15T19:30:00Z"), calendar, german), QStringLiteral("20:30"));

    // Half an hour off UTC: the minutes are those of the calendar's clock, not of UTC.
    const Calendar kolkata(QTimeZone("Asia/Kolkata"));
    // Kolkata is +05:30: 14:30 UTC is 20:00 there and prints as 8 PM, while 14:00 UTC is 19:30.
    EXPECT_EQ(snoozeTimeText(isoDate("2024-01-15T14:30:00Z"), kolkata, english), QStringLiteral("8\u202FPM"));
    EXPECT_EQ(snoozeTimeText(isoDate("2024-01-15T14:00:00Z"), kolkata, english), QStringLiteral("7:30\u202FPM"));

    // C writes times on a 24-hour clock, as the snooze pickers do.
    EXPECT_EQ(snoozeTimeText(isoDate("2024-01-15T19:00:00Z"), calendar, QLocale::c()), QStringLiteral("20:00"));
    // 00:48 UTC is 01:48 in Berlin in winter, written with its leading zero.
    EXPECT_EQ(snoozeTimeText(isoDate("2024-01-16T00:48:00Z"), calendar, QLocale::c()), QStringLiteral("01:48"));
}

// A traveller's "Tomorrow" ends at 09:00 where they are when they snooze.
TEST(SnoozeEnd, TheUsersCalendarMatchesTheMorningWhereTheUserIsNow) {
    // The calendar below is built once, yet the second snooze follows the changed TZ, so a default
    // Calendar reads the zone when it is used.
    testing::ScopedEnvironment zone("TZ", "Europe/Berlin");
    const Calendar current;
    const Date now = isoDate("2024-01-15T12:00:00Z");
    // Noon UTC is 13:00 in Berlin, past the 09:00 morning, so tomorrow is 09:00 on the 16th.
    EXPECT_EQ(Snooze::make(SnoozeOption::tomorrow, now, ReminderRules{}, current).until,
              isoDate("2024-01-16T09:00:00+01:00"));
    zone.set("America/New_York");
    EXPECT_EQ(Snooze::make(SnoozeOption::tomorrow, now, ReminderRules{}, current).until,
              isoDate("2024-01-15T09:00:00-05:00")); // 07:00 there: this morning
}

// allSnoozeOptions lists one hour, tonight and tomorrow in that order; only oneHour's name is
// pinned here.
TEST(SnoozeOption, KeepsItsOrderNamesAndTitles) {
    EXPECT_EQ(allSnoozeOptions[0], SnoozeOption::oneHour);
    EXPECT_EQ(allSnoozeOptions[1], SnoozeOption::tonight);
    EXPECT_EQ(allSnoozeOptions[2], SnoozeOption::tomorrow);
    EXPECT_EQ(name(SnoozeOption::oneHour), "oneHour");
    EXPECT_EQ(title(SnoozeOption::oneHour), QStringLiteral("1 hour"));
    EXPECT_EQ(title(SnoozeOption::tonight), QStringLiteral("Tonight"));
    EXPECT_EQ(title(SnoozeOption::tomorrow), QStringLiteral("Tomorrow"));
}

} // namespace
} // namespace tolvenmark
