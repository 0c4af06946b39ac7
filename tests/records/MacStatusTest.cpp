/*
 * Checks the wording and raw words defined alongside MacStatus. This covers snoozePhrase for a
 * snooze end relative to now, and verdictPhrase when the status lacks its details or a snooze is
 * in force. It also covers the pressure phrases for summary and sentence, each enumeration's raw
 * words and their parsing back, and where the status file lives. Every time phrase is formatted in
 * UTC with American English, whose times put a narrow no-break space before AM or PM.
 */
#include "records/MacStatus.h"

#include "StatusValues.h"
#include "support/Calendar.h"
#include "support/RawValue.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tolvenmark {
namespace {

using namespace testing;

// UTC keeps day boundaries independent of the zone of the machine running the tests.
const Calendar utc{QTimeZone::utc()};

struct SnoozeCase {
    std::string name;
    Snooze snooze;
    Date now;
    QString phrase;
};

void PrintTo(const SnoozeCase& c, std::ostream* out) {
    *out << c.name;
}

class SnoozePhraseTest : public ::testing::TestWithParam<SnoozeCase> {};

// Tomorrow is added only when the end falls on the calendar day after now. An end two days out, or
// on an earlier day, gets just the time.
TEST_P(SnoozePhraseTest, SaysTomorrowOnlyForTheNextDay) {
    const SnoozeCase& c = GetParam();
    EXPECT_EQ(snoozePhrase(c.snooze, c.now, utc, americanEnglish), c.phrase);
}

// A snooze that began a minute before evening and has no third field, so it never takes the
// tonight wording.
Snooze until(const char* end) {
    return Snooze{evening - 60, isoDate(end), std::nullopt};
}

// Minutes appear only when the end is not on the hour, and an end one second after now at midnight
// still reads 12 AM tomorrow. The last row sets the third time, which gives the tonight phrase.
INSTANTIATE_TEST_SUITE_P(
    Snoozes, SnoozePhraseTest,
    ::testing::Values(
        SnoozeCase{"OnTheHourToday", until("2024-01-15T20:00:00Z"), evening, QStringLiteral("Snoozed until 8\u202FPM")},
        SnoozeCase{"OneHourFromTenPastSeven", until("2024-01-15T20:10:00Z"), evening,
                   QStringLiteral("Snoozed until 8:10\u202FPM")},
        SnoozeCase{"TomorrowMorning", until("2024-01-16T09:00:00Z"), evening,
                   QStringLiteral("Snoozed until 9\u202FAM tomorrow")},
        SnoozeCase{"JustAfterMidnight", until("2024-01-16T00:00:00Z"), isoDate("2024-01-15T23:59:59Z"),
                   QStringLiteral("Snoozed until 12\u202FAM tomorrow")},
        SnoozeCase{"EndedOnAnEarlierDay", until("2024-01-15T20:00:00Z"), isoDate("2024-01-17T08:00:00Z"),
                   QStringLiteral("Snoozed until 8\u202FPM")},
        SnoozeCase{"TwoDaysAhead", until("2024-01-17T09:00:00Z"), evening, QStringLiteral("Snoozed until 9\u202FAM")},
        SnoozeCase{"Tonight", Snooze{evening, isoDate("2024-01-16T09:00:00Z"), isoDate("2024-01-15T20:00:00Z")},
                   evening, QStringLiteral("Snoozed for tonight, when you’re away")}),
    [](const auto& info) { return info.param.name; });

// Without quitApp, the phrase falls back to an app, and a name containing %1 is inserted literally
// rather than treated as a placeholder.
TEST(MacStatusTest, AVerdictWithoutItsDetailsStillReads) {
    MacStatus status;
    status.verdict = MacStatus::Verdict::quit;
    EXPECT_EQ(status.verdictPhrase(std::nullopt, evening, utc, americanEnglish),
              QStringLiteral("Quit an app suggested"));
    status.quitApp = QStringLiteral("%1 Editor");
    EXPECT_EQ(status.verdictPhrase(std::nullopt, evening, utc, americanEnglish),
              QStringLiteral("Quit %1 Editor suggested"));

    // A snooze verdict with no end time reads just Snoozed, and once snoozedUntil is set that time
    // appears.
    status.verdict = MacStatus::Verdict::snoozed;
    EXPECT_EQ(status.verdictPhrase(std::nullopt, evening, utc, americanEnglish), QStringLiteral("Snoozed"));
    status.snoozedUntil = isoDate("2024-01-15T21:30:00Z");
    EXPECT_EQ(status.verdictPhrase(std::nullopt, evening, utc, americanEnglish),
              QStringLiteral("Snoozed until 9:30\u202FPM"));
    // The snooze in force wins over the time in the status.
    EXPECT_EQ(status.verdictPhrase(Snooze{evening, isoDate("2024-01-16T09:00:00Z"), std::nullopt}, evening, utc,
                                   americanEnglish),
              QStringLiteral("Snoozed until 9\u202FAM tomorrow"));
}

// The summary form is lower case and the sentence form capitalised. Normal reads as green, warning
// as yellow and critical as red.
TEST(MacStatusTest, PressurePhrases) {
    EXPECT_EQ(summaryPhrase(MacStatus::Pressure::normal), QStringLiteral("memory pressure green"));
    EXPECT_EQ(summaryPhrase(MacStatus::Pressure::warning), QStringLiteral("memory pressure yellow"));
    EXPECT_EQ(summaryPhrase(MacStatus::Pressure::critical), QStringLiteral("memory pressure red"));
    EXPECT_EQ(sentencePhrase(MacStatus::Pressure::normal), QStringLiteral("Memory pressure green"));
    EXPECT_EQ(sentencePhrase(MacStatus::Pressure::warning), QStringLiteral("Memory pressure yellow"));
    EXPECT_EQ(sentencePhrase(MacStatus::Pressure::critical), QStringLiteral("Memory pressure red"));
}

// Each raw word parses back to its own case. Parsing is case-sensitive, and unknown words or
// numbers give nullopt.
TEST(MacStatusTest, EnumerationsReadBackFromTheirWords) {
    for (const auto verdict : allVerdicts) {
        EXPECT_EQ(caseWithRawValue(allVerdicts, rawValue(verdict)), verdict);
    }
    for (const auto level : allStatusLevels) {
        EXPECT_EQ(caseWithRawValue(allStatusLevels, rawValue(level)), level);
    }
    for (const auto pressure : allStatusPressures) {
        EXPECT_EQ(caseWithRawValue(allStatusPressures, rawValue(pressure)), pressure);
    }
    EXPECT_EQ(rawValue(MacStatus::Verdict::allGood), "allGood");
    EXPECT_EQ(rawValue(MacStatus::Verdict::watching), "watching");
    EXPECT_EQ(rawValue(MacStatus::Level::yellow), "yellow");
    EXPECT_EQ(rawValue(MacStatus::Pressure::critical), "critical");
    EXPECT_EQ(caseWithRawValue(allVerdicts, "AllGood"), std::nullopt);
    EXPECT_EQ(caseWithRawValue(allStatusLevels, "amber"), std::nullopt);
    EXPECT_EQ(caseWithRawValue(allStatusPressures, "4"), std::nullopt);
}

// Status.json is appended to the app's folder, and an empty folder path gives no file at all.
TEST(MacStatusTest, TheFileLivesWithTheAppsOtherFiles) {
    EXPECT_EQ(MacStatus::fileURL(AppFiles(QStringLiteral("/home/u/.local/share/Tolvenmark"))),
              QStringLiteral("/home/u/.local/share/Tolvenmark/Status.json"));
    EXPECT_EQ(MacStatus::fileURL(AppFiles(QString())), std::nullopt);
}

} // namespace
} // namespace tolvenmark
