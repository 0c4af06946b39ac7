/*
 * Drives the Actions interface end to end. Each test builds the fake machine, monitor and reporter
 * from StatusTest, registers an IntentService on a private bus, and then invokes a method through
 * a gdbus child process. It checks the printed reply or the error text. The service reaches the
 * reporter only through a QPointer captured when offerActions runs, so offerActions must follow
 * makeReporter, and resetting the reporter afterwards leaves the handler holding a null pointer.
 * The exact text gdbus prints is what gets compared, so key order and number formatting are part
 * of each check.
 */
#include "StatusHarness.h"
#include "fakes/Gdbus.h"
#include "fakes/PrivateBus.h"
#include "platform/intents/IntentService.h"
#include "records/MacHealthActions.h"
#include "records/MacStatusFile.h"

#include <QPointer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

namespace tolvenmark {
namespace {

using namespace testing;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The actions on a private bus, answered by a reporter over a monitor of the fake machine, as a script calls them.
class MacHealthBusTest : public StatusTest {
protected:
    // Every test needs the private bus daemon. If it failed to start, the test stops here with the
    // bus's own error text instead of failing later on a call.
    void SetUp() override { ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error()); }

    // Must run after makeReporter. The handler lambda captures a QPointer to whatever reporter
    // exists at this moment, so a reporter made later is never seen, and one destroyed later reads
    // as null.
    void offerActions() {
        QPointer<MacStatusReporter> current = reporter.get();
        service =
            std::make_unique<IntentService>(bus.connection(), intentHandlers([current] { return current.data(); }));
        // If registration fails, the name is never on the bus, and every later call would fail for
        // the wrong reason.
        ASSERT_TRUE(service->registerOnBus());
    }

    // Runs gdbus call against the fixed destination and object path, with the method name appended
    // to the Actions interface and any extra arguments after it. It waits for the process to end
    // and hands it back so the test can read success, standard output and standard error.
    std::unique_ptr<Gdbus> call(const QString& method, const QStringList& arguments = {}) {
        auto gdbus = std::make_unique<Gdbus>(
            bus.address(), QStringLiteral("call"),
            QStringList{QStringLiteral("--dest"), QStringLiteral("org.tolvenmark.Tolvenmark"),
                        QStringLiteral("--object-path"), QStringLiteral("/org/tolvenmark/Tolvenmark"),
                        QStringLiteral("--method"), QStringLiteral("org.tolvenmark.Tolvenmark.Actions.") + method} +
                arguments);
        // A failed wait is recorded but does not stop the test, so the caller still gets the
        // process to inspect.
        EXPECT_TRUE(gdbus->wait());
        return gdbus;
    }

    // Declared before service, so it is destroyed after the service that holds a connection from
    // it.
    PrivateBus bus;
    std::unique_ptr<IntentService> service;
};

// The reply is a tuple of the record dictionary and a spoken sentence. The summary's swap 5.3 GB
// is the same byte count as 5690831667.0, since 5690831667 / 1073741824 is about 5.3.
TEST_F(MacHealthBusTest, GetMacHealthAnswersWithTheMonitorsReading) {
    yellowMachine();
    reminders.setDecision(ReminderDecision::show(heavySwap()));
    makeReporter();
    offerActions();

    const auto answer = call(QStringLiteral("GetMacHealth"));
    ASSERT_TRUE(answer->succeeded()) << answer->errorOutput().toStdString();
    EXPECT_EQ(answer->output().toStdString(),
              "({'checkedAt': <'2026-05-10T12:00:00Z'>, 'headline': <'All good'>, 'pressure': <'yellow'>, "
              "'summary': <'Restart suggested: memory pressure yellow · up 12 days · swap 5.3 GB'>, "
              "'swapUsed': <5690831667.0>, 'uptimeDays': <int64 12>, 'verdict': <'restart'>}, "
              "'Up 12 days. Memory pressure yellow, swap 5.3 GB. Restart suggested.')\n");
    // No line starting with Snapshot (shortcut) is logged, because GetMacHealth answers from the
    // monitor's existing reading rather than polling.
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (shortcut)")), 0);
}

TEST_F(MacHealthBusTest, CheckNowAnswersWithANewReadingThatTheStatusFileAlreadyHolds) {
    makeReporter();
    offerActions();
    // Moving the clock 75 seconds makes a fresh reading's time differ from the starting time, so a
    // matching checkedAt proves a new reading was taken.
    clock.advance(75);

    const auto answer = call(QStringLiteral("CheckNow"));
    ASSERT_TRUE(answer->succeeded()) << answer->errorOutput().toStdString();
    const std::string readAt = statusTimeText(clock.now()).toStdString();
    EXPECT_THAT(answer->output().toStdString(), HasSubstr("'checkedAt': <'" + readAt + "'>"));
    // The status file already carries the new time when the reply arrives, so the write completes
    // before CheckNow answers.
    EXPECT_EQ(statusFile().at("updatedAt"), readAt);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (shortcut)")), 1);
}

TEST_F(MacHealthBusTest, WithoutAReadingTheCallerGetsTheNamedError) {
    // A failing boot-time read leaves the monitor with no reading at all.
    machine.bootError = UptimeReader::ReadError{};
    makeReporter(true, false);
    offerActions();

    const auto answer = call(QStringLiteral("GetMacHealth"));
    EXPECT_FALSE(answer->succeeded());
    EXPECT_THAT(answer->errorOutput().toStdString(),
                HasSubstr("org.tolvenmark.Tolvenmark.Error.NoReading: Tolvenmark hasn’t taken a reading yet. Try "
                          "again in a moment."));
}

TEST_F(MacHealthBusTest, SnoozeAcceptsTheCaseNamesAndRejectsAnythingElseWithoutChangingState) {
    makeReporter();
    offerActions();
    const ReminderState before = reminders.engine().state;

    // 1 hour is not one of the accepted names. The call is rejected as invalid arguments, and
    // neither the snooze list nor the engine state changes.
    const auto rejected = call(QStringLiteral("SnoozeReminders"), {QStringLiteral("1 hour")});
    EXPECT_FALSE(rejected->succeeded());
    EXPECT_THAT(rejected->errorOutput().toStdString(), HasSubstr("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_THAT(reminders.snoozed, IsEmpty());
    EXPECT_EQ(reminders.engine().state, before);

    const auto accepted = call(QStringLiteral("SnoozeReminders"), {QStringLiteral("tomorrow")});
    ASSERT_TRUE(accepted->succeeded()) << accepted->errorOutput().toStdString();
    // The reply uses a narrow no-break space before AM, as the American English time format gives.
    EXPECT_EQ(accepted->output().toStdString(), "('Snoozed until 9\u202FAM tomorrow',)\n");
    EXPECT_EQ(reminders.snoozed, std::vector<SnoozeOption>{SnoozeOption::tomorrow});
}

TEST_F(MacHealthBusTest, AnActionAfterTheReporterWentIsAnsweredWithAFailure) {
    makeReporter();
    offerActions();
    // Destroying the reporter nulls the QPointer captured in offerActions. The handler then finds
    // no reporter, and the call ends in a generic failure.
    reporter.reset();
    const auto answer = call(QStringLiteral("GetMacHealth"));
    EXPECT_FALSE(answer->succeeded());
    EXPECT_THAT(answer->errorOutput().toStdString(), HasSubstr("org.freedesktop.DBus.Error.Failed"));
}

} // namespace
} // namespace tolvenmark
