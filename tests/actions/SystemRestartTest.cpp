/*
 * Drives SystemRestart through a HeldRestarts fake, whose send() hands each restart request to the
 * test. The test can then report waiting apps, the moment of sending and the final RestartOutcome
 * at points it chooses. Observed counts the three change signals, and LogCapture collects lines of
 * the restart category, so each test checks the future's answer, the problem, the waiting list,
 * the notifications and the log together. Observers and log captures are created only after any
 * setup they should not count. outcome() turns a future into an optional answer, so a request that
 * never settles fails an expectation instead of blocking.
 */
#include "actions/SystemRestart.h"

#include "fakes/HeldRestarts.h"
#include "fakes/LogCapture.h"
#include "fakes/WaitUntil.h"

#include <QFuture>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using ::testing::ElementsAre;
using testing::HeldRestarts;
using testing::LogCapture;
using testing::waitUntil;
using Problem = SystemRestart::Problem;

// Every log expectation filters on this category, so lines from other categories never reach the
// ElementsAre checks.
const QString category = QStringLiteral("tolvenmark.restart");

// Counts the notifications of the observable properties.
struct Observed {
    // Each counter goes up once per emission, so the tests' numbers show how often SystemRestart
    // chose to notify.
    int problem = 0;
    int isRestarting = 0;
    int waitingFor = 0;

    // The connections take restart as their context object, so they are dropped when that
    // SystemRestart is destroyed.
    explicit Observed(SystemRestart& restart) {
        QObject::connect(&restart, &SystemRestart::problemChanged, &restart, [this] { ++problem; });
        QObject::connect(&restart, &SystemRestart::isRestartingChanged, &restart, [this] { ++isRestarting; });
        QObject::connect(&restart, &SystemRestart::waitingForChanged, &restart, [this] { ++waitingFor; });
    }
};

// Gives nullopt when waitUntil reports false. Comparing that with a bool then fails, rather than
// calling result() on an unfinished QFuture, which would wait.
std::optional<bool> outcome(QFuture<bool> future) {
    if (!waitUntil([&] { return future.isFinished(); })) {
        return std::nullopt;
    }
    return future.result();
}

// One row per RestartOutcome: outcome is what the held request finishes with, and reopenWindows is
// the flag passed to restart(). problemNotifications counts one problemChanged for the clearing at
// the start, plus one more when a problem results. For example, failedAgainTheSameWay ends at
// Failed{-2}, the very problem it started from, yet counts 2 because it passes through nullopt.
struct OutcomeCase {
    const char* name;
    RestartOutcome outcome;
    bool reopenWindows;
    bool expectedResult;
    std::optional<Problem> expectedProblem;
    int problemNotifications;
    QtMsgType logType;
    const char* logLine;
};

// gtest prints a parameter with this in failure messages, so a failure names the row instead of
// dumping its bytes.
void PrintTo(const OutcomeCase& row, std::ostream* out) {
    *out << row.name;
}

class SystemRestartOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// Every restart starts from an earlier failure, which observers see go away before the outcome is known.
TEST_P(SystemRestartOutcomeTest, MapsTheOutcomeToTheProblemAndTheLog) {
    const auto& row = GetParam();
    HeldRestarts held;
    SystemRestart restart(held.send(), [] { return true; });
    // Set before Observed and LogCapture exist, so this setup adds neither a notification nor a
    // log line.
    restart.setProblem(SystemRestart::Failed{-2});
    Observed observed(restart);
    LogCapture log;

    // Starting already marks the restart running and clears the old problem, before any outcome
    // arrives.
    const auto future = restart.restart(row.reopenWindows);
    EXPECT_TRUE(restart.isRestarting());
    EXPECT_EQ(restart.problem(), std::nullopt);
    held.finish(row.outcome);
    EXPECT_EQ(outcome(future), row.expectedResult);
    EXPECT_FALSE(restart.isRestarting());
    EXPECT_EQ(restart.problem(), row.expectedProblem);
    EXPECT_EQ(observed.problem, row.problemNotifications);
    // Two notifications whatever the outcome: one as the restart starts, one as it ends.
    EXPECT_EQ(observed.isRestarting, 2);
    // One element: exactly one request went out, and it carried the flag given to restart().
    EXPECT_THAT(held.reopenWindows, ElementsAre(row.reopenWindows));
    // Exactly one line at the row's level in the category, worded from the outcome's fields.
    EXPECT_THAT(log.texts(category, row.logType), ElementsAre(QString::fromUtf8(row.logLine)));
}

