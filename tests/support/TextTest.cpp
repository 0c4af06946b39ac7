/*
 * Tests text helpers: nonBreaking, formatDuration, formatDurationUnits and formatNumber.
 * Table-driven suites give each row a name, and PrintTo together with the name generators shows
 * that name in test ids and failures. The unit words come from the translation installed at the
 * time, which FakeTranslation installs for the length of its scope. Digits, grouping and
 * separators come from the QLocale passed in. With no translation installed the words are English,
 * whatever the locale.
 */
#include "support/Text.h"

#include "fakes/FakeTranslation.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace tolvenmark {
namespace {

TEST(Text, NonBreakingReplacesEveryOrdinarySpace) {
    // Only U+0020 becomes U+00A0; the tab and newline stay as they are.
    EXPECT_EQ(nonBreaking(QStringLiteral("1 hour 5 min")), QStringLiteral("1\u00A0hour\u00A05\u00A0min"));
    EXPECT_EQ(nonBreaking(QStringLiteral("a\tb\nc")), QStringLiteral("a\tb\nc"));
}

struct DurationCase {
    const char* name;
    const char* locale;
    long long amount;
    DurationUnit unit;
    UnitWidth width;
    const char* expected;
};

void PrintTo(const DurationCase& c, std::ostream* out) {
    *out << c.name;
}

class FormatDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(FormatDuration, WordsOfTheTextsLanguageNumbersOfTheLocale) {
    const DurationCase& c = GetParam();
    // Compared as std::string, so the expected UTF-8 literals match directly.
    EXPECT_EQ(formatDuration(c.amount, c.unit, QLocale(QString::fromLatin1(c.locale)), c.width).toStdString(),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, FormatDuration,
    ::testing::Values(
        DurationCase{"EnglishOneHour", "en_US", 1, DurationUnit::hour, UnitWidth::wide, "1 hour"},
        DurationCase{"EnglishTwoDays", "en_US", 2, DurationUnit::day, UnitWidth::wide, "2 days"},
        DurationCase{"EnglishOneDay", "en_US", 1, DurationUnit::day, UnitWidth::wide, "1 day"},
        DurationCase{"EnglishMinutes", "en_US", 3, DurationUnit::minute, UnitWidth::wide, "3 minutes"},
        DurationCase{"EnglishShortMinutes", "en_US", 15, DurationUnit::minute, UnitWidth::shortForm, "15 min"},
        DurationCase{"EnglishGrouping", "en_US", 1200, DurationUnit::day, UnitWidth::wide, "1,200 days"},
        // No German or French translation is installed: English words, the region's numbers.
        DurationCase{"GermanOneHour", "de_DE", 1, DurationUnit::hour, UnitWidth::wide, "1 hour"},
        DurationCase{"GermanTwoDays", "de_DE", 47, DurationUnit::day, UnitWidth::wide, "47 days"},
        DurationCase{"GermanGrouping", "de_DE", 1200, DurationUnit::day, UnitWidth::wide, "1.200 days"},
        DurationCase{"GermanShortHours", "de_DE", 24, DurationUnit::hour, UnitWidth::shortForm, "24 hr"},
        DurationCase{"FrenchTwoDays", "fr_FR", 47, DurationUnit::day, UnitWidth::wide, "47 days"},
        DurationCase{"FrenchGrouping", "fr_FR", 1200, DurationUnit::day, UnitWidth::wide, "1\u202F200 days"},
        DurationCase{"FrenchShortHours", "fr_FR", 24, DurationUnit::hour, UnitWidth::shortForm, "24 hr"},
        // LANG=C.UTF-8: English words with their plurals.
        DurationCase{"PosixOneHour", "C", 1, DurationUnit::hour, UnitWidth::wide, "1 hour"},
        DurationCase{"PosixTwoDays", "C", 2, DurationUnit::day, UnitWidth::wide, "2 days"},
        DurationCase{"PosixShortMinutes", "C", 15, DurationUnit::minute, UnitWidth::shortForm, "15 min"}),
    [](const auto& info) { return std::string(info.param.name); });

// The words switch with the translation the texts are shown in; the numbers stay the user's.
TEST(FormatDuration, TheWordsFollowAnInstalledTranslation) {
    const QLocale german(QStringLiteral("de_DE"));
    const QLocale french(QStringLiteral("fr_FR"));
    {
        // Installed for this block only; when it ends, the words return to English, as the last
        // check shows.
        const testing::FakeTranslation translation(QStringLiteral("de"));
        EXPECT_EQ(formatDuration(2, DurationUnit::day, german), QStringLiteral("2 Tage"));
        EXPECT_EQ(formatDuration(1200, DurationUnit::day, german), QStringLiteral("1.200 Tage"));
        // 5400 s is 1 hour and 30 minutes, written with the German short forms.
        EXPECT_EQ(formatDurationUnits(5400, {DurationUnit::hour, DurationUnit::minute}, UnitWidth::shortForm, german),
                  QStringLiteral("1 Std., 30 Min."));
        // German texts for a user in France: German words, French digits and grouping.
        EXPECT_EQ(formatDuration(1200, DurationUnit::day, french), QStringLiteral("1\u202F200 Tage"));
    }
    {
        const testing::FakeTranslation translation(QStringLiteral("fr"));
        // The French text puts a no-break space between the number and the word.
        EXPECT_EQ(formatDuration(47, DurationUnit::day, french), QStringLiteral("47\u00A0jours"));
    }
    {
        // A locale's script stays: Serbian in Latin letters is not written in Cyrillic.
        const testing::FakeTranslation translation(QStringLiteral("sr"));
        EXPECT_EQ(formatDuration(2, DurationUnit::day, QLocale(QStringLiteral("sr_Latn_RS"))),
                  QStringLiteral("2 dana"));
        EXPECT_EQ(formatDuration(2, DurationUnit::day, QLocale(QStringLiteral("sr_Cyrl_RS"))),
                  QStringLiteral("2 дана"));
    }
    // After every fake translation has gone out of scope the words are English again, while the
    // German grouping stays.
    EXPECT_EQ(formatDuration(2, DurationUnit::day, german), QStringLiteral("2 days")); // removed again
}

struct NumberCase {
    const char* name;
    const char* locale;
    double value;
    int maxFractionDigits;
    const char* expected;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

class FormatNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumber, DropsTrailingZerosOfTheFractionOnly) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(formatNumber(c.value, c.maxFractionDigits, QLocale(QString::fromLatin1(c.locale))).toStdString(),
              c.expected);
}

// Each row is traced: 1234.5 with one digit gives "1,234.5". 2.5 with two digits would be "2.50"
// and loses its trailing zero. 100.0 keeps its zeros because only fraction zeros are dropped.
// 0.126 rounds to "0.13", and 1000.4 with no digits becomes "1,000".
INSTANTIATE_TEST_SUITE_P(Text, FormatNumber,
                         ::testing::Values(NumberCase{"EnglishGrouped", "en_US", 1234.5, 1, "1,234.5"},
                                           NumberCase{"EnglishTrailingZero", "en_US", 2.5, 2, "2.5"},
                                           NumberCase{"EnglishWhole", "en_US", 3.0, 2, "3"},
                                           NumberCase{"EnglishZerosBeforeThePoint", "en_US", 100.0, 2, "100"},
                                           NumberCase{"EnglishRounded", "en_US", 0.126, 2, "0.13"},
                                           NumberCase{"EnglishNoFraction", "en_US", 1000.4, 0, "1,000"},
                                           NumberCase{"EnglishZero", "en_US", 0.0, 1, "0"},
                                           NumberCase{"GermanGrouped", "de_DE", 1234.5, 1, "1.234,5"},
                                           NumberCase{"GermanTrailingZero", "de_DE", 2.5, 2, "2,5"},
                                           NumberCase{"GermanZerosBeforeTheComma", "de_DE", 10.0, 1, "10"}),
                         [](const auto& info) { return std::string(info.param.name); });

// maxUnits caps how many units are written; rows with 0 list every non-zero unit.
struct UnitsCase {
    const char* name;
    const char* locale;
    double seconds;
    std::vector<DurationUnit> units;
    UnitWidth width;
    int maxUnits;
    const char* expected;
    friend void PrintTo(const UnitsCase& row, std::ostream* out) { *out << row.name; }
};

class FormatDurationUnits : public ::testing::TestWithParam<UnitsCase> {};

TEST_P(FormatDurationUnits, WritesTheNonZeroUnitsLargestFirstRoundedDown) {
    const UnitsCase& c = GetParam();
    EXPECT_EQ(formatDurationUnits(c.seconds, c.units, c.width, QLocale(QString::fromLatin1(c.locale)), c.maxUnits)
                  .toStdString(),
              c.expected);
}

// Units are listed largest first, the order in which the output writes them.
const std::vector<DurationUnit> hoursMinutes{DurationUnit::hour, DurationUnit::minute};
const std::vector<DurationUnit> daysHoursMinutes{DurationUnit::day, DurationUnit::hour, DurationUnit::minute};

// Each row is traced: 5400 s is 1 h 30 min. 10800 s is exactly 3 h, so the zero minutes are left
// out. 59.9 s and negative durations fall below one minute and read "0 min". With one unit
// allowed, 86400 * 2 + 3600 * 23 s is 2 days 23 h and rounds down to "2 days". In that one-unit
// row, 5400 s has zero days, so hours come first. 1e300 s yields a finite grouped count instead of
// overflowing.
INSTANTIATE_TEST_SUITE_P(
    Text, FormatDurationUnits,
    ::testing::Values(
        UnitsCase{"ShortHoursAndMinutes", "en_US", 5400, hoursMinutes, UnitWidth::shortForm, 0, "1 hr, 30 min"},
        UnitsCase{"ZeroMinutesLeftOut", "en_US", 10800, hoursMinutes, UnitWidth::shortForm, 0, "3 hr"},
        UnitsCase{"ZeroHoursLeftOut", "en_US", 1800, hoursMinutes, UnitWidth::shortForm, 0, "30 min"},
        UnitsCase{"WideWords", "en_US", 5400, hoursMinutes, UnitWidth::wide, 0, "1 hour, 30 minutes"},
        UnitsCase{"NothingReadsZeroOfTheSmallest", "en_US", 0, hoursMinutes, UnitWidth::shortForm, 0, "0 min"},
        UnitsCase{"UnderTheSmallestIsZero", "en_US", 59.9, hoursMinutes, UnitWidth::shortForm, 0, "0 min"},
        UnitsCase{"NegativeIsZero", "en_US", -600, hoursMinutes, UnitWidth::shortForm, 0, "0 min"},
        UnitsCase{"OneUnitRoundsDown", "en_US", 5400, daysHoursMinutes, UnitWidth::shortForm, 1, "1 hr"},
        UnitsCase{"OneUnitOfDays", "en_US", 86400 * 2 + 3600 * 23, daysHoursMinutes, UnitWidth::shortForm, 1, "2 days"},
        UnitsCase{
            "HugeStaysFinite", "en_US", 1e300, {DurationUnit::day}, UnitWidth::wide, 1, "9,000,000,000,000,000 days"},
        UnitsCase{"GermanShort", "de_DE", 5400, hoursMinutes, UnitWidth::shortForm, 0, "1 hr, 30 min"},
        UnitsCase{"FrenchShort", "fr_FR", 5400, hoursMinutes, UnitWidth::shortForm, 0, "1 hr, 30 min"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
