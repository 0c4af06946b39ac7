/*
 * Runs IntentService on a private D-Bus bus and calls it through gdbus processes, the way an
 * outside caller would. Each test first fills in the IntentHandlers callbacks, then startService
 * builds the service from the bus connection and those handlers and registers it. The health
 * methods hand their handler a HealthReply, which can be answered at once, later or never. Tests
 * cover the bus names and introspection, the startup id passed by Activate, deferred and failed
 * replies, mapped errors, and a bus name that is already owned.
 */
#include "platform/intents/IntentService.h"

#include "fakes/Gdbus.h"
#include "fakes/LogCapture.h"
#include "fakes/PrivateBus.h"
#include "fakes/WaitUntil.h"

#include <QDBusConnection>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace tolvenmark {
namespace {

using namespace testing;
using ::testing::HasSubstr;

class IntentServiceTest : public ::testing::Test {
protected:
    // Every test needs the private bus, so stop at once and show its error text if it did not
    // start.
    void SetUp() override { ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error()); }

    // Handlers must be assigned before this call, because the service is built from them here. The
    // service stays in the fixture until a test resets it or the fixture is torn down.
    IntentService& startService() {
        service = std::make_unique<IntentService>(bus.connection(), handlers);
        EXPECT_TRUE(service->registerOnBus());
        return *service;
    }

    // Makes the full method name by joining the interface name, a dot and the method, e.g.
    // "org.tolvenmark.Tolvenmark.Actions.CheckNow". Extra arguments go after the fixed options.
    // The result is a pointer so a test can check the call is still running before it waits.
    std::unique_ptr<Gdbus> call(const QString& method, const QStringList& arguments = {}) {
        return std::make_unique<Gdbus>(bus.address(), QStringLiteral("call"),
                                       QStringList{QStringLiteral("--dest"), IntentService::busName(),
                                                   QStringLiteral("--object-path"), IntentService::objectPath(),
                                                   QStringLiteral("--method"),
                                                   IntentService::interfaceName() + QLatin1Char('.') + method} +
                                           arguments);
    }

    // Health handlers that keep the reply for the test to answer.
    void holdHealthReplies() {
        // Keeps the reply unanswered and records which method asked, so the test can check that
        // the call is pending and answer it later.
        handlers.getMacHealth = [this](HealthReply reply) {
            held = std::move(reply);
            asked = QStringLiteral("GetMacHealth");
        };
        handlers.checkNow = [this](HealthReply reply) {
            held = std::move(reply);
            asked = QStringLiteral("CheckNow");
        };
    }

    // Converts text to std::string for gmock matchers and for readable failure output.
    static std::string text(const QString& s) { return s.toStdString(); }

    // Captures logging, so a test can count messages by category and text.
    LogCapture log;
    PrivateBus bus;
    IntentHandlers handlers;
    std::unique_ptr<IntentService> service;
    // Empty until a health handler stores a reply; bool(held) tells whether one has arrived.
    HealthReply held;
    QString asked;
};

TEST_F(IntentServiceTest, TheNamesComeFromTheApplicationIdAndTheObjectIsIntrospectable) {
    EXPECT_EQ(IntentService::busName(), QStringLiteral("org.tolvenmark.Tolvenmark"));
    EXPECT_EQ(IntentService::objectPath(), QStringLiteral("/org/tolvenmark/Tolvenmark"));
    EXPECT_EQ(IntentService::interfaceName(), QStringLiteral("org.tolvenmark.Tolvenmark.Actions"));
    EXPECT_EQ(IntentService::noReadingError(), QStringLiteral("org.tolvenmark.Tolvenmark.Error.NoReading"));

    startService();
    Gdbus introspect(bus.address(), QStringLiteral("introspect"),
                     {QStringLiteral("--dest"), IntentService::busName(), QStringLiteral("--object-path"),
                      IntentService::objectPath()});
    ASSERT_TRUE(introspect.wait());
    ASSERT_TRUE(introspect.succeeded()) << text(introspect.errorOutput());
    const std::string out = text(introspect.output());
    // The substrings follow the layout that gdbus introspect prints, including how it aligns a
    // second argument on a new line.
    EXPECT_THAT(out, HasSubstr("interface org.tolvenmark.Tolvenmark.Actions {"));
    EXPECT_THAT(out, HasSubstr("GetMacHealth(out a{sv} "));
    EXPECT_THAT(out, HasSubstr("CheckNow(out a{sv} "));
    EXPECT_THAT(out, HasSubstr("SnoozeReminders(in  s duration,\n                      out s "));
}

