// The application's face on the session bus: the scriptable actions and the reopen, on a private bus.
#include "app/AppHarness.h"
#include "fakes/Gdbus.h"
#include "fakes/PrivateBus.h"
#include "platform/intents/IntentService.h"
#include "platform/intents/RunningCopy.h"
#include "settingswindow/SettingsNavigation.h"
#include "settingswindow/SettingsOpener.h"
#include "settingswindow/SettingsView.h"

#include <gmock/gmock.h>

namespace tolvenmark {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// Runs the whole application against a private session bus, which SetUp hands to the harness
// before any test builds the delegate, because platform() reads bus only when make() runs.
class AppOnBusTest : public testing::AppTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(privateBus.isRunning()) << qPrintable(privateBus.error());
        bus = privateBus.connection();
    }

    // Starts gdbus against the application's bus name and object path, with the method qualified
    // by its interface and any arguments added after it, then waits for the process to end so
    // callers can read its success and output.
    std::unique_ptr<testing::Gdbus> call(const QString& interface, const QString& method,
                                         const QStringList& arguments = {}) {
        auto gdbus = std::make_unique<testing::Gdbus>(
            privateBus.address(), QStringLiteral("call"),
            QStringList{QStringLiteral("--dest"), IntentService::busName(), QStringLiteral("--object-path"),
                        IntentService::objectPath(), QStringLiteral("--method"),
                        interface + QLatin1Char('.') + method} +
                arguments);
        EXPECT_TRUE(gdbus->wait());
        return gdbus;
    }

    testing::PrivateBus privateBus;
};

// Only make() has run here: the service is registered without a launch, and the first GetMacHealth
// call builds the status reporter on demand.
TEST_F(AppOnBusTest, AnActionBeforeTheLaunchBuildsTheStatusReporterAndAnswers) {
    AppDelegate& app = make();
    EXPECT_TRUE(app.intents().isRegistered());
    EXPECT_FALSE(app.hasStatus());

    const auto answer = call(IntentService::interfaceName(), QStringLiteral("GetMacHealth"));
    ASSERT_TRUE(answer->succeeded()) << answer->errorOutput().toStdString();
    // gdbus prints the reply as GVariant text, so a string value appears boxed in angle brackets.
    EXPECT_THAT(answer->output().toStdString(), HasSubstr("'verdict': <'allGood'>"));
    EXPECT_TRUE(app.hasStatus());
}

TEST_F(AppOnBusTest, OpeningTheRunningAppAgainOpensItsSettingsWindow) {
    AppDelegate& app = launch();
    app.settingsNavigation().setTab(SettingsTab::reminders);

    // Activate takes a platform-data dictionary, and "{}" passes an empty one.
    const auto answer =
        call(QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"), {QStringLiteral("{}")});
    ASSERT_TRUE(answer->succeeded()) << answer->errorOutput().toStdString();
    ASSERT_TRUE(testing::waitUntil(
        [&] { return app.settingsOpener().window() != nullptr && app.settingsOpener().window()->isVisible(); }));
    // Where the user left it.
    EXPECT_EQ(app.settingsOpener().window()->shownTab(), SettingsTab::reminders);
}

// Destroying the delegate takes its registration off the bus, so a later call finds no one to
// answer.
TEST_F(AppOnBusTest, TheActionsGoWithTheApplication) {
    make();
    delegate.reset();
    const auto answer = call(IntentService::interfaceName(), QStringLiteral("GetMacHealth"));
    EXPECT_FALSE(answer->succeeded());
}

TEST(RunningCopyTest, WithoutACopyOnTheBusOrWithoutABusNothingAnswers) {
    testing::PrivateBus empty;
    ASSERT_TRUE(empty.isRunning()) << qPrintable(empty.error());
    // With a zero wait, an empty bus gives notAnswering, while a named connection that was never
    // opened gives noBus.
    EXPECT_EQ(activateRunningCopy(empty.connection(), 0ms), std::unexpected(ActivationFailure::notAnswering));
    EXPECT_EQ(activateRunningCopy(QDBusConnection(QStringLiteral("tolvenmark-no-bus")), 0ms),
              std::unexpected(ActivationFailure::noBus));
}

} // namespace
} // namespace tolvenmark
