#include "actions/SystemRestart.h"

#include "fakes/LogCapture.h"
#include "fakes/WaitUntil.h"

#include <QFuture>
#include <atomic>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <latch>
#include <ostream>

namespace tolvenmark {
namespace {

using ::testing::ElementsAre;
using testing::LogCapture;
using testing::waitUntil;
using Problem = SystemRestart::Problem;

const QString category = QStringLiteral("tolvenmark.restart");

// Counts the notifications of both observable properties.
struct Observed {
    int problem = 0;
    int isRestarting = 0;

    explicit Observed(SystemRestart& restart) {
        QObject::connect(&restart, &SystemRestart::problemChanged, &restart, [this] { ++problem; });
        QObject::connect(&restart, &SystemRestart::isRestartingChanged, &restart, [this] { ++isRestarting; });
    }
};

std::optional<bool> outcome(QFuture<bool> future) {
    if (!waitUntil([&] { return future.isFinished(); })) {
        return std::nullopt;
    }
    return future.result();
}

struct StatusCase {
    const char* name;
    std::int32_t status;
    bool reopenWindows;
    bool expectedResult;
    std::optional<Problem> expectedProblem;
    int problemNotifications;
    QtMsgType logType;
    const char* logLine;
};

void PrintTo(const StatusCase& row, std::ostream* out) {
    *out << row.name;
}

class SystemRestartStatusTest : public ::testing::TestWithParam<StatusCase> {};

// Every restart starts from an earlier failure, which observers see go away before the outcome is known.
TEST_P(SystemRestartStatusTest, MapsTheStatusToTheProblemAndTheLog) {
    const auto& row = GetParam();
    std::vector<bool> sentWith;
    SystemRestart restart(
        [&, status = row.status](bool reopen) {
            sentWith.push_back(reopen);
            return status;
        },
        [] { return true; });
    restart.setProblem(SystemRestart::Failed{-2});
    Observed observed(restart);
    std::optional<Problem> problemWhenSending;
    restart.beforeSend = [&] { problemWhenSending = restart.problem(); };
    LogCapture log;

    const auto future = restart.restart(row.reopenWindows);
    EXPECT_TRUE(restart.isRestarting());
    EXPECT_EQ(problemWhenSending, std::nullopt);
    EXPECT_EQ(outcome(future), row.expectedResult);
    EXPECT_FALSE(restart.isRestarting());
    EXPECT_EQ(restart.problem(), row.expectedProblem);
    EXPECT_EQ(observed.problem, row.problemNotifications);
    EXPECT_EQ(observed.isRestarting, 2);
    EXPECT_THAT(sentWith, ElementsAre(row.reopenWindows));
    EXPECT_THAT(log.texts(category, row.logType), ElementsAre(QString::fromUtf8(row.logLine)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemRestartStatusTest,
    ::testing::Values(StatusCase{"sentReopening", 0, true, true, std::nullopt, 1, QtInfoMsg,
                                 "Restart sent, reopen windows true"},
                      StatusCase{"sentWithoutReopening", 0, false, true, std::nullopt, 1, QtInfoMsg,
                                 "Restart dialog opened, reopen windows false"},
                      StatusCase{"notPermitted", -1743, true, false, SystemRestart::NotPermitted{}, 2, QtInfoMsg,
                                 "Restart not permitted: the desktop or logind refused it"},
                      StatusCase{"failedAgainTheSameWay", -2, true, false, SystemRestart::Failed{-2}, 2, QtCriticalMsg,
                                 "Restart failed: -2"},
                      StatusCase{"appsStillOpen", -3, false, false, SystemRestart::Failed{-3}, 2, QtCriticalMsg,
                                 "Restart failed: -3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemRestartTest, ASecondRestartWhileOneIsBeingSentIsRefusedAtOnce) {
    std::latch release(1);
    std::atomic<int> sends = 0;
    SystemRestart restart(
        [&](bool) {
            ++sends;
            release.wait();
            return std::int32_t{0};
        },
        [] { return true; });
    restart.setProblem(SystemRestart::Failed{-1});
    const auto first = restart.restart(true);
    restart.setProblem(SystemRestart::NotPermitted{});
    Observed observed(restart);
    LogCapture log;

    const auto second = restart.restart(false);
    ASSERT_TRUE(second.isFinished());
    EXPECT_FALSE(second.result());
    EXPECT_EQ(restart.problem(), Problem(SystemRestart::NotPermitted{}));
    EXPECT_EQ(observed.problem, 0);
    EXPECT_EQ(observed.isRestarting, 0);
    EXPECT_TRUE(log.lines(category).empty());

    release.count_down();
    EXPECT_EQ(outcome(first), true);
    EXPECT_EQ(sends.load(), 1);
}

TEST(SystemRestartTest, TheHooksFrameTheSendOnTheMainThread) {
    std::vector<std::string> events;
    SystemRestart restart(
        [&](bool) {
            events.push_back("send");
            return std::int32_t{-1743};
        },
        [] { return true; });
    restart.beforeSend = [&] { events.push_back("before"); };
    restart.afterSend = [&](bool sent) {
        events.push_back(sent ? "after: sent" : "after: not sent");
        EXPECT_EQ(restart.problem(), Problem(SystemRestart::NotPermitted{}));
    };
    EXPECT_EQ(outcome(restart.restart(true)), false);
    EXPECT_THAT(events, ElementsAre("before", "send", "after: not sent"));
}

TEST(SystemRestartTest, OpeningTheSettingsOnlyClearsTheProblem) {
    SystemRestart restart([](bool) { return std::int32_t{0}; }, [] { return false; });
    Observed observed(restart);
    restart.openAutomationSettings();
    EXPECT_EQ(observed.problem, 0);
    restart.setProblem(SystemRestart::Failed{-2});
    restart.setProblem(SystemRestart::Failed{-2});
    restart.openAutomationSettings();
    EXPECT_EQ(restart.problem(), std::nullopt);
    EXPECT_EQ(observed.problem, 2);
    EXPECT_FALSE(restart.lastReopenChoice());
}

} // namespace
} // namespace tolvenmark
