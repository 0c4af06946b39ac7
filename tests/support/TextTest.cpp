#include "support/Text.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace tolvenmark {
namespace {

TEST(Text, NonBreakingReplacesEveryOrdinarySpace) {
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

TEST_P(FormatDuration, UsesTheLocalesWordsAndPlurals) {
    const DurationCase& c = GetParam();
    EXPECT_EQ(formatDuration(c.amount, c.unit, QLocale(QString::fromLatin1(c.locale)), c.width).toStdString(),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, FormatDuration,
    ::testing::Values(DurationCase{"EnglishOneHour", "en_US", 1, DurationUnit::hour, UnitWidth::wide, "1 hour"},
                      DurationCase{"EnglishTwoDays", "en_US", 2, DurationUnit::day, UnitWidth::wide, "2 days"},
                      DurationCase{"EnglishOneDay", "en_US", 1, DurationUnit::day, UnitWidth::wide, "1 day"},
                      DurationCase{"EnglishMinutes", "en_US", 3, DurationUnit::minute, UnitWidth::wide, "3 minutes"},
                      DurationCase{"EnglishShortMinutes", "en_US", 15, DurationUnit::minute, UnitWidth::shortForm,
                                   "15 min"},
                      DurationCase{"EnglishGrouping", "en_US", 1200, DurationUnit::day, UnitWidth::wide, "1,200 days"},
                      DurationCase{"GermanOneHour", "de_DE", 1, DurationUnit::hour, UnitWidth::wide, "1 Stunde"},
                      DurationCase{"GermanTwoHours", "de_DE", 2, DurationUnit::hour, UnitWidth::wide, "2 Stunden"},
                      DurationCase{"GermanOneDay", "de_DE", 1, DurationUnit::day, UnitWidth::wide, "1 Tag"},
                      DurationCase{"GermanTwoDays", "de_DE", 2, DurationUnit::day, UnitWidth::wide, "2 Tage"},
                      DurationCase{"GermanGrouping", "de_DE", 1200, DurationUnit::day, UnitWidth::wide, "1.200 Tage"},
                      // LANG=C.UTF-8: English words with their plurals.
                      DurationCase{"PosixOneHour", "C", 1, DurationUnit::hour, UnitWidth::wide, "1 hour"},
                      DurationCase{"PosixTwoDays", "C", 2, DurationUnit::day, UnitWidth::wide, "2 days"},
                      DurationCase{"PosixShortMinutes", "C", 15, DurationUnit::minute, UnitWidth::shortForm, "15 min"},
                      DurationCase{"SerbianLatin", "sr_Latn_RS", 2, DurationUnit::day, UnitWidth::wide, "2 dana"},
                      DurationCase{"SerbianCyrillic", "sr_Cyrl_RS", 2, DurationUnit::day, UnitWidth::wide, "2 дана"}),
    [](const auto& info) { return std::string(info.param.name); });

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

const std::vector<DurationUnit> hoursMinutes{DurationUnit::hour, DurationUnit::minute};
const std::vector<DurationUnit> daysHoursMinutes{DurationUnit::day, DurationUnit::hour, DurationUnit::minute};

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
        UnitsCase{"GermanShort", "de_DE", 5400, hoursMinutes, UnitWidth::shortForm, 0, "1 Std., 30 Min."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
