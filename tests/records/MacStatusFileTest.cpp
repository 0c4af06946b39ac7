/*
 * Pins the exact text produced by encodeMacStatus and statusTimeText. Keys are sorted and indented
 * by two spaces, and counts are exact integers even at the uint64 maximum. Slashes are left
 * unescaped, unset optional fields are omitted rather than written as null, and times are in UTC
 * with whole seconds.
 */
#include "records/MacStatusFile.h"

#include "StatusValues.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tolvenmark {
namespace {

using namespace testing;

// The 0.999 added to updatedAt vanishes from the output, the slash in the app name stays plain,
// and a swap total of the uint64 maximum is written digit for digit.
TEST(MacStatusFileTest, PrettySortedWithExactCountsPlainSlashesAndWholeSecondsInUTC) {
    MacStatus status;
    status.verdict = MacStatus::Verdict::quit;
    status.summary = QStringLiteral("Quit AC/DC Player suggested: memory pressure yellow · up 12 days · swap 5.3 GB");
    status.headline = QStringLiteral("Memory pressure high");
    status.level = MacStatus::Level::yellow;
    status.pressure = MacStatus::Pressure::warning;
    status.uptimeSeconds = 1'040'400;
    status.swapUsedBytes = swap5_3GB;
    status.swapTotalBytes = std::numeric_limits<std::uint64_t>::max();
    status.quitApp = QStringLiteral("AC/DC Player");
    status.remindedAt = isoDate("2024-01-15T18:10:00Z");
    status.pendingUpdate = QStringLiteral("Debian 12.5");
    status.updatedAt = isoDate("2024-01-15T19:10:00Z") + 0.999;
    status.checkIntervalSeconds = 300;
    status.isPaused = false;

    EXPECT_EQ(encodeMacStatus(status), R"({
  "checkIntervalSeconds": 300,
  "headline": "Memory pressure high",
  "isPaused": false,
  "level": "yellow",
  "pendingUpdate": "Debian 12.5",
  "pressure": "warning",
  "quitApp": "AC/DC Player",
  "remindedAt": "2024-01-15T18:10:00Z",
  "summary": "Quit AC/DC Player suggested: memory pressure yellow · up 12 days · swap 5.3 GB",
  "swapTotalBytes": 18446744073709551615,
  "swapUsedBytes": 5690831667,
  "updatedAt": "2024-01-15T19:10:00Z",
  "uptimeSeconds": 1040400,
  "verdict": "quit"
}
)");
}

// A status with only the required fields set. Unset optional keys are absent, the default verdict
// is allGood, the interval is 0, and Date{0} prints as that type's reference instant rather than
// the Unix epoch.
TEST(MacStatusFileTest, AbsentFieldsAreLeftOutNotNull) {
    MacStatus status;
    status.summary = QStringLiteral("All good");
    status.headline = QStringLiteral("All good");
    status.updatedAt = Date{0};
    status.isPaused = true;
    const json::Json file = json::Json::parse(encodeMacStatus(status));
    EXPECT_EQ(file, json::Json::parse(R"({"checkIntervalSeconds":0,"headline":"All good","isPaused":true,
        "summary":"All good","updatedAt":"2001-01-01T00:00:00Z","verdict":"allGood"})"));
}

// Fractions go towards the past: 0.999 stays on the reference second, and -0.5 falls into the
// second before it. A time with a +02:00 offset is moved back two hours to UTC.
TEST(MacStatusFileTest, TimesDropTheirFractionTowardsThePast) {
    EXPECT_EQ(statusTimeText(Date{0.999}), QStringLiteral("2001-01-01T00:00:00Z"));
    EXPECT_EQ(statusTimeText(Date{-0.5}), QStringLiteral("2000-12-31T23:59:59Z"));
    EXPECT_EQ(statusTimeText(Date::fromUnix(0)), QStringLiteral("1970-01-01T00:00:00Z"));
    EXPECT_EQ(statusTimeText(isoDate("2024-07-01T09:30:05+02:00")), QStringLiteral("2024-07-01T07:30:05Z"));
}

} // namespace
} // namespace tolvenmark