TEST_F(IntentServiceTest, OpeningTheAppAgainHandsOnTheLaunchersStartupId) {
    std::vector<LaunchActivation> activations;
    handlers.activate = [&activations](const LaunchActivation& activation) { activations.push_back(activation); };
    startService();
    struct Row {
        const char* platformData;
        std::optional<QString> startupId;
    };
    // Only a non-empty string under desktop-startup-id gives a startup id. An empty string, a
    // number, a missing key or only an activation-token all give none.
    const Row rows[] = {
        {"{'desktop-startup-id': <'launcher-7-1_TIME4242'>}", QStringLiteral("launcher-7-1_TIME4242")},
        {"{}", std::nullopt},
        {"{'desktop-startup-id': <''>}", std::nullopt},
        {"{'desktop-startup-id': <42>}", std::nullopt},
        {"{'activation-token': <'token'>}", std::nullopt},
    };
    for (const Row& row : rows) {
        // Cleared so that the wait below sees the activation from this row only.
        activations.clear();
        // Activate belongs to the standard org.freedesktop.Application interface, not to Actions,
        // so call() does not fit here. The platform data is given as GVariant text.
        Gdbus caller(bus.address(), QStringLiteral("call"),
                     {QStringLiteral("--dest"), IntentService::busName(), QStringLiteral("--object-path"),
                      IntentService::objectPath(), QStringLiteral("--method"),
                      QStringLiteral("org.freedesktop.Application.Activate"), QString::fromLatin1(row.platformData)});
        ASSERT_TRUE(caller.wait());
        ASSERT_TRUE(caller.succeeded()) << text(caller.errorOutput());
        // Polls for the handler instead of assuming it ran before gdbus exited.
        ASSERT_TRUE(waitUntil([&] { return !activations.empty(); })) << row.platformData;
        EXPECT_EQ(activations.front().startupId, row.startupId) << row.platformData;
        // What a second start sends reads back as it was.
        EXPECT_EQ(launchActivation(platformData(activations.front())), activations.front()) << row.platformData;
    }
}

TEST_F(IntentServiceTest, AHealthAnswerMayComeAfterTheCall) {
    holdHealthReplies();
    startService();
    for (const QString& method : {QStringLiteral("GetMacHealth"), QStringLiteral("CheckNow")}) {
        // Reset so the wait below needs a reply from this method, not the one kept by the previous
        // loop.
        held = {};
        const auto caller = call(method);
        ASSERT_TRUE(waitUntil([this] { return bool(held); }));
        EXPECT_EQ(asked, method);
        // gdbus is still running, so the service did not answer when the handler returned.
        EXPECT_FALSE(caller->isFinished());

        // Answering the kept reply sends the map and the sentence. gdbus prints the map keys in
        // sorted order, the double 1.5e9 as 1500000000.0 and the qlonglong as int64 3.
        held(HealthAnswer{QVariantMap{{QStringLiteral("verdict"), QStringLiteral("allGood")},
                                      {QStringLiteral("uptimeDays"), QVariant::fromValue(qlonglong{3})},
                                      {QStringLiteral("swapUsed"), 1.5e9}},
                          QStringLiteral("Up 3 days.")});
        ASSERT_TRUE(caller->wait());
        ASSERT_TRUE(caller->succeeded()) << text(caller->errorOutput());
        EXPECT_EQ(text(caller->output()),
                  "({'swapUsed': <1500000000.0>, 'uptimeDays': <int64 3>, 'verdict': <'allGood'>}, 'Up 3 days.')\n");
    }
}