// Rows differ in RestartOutcome's status, listed apps and third flag. sentToADialog's true third
// field turns the log into "dialog opened", and notPermittedOutright's true sixth field yields
// NotPermitted{true}. cancelled leaves no problem, so like the sent rows it counts one
// notification. The last argument names each generated test after row.name.
INSTANTIATE_TEST_SUITE_P(Cases, SystemRestartOutcomeTest,
                         ::testing::Values(OutcomeCase{"sentReopening",
                                                       {RestartStatus::sent, {}, false},
                                                       true,
                                                       true,
                                                       std::nullopt,
                                                       1,
                                                       QtInfoMsg,
                                                       "Restart sent, reopen windows true"},
                                           // Only a desktop that shows its own dialog opens one.
                                           OutcomeCase{"sentWithoutADialog",
                                                       {RestartStatus::sent, {}, false},
                                                       false,
                                                       true,
                                                       std::nullopt,
                                                       1,
                                                       QtInfoMsg,
                                                       "Restart sent, reopen windows false"},
                                           OutcomeCase{"sentToADialog",
                                                       {RestartStatus::sent, {}, true},
                                                       false,
                                                       true,
                                                       std::nullopt,
                                                       1,
                                                       QtInfoMsg,
                                                       "Restart dialog opened, reopen windows false"},
                                           OutcomeCase{"notPermitted",
                                                       {RestartStatus::notPermitted, {}, false},
                                                       true,
                                                       false,
                                                       SystemRestart::NotPermitted{},
                                                       2,
                                                       QtInfoMsg,
                                                       "Restart not permitted: the desktop or logind refused it"},
                                           OutcomeCase{"notPermittedOutright",
                                                       {RestartStatus::notPermitted, {}, false, {}, {}, true},
                                                       true,
                                                       false,
                                                       SystemRestart::NotPermitted{true},
                                                       2,
                                                       QtInfoMsg,
                                                       "Restart not permitted: the desktop or logind refused it "
                                                       "outright"},
                                           OutcomeCase{"failedAgainTheSameWay",
                                                       {RestartStatus::busError, {}, false},
                                                       true,
                                                       false,
                                                       SystemRestart::Failed{-2},
                                                       2,
                                                       QtCriticalMsg,
                                                       "Restart failed: -2"},
                                           OutcomeCase{"appsStillOpen",
                                                       {RestartStatus::appsStillOpen, {QStringLiteral("Mail")}, false},
                                                       false,
                                                       false,
                                                       SystemRestart::AppsStillOpen{{QStringLiteral("Mail")}},
                                                       2,
                                                       QtInfoMsg,
                                                       "Restart given up: Mail kept a window open"},
                                           OutcomeCase{"cancelled",
                                                       {RestartStatus::cancelled, {}, false},
                                                       true,
                                                       false,
                                                       std::nullopt,
                                                       1,
                                                       QtInfoMsg,
                                                       "Restart cancelled while apps were closing"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemRestartTest, ASecondRestartWhileOneIsUnderWayIsAnsweredAtOnceAndChangesNothing) {
    HeldRestarts held;
    SystemRestart restart(held.send(), [] { return true; });
    const auto first = restart.restart(true);
    // Observed and LogCapture start after the first restart, so only the second call's effects are
    // counted.
    Observed observed(restart);
    LogCapture log;

    const auto second = restart.restart(false);
    // The refusal comes back as an already finished future holding false, and it leaves the
    // problem, the running flag and the log untouched.
    ASSERT_TRUE(second.isFinished());
    EXPECT_FALSE(second.result());
    EXPECT_EQ(restart.problem(), std::nullopt);
    EXPECT_EQ(observed.problem, 0);
    EXPECT_EQ(observed.isRestarting, 0);
    EXPECT_TRUE(log.lines(category).empty());

    // A default outcome finishes the first request as sent. The size check shows the second call
    // never reached the sender.
    held.finish({});
    EXPECT_EQ(outcome(first), true);
    EXPECT_EQ(held.requests.size(), 1U);
}

TEST(SystemRestartTest, TheAppsItWaitsForShowUntilItEndsAndCancelStopsIt) {
    HeldRestarts held;
    SystemRestart restart(held.send(), [] { return true; });
    Observed observed(restart);
    // With no request under way, cancel() never reaches the sender's cancel.
    restart.cancel(); // nothing under way: nothing to stop
    EXPECT_EQ(held.cancels, 0);

    const auto future = restart.restart(true);
    held.requests.back().waiting({QStringLiteral("Mail"), QStringLiteral("Terminal")});
    EXPECT_EQ(restart.waitingFor(), (QStringList{QStringLiteral("Mail"), QStringLiteral("Terminal")}));
    held.requests.back().waiting({QStringLiteral("Mail")});
    EXPECT_EQ(restart.waitingFor(), QStringList{QStringLiteral("Mail")});
    // One notification per reported list, so two reports give 2.
    EXPECT_EQ(observed.waitingFor, 2);

    // The cancel is forwarded to the held request, which still has to finish with its own outcome
    // before the future settles.
    restart.cancel();
    EXPECT_EQ(held.cancels, 1);
    held.finish({RestartStatus::cancelled, {}, false});
    EXPECT_EQ(outcome(future), false);
    EXPECT_EQ(restart.waitingFor(), std::nullopt);
    EXPECT_EQ(restart.problem(), std::nullopt);
    // The third notification is the list being cleared as the request ends.
    EXPECT_EQ(observed.waitingFor, 3);
    // A late report of an ended request changes nothing.
    held.requests.back().waiting({QStringLiteral("Mail")});
    // Still nullopt: reports from a request that has ended are ignored.
    EXPECT_EQ(restart.waitingFor(), std::nullopt);
}

// Out is out: a logind password prompt may hold the request for minutes, and nothing it waited for is left to
// show or to cancel.
TEST(SystemRestartTest, OnceTheRequestGoesOutItWaitsForNoAppAndCannotBeCancelled) {
    HeldRestarts held;
    SystemRestart restart(held.send(), [] { return true; });
    std::vector<std::optional<QStringList>> waitingWhenSent;
    // The hook records waitingFor at the moment the request goes out.
    restart.beforeSend = [&] { waitingWhenSent.push_back(restart.waitingFor()); };
    Observed observed(restart);
    LogCapture log;

    const auto future = restart.restart(true);
    held.requests.back().waiting({QStringLiteral("Mail")});
    held.requests.back().sending();
    // The single nullopt shows that sending clears the waiting list before beforeSend runs.
    EXPECT_THAT(waitingWhenSent, ElementsAre(std::nullopt));
    EXPECT_EQ(restart.waitingFor(), std::nullopt);
    // 2 notifications: Mail reported, then cleared by sending. The restart stays running until it
    // finishes.
    EXPECT_EQ(observed.waitingFor, 2);
    EXPECT_TRUE(restart.isRestarting());

    restart.cancel();
    // After sending, cancel forwards nothing and only logs the info line below.
    EXPECT_EQ(held.cancels, 0);
    EXPECT_THAT(log.texts(category, QtInfoMsg),
                ElementsAre(QStringLiteral("Too late to cancel: the restart request went out")));
    held.requests.back().waiting({QStringLiteral("Mail")}); // a stray list changes nothing
    EXPECT_EQ(restart.waitingFor(), std::nullopt);

    held.requests.back().finished({RestartStatus::notPermitted, {}, false});
    EXPECT_EQ(outcome(future), false);
    EXPECT_EQ(restart.problem(), Problem(SystemRestart::NotPermitted{}));
}

TEST(SystemRestartTest, TheChoiceIsNotedOnlyWhenTheRequestGoesOut) {
    HeldRestarts held;
    std::vector<std::string> events;
    SystemRestart restart(held.send(), [] { return true; });
    restart.beforeSend = [&] { events.push_back("before"); };
    // afterSend learns whether the request went out, and by the time it runs isRestarting is
    // already false.
    restart.afterSend = [&](bool sent) {
        events.push_back(sent ? "after: sent" : "after: not sent");
        EXPECT_FALSE(restart.isRestarting());
    };
    auto refused = restart.restart(true);
    held.requests.back().finished({RestartStatus::notPermitted, {}, false}); // refused before going out
    EXPECT_EQ(outcome(refused), false);
    auto sent = restart.restart(true);
    held.finish({});
    EXPECT_EQ(outcome(sent), true);
    // A refusal before sending calls afterSend(false) without beforeSend; only a request that goes
    // out gets both, in that order.
    EXPECT_THAT(events, ElementsAre("after: not sent", "before", "after: sent"));
}

TEST(SystemRestartTest, ARequestThatSettlesAtOnceStillAnswersLater) {
    // The sender settles with a status chosen by the given function, here noRebootService for
    // either reopen flag.
    SystemRestart restart(settledRestart([](bool) { return RestartStatus::noRebootService; }), [] { return true; });
    const auto future = restart.restart(true);
    EXPECT_TRUE(restart.isRestarting());
    // Even an outcome that is already settled is delivered on a later turn, so restart() still
    // returns an unfinished future.
    EXPECT_FALSE(future.isFinished());
    EXPECT_EQ(outcome(future), false);
    // The status itself is carried in Failed.
    EXPECT_EQ(restart.problem(), Problem(SystemRestart::Failed{RestartStatus::noRebootService}));
}

TEST(SystemRestartTest, OpeningTheSettingsOnlyClearsTheProblem) {
    SystemRestart restart(settledRestart({}), [] { return false; });
    Observed observed(restart);
    // With no problem to clear, nothing is emitted.
    restart.openAutomationSettings();
    EXPECT_EQ(observed.problem, 0);
    restart.setProblem(SystemRestart::Failed{-2});
    // Setting the same problem again emits nothing, so one set plus the clear below gives 2
    // notifications.
    restart.setProblem(SystemRestart::Failed{-2});
    restart.openAutomationSettings();
    EXPECT_EQ(restart.problem(), std::nullopt);
    EXPECT_EQ(observed.problem, 2);
    // With the constructor's second callable returning false, lastReopenChoice reads false here.
    EXPECT_FALSE(restart.lastReopenChoice());
}

} // namespace
} // namespace tolvenmark
