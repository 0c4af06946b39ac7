/*
 * Checks the logging support: one QLoggingCategory per area, and errorText's rendering of an error
 * case. It covers LogSetup's filtering and line flattening while it lives, and LogInterval, a
 * handle that logs a begin line when made and one end line with the elapsed time. LogCapture
 * collects the messages so the tests can read them by category and level.
 */
#include "support/Log.h"

#include "fakes/LogCapture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <utility>

namespace tolvenmark {
namespace {

using testing::LogCapture;

// Each of the thirteen accessors is matched against its exact dotted name under the tolvenmark
// prefix.
TEST(Log, EachAreaHasItsCategory) {
    const std::pair<const QLoggingCategory&, const char*> categories[] = {
        {logApp(), "tolvenmark.app"},
        {logHealth(), "tolvenmark.health"},
        {logMemoryPressure(), "tolvenmark.memorypressure"},
        {logReminders(), "tolvenmark.reminders"},
        {logQuit(), "tolvenmark.quit"},
        {logRestart(), "tolvenmark.restart"},
        {logHistory(), "tolvenmark.history"},
        {logStatus(), "tolvenmark.status"},
        {logNotch(), "tolvenmark.notch"},
        {logMenuBar(), "tolvenmark.menubar"},
        {logWelcome(), "tolvenmark.welcome"},
        {logLaunchAtLogin(), "tolvenmark.launchatlogin"},
        {logUpdates(), "tolvenmark.updates"},
    };
    for (const auto& [category, name] : categories) {
        EXPECT_STREQ(category.categoryName(), name);
    }
}

// A list of name-value pairs is written as "name: value" joined by ", "; a single string payload
// goes in bare.
TEST(Log, ErrorTextIsTheCaseNameWithItsPayloadInParentheses) {
    EXPECT_EQ(errorText("unavailable"), "unavailable");
    EXPECT_EQ(errorText("sysctlFailed", {{"errno", "1"}}), "sysctlFailed(errno: 1)");
    EXPECT_EQ(errorText("unknownLevel", "3"), "unknownLevel(3)");
    EXPECT_EQ(errorText("failed", {{"status", "-1"}, {"reason", "no route"}}), "failed(status: -1, reason: no route)");
}

// While setup lives, debug lines are dropped. CRLF, a lone CR and LF each become a literal \n, and
// trailing breaks are removed. Once setup is destroyed, debug lines show again.
TEST(Log, TheAppsLoggingLeavesOutDebugLinesAndKeepsEachMessageOnOneLine) {
    LogCapture log;
    {
        const LogSetup setup;
        qCDebug(logHealth, "Read 10 desktop entries");
        qCInfo(logHealth, "Tolvenmark launched");
        qCWarning(logRestart, "Reboot failed: %s", "Traceback:\r\n  File \"x\", line 1\n\nrefused\rdone\n\n");
    }
    qCDebug(logHealth, "Poll begins"); // the test's own rules again
    EXPECT_EQ(log.lines(QStringLiteral("tolvenmark.health")),
              (std::vector<QString>{QStringLiteral("Tolvenmark launched"), QStringLiteral("Poll begins")}));
    EXPECT_EQ(
        log.lines(QStringLiteral("tolvenmark.restart")),
        std::vector<QString>{QStringLiteral("Reboot failed: Traceback:\\n  File \"x\", line 1\\n\\nrefused\\ndone")});
    EXPECT_EQ(LogSetup::oneLine(QStringLiteral("one line")), QStringLiteral("one line"));
}

class LogIntervalTest : public ::testing::Test {
protected:
    LogCapture log;

    // Only debug-level health lines, the level at which an interval logs its begin and end.
    std::vector<QString> lines() const { return log.texts(QStringLiteral("tolvenmark.health"), QtDebugMsg); }
};

// The duration is in milliseconds with exactly three decimals.
const QRegularExpression endLine(QStringLiteral("^Poll ends after \\d+\\.\\d{3} ms$"));

// end is idempotent: after two calls, only two messages are captured in all.
TEST_F(LogIntervalTest, LogsItsBeginAndItsEndWithTheDurationAtDebugLevel) {
    LogInterval interval(logHealth(), "Poll");
    EXPECT_TRUE(interval.isOpen());
    interval.end();
    EXPECT_FALSE(interval.isOpen());
    interval.end(); // a second end logs nothing
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0], QStringLiteral("Poll begins"));
    EXPECT_TRUE(endLine.match(lines()[1]).hasMatch()) << lines()[1].toStdString();
    EXPECT_EQ(log.messages().size(), 2u);
}

// A reading begins the interval and hands it on to the completion of its scan, which ends it.
TEST_F(LogIntervalTest, AMovedIntervalEndsOnceWhereItWasMovedTo) {
    // The move leaves reading closed, so its destruction logs no end; only the explicit end on
    // completion does, for two lines in all.
    std::optional<LogInterval> completion;
    {
        LogInterval reading(logHealth(), "Poll");
        completion.emplace(std::move(reading));
        EXPECT_FALSE(reading.isOpen());
    } // the moved-from handle ends nothing
    EXPECT_EQ(lines().size(), 1u);
    completion->end();
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_TRUE(endLine.match(lines()[1]).hasMatch());
}

TEST_F(LogIntervalTest, AnIntervalNeverEndedEndsWhenDestroyed) {
    { LogInterval interval(logHealth(), "Poll"); }
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_TRUE(endLine.match(lines()[1]).hasMatch());
}

// The move assignment first ends the open target, logging its end, then takes over second's open
// interval, which the next end closes: four lines in all.
TEST_F(LogIntervalTest, AssigningOverAnOpenIntervalEndsItFirst) {
    LogInterval first(logHealth(), "Poll");
    LogInterval second(logHealth(), "Poll");
    first = std::move(second);
    EXPECT_EQ(lines().size(), 3u); // two begins and the first one's end
    first.end();
    EXPECT_EQ(lines().size(), 4u);
}

} // namespace
} // namespace tolvenmark