TEST_F(IntentServiceTest, NoReadingIsANamedErrorWithItsMessage) {
    // Answers at once with a noReading error. The caller sees the service's NoReading error name
    // followed by the message.
    handlers.getMacHealth = [](HealthReply reply) {
        reply(std::unexpected(IntentError{IntentError::Kind::noReading, QStringLiteral("No reading yet.")}));
    };
    startService();
    const auto caller = call(QStringLiteral("GetMacHealth"));
    ASSERT_TRUE(caller->wait());
    EXPECT_FALSE(caller->succeeded());
    EXPECT_THAT(text(caller->errorOutput()), HasSubstr("org.tolvenmark.Tolvenmark.Error.NoReading: No reading yet."));
}

TEST_F(IntentServiceTest, AReplyDroppedUnansweredAnswersWithAFailure) {
    // The handler drops the reply without calling it. The caller still gets an answer: a generic
    // Failed error with a fixed sentence.
    handlers.checkNow = [](const HealthReply&) {};
    startService();
    const auto caller = call(QStringLiteral("CheckNow"));
    ASSERT_TRUE(caller->wait());
    EXPECT_FALSE(caller->succeeded());
    EXPECT_THAT(text(caller->errorOutput()),
                HasSubstr("org.freedesktop.DBus.Error.Failed: Tolvenmark couldn’t answer."));
}

TEST_F(IntentServiceTest, SnoozeAnswersItsSentenceOrRejectsTheDuration) {
    std::optional<QString> received;
    // A synchronous handler: it returns either the sentence or an error. invalidArgs becomes the
    // standard D-Bus InvalidArgs error.
    handlers.snoozeReminders = [&](const QString& duration) -> std::expected<QString, IntentError> {
        received = duration;
        if (duration != QStringLiteral("oneHour")) {
            return std::unexpected(IntentError{IntentError::Kind::invalidArgs, QStringLiteral("Unknown duration.")});
        }
        return QStringLiteral("Snoozed until 8:10\u202FPM");
    };
    startService();

    const auto accepted = call(QStringLiteral("SnoozeReminders"), {QStringLiteral("oneHour")});
    ASSERT_TRUE(accepted->wait());
    ASSERT_TRUE(accepted->succeeded()) << text(accepted->errorOutput());
    // gdbus prints a one-element tuple with a trailing comma. The narrow no-break space comes
    // through unchanged.
    EXPECT_EQ(text(accepted->output()), "('Snoozed until 8:10\u202FPM',)\n");
    EXPECT_EQ(received, QStringLiteral("oneHour"));

    const auto rejected = call(QStringLiteral("SnoozeReminders"), {QStringLiteral("forever")});
    ASSERT_TRUE(rejected->wait());
    EXPECT_FALSE(rejected->succeeded());
    EXPECT_THAT(text(rejected->errorOutput()), HasSubstr("org.freedesktop.DBus.Error.InvalidArgs: Unknown duration."));
}

TEST_F(IntentServiceTest, ATakenNameIsReportedAndTheServiceGoesWithItsObject) {
    startService();
    // A second connection to the same bus, under its own connection name, so a second service can
    // try to claim the name the first one already owns.
    QDBusConnection second = QDBusConnection::connectToBus(bus.address(), QStringLiteral("intents-second"));
    {
        // Scoped so this service is destroyed before the connection it uses is closed.
        IntentService other(second, IntentHandlers{});
        EXPECT_FALSE(other.registerOnBus());
        EXPECT_FALSE(other.isRegistered());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("intents-second"));
    // The refused claim is logged exactly once under the tolvenmark.app category.
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.app"), QStringLiteral("Couldn't take the bus name")), 1);

    // Destroying the registered service gives up the name along with its object, so a later call
    // finds no owner.
    service.reset();
    const auto caller = call(QStringLiteral("GetMacHealth"));
    ASSERT_TRUE(caller->wait());
    EXPECT_FALSE(caller->succeeded());
    EXPECT_THAT(text(caller->errorOutput()), HasSubstr("org.freedesktop.DBus.Error.ServiceUnknown"));
}

} // namespace
} // namespace tolvenmark
