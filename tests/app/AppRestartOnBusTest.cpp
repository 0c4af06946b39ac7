// The application's own restart on a private bus that stands in for both buses: what the confirmation promises
// and where the request goes, on the desktop whose session manager is there.
#include "app/AppHarness.h"
#include "fakes/PrivateBus.h"
#include "panel/actions/ActionRowTexts.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace std::chrono_literals;
using testing::DBusMock;

class AppRestartOnBusTest : public testing::AppTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(privateBus.isRunning()) << qPrintable(privateBus.error());
        bus = privateBus.connection();
        logind = privateBus.startLogind(QStringLiteral("{\"CanReboot\": \"yes\"}"));
        ASSERT_NE(logind, nullptr) << qPrintable(privateBus.error());
    }

    // The app with the restart it ships with, in place of the harness's stand-in.
    AppDelegate& launchWithItsRestart() {
        AppPlatform p = platform();
        p.sendRestart = {};
        delegate = std::make_unique<AppDelegate>(std::move(p));
        delegate->applicationDidFinishLaunching();
        return *delegate;
    }

    testing::PrivateBus privateBus;
    DBusMock* logind = nullptr;
};

// MATE's manager takes GNOME's name but has no Reboot: the restart goes through its RequestReboot, which
// shows no dialog, so the button says so and the note leaves reopening to the desktop.
TEST_F(AppRestartOnBusTest, OnMateTheRestartGoesThroughItsManagerAsTheConfirmationSays) {
    const QString name = QStringLiteral("org.gnome.SessionManager");
    DBusMock* mate = privateBus.startMock(name, QStringLiteral("/org/gnome/SessionManager"), name);
    ASSERT_NE(mate, nullptr) << qPrintable(privateBus.error());
    for (const char* method : {"Shutdown", "RequestReboot", "RequestShutdown"}) {
        ASSERT_TRUE(mate->addMethod({}, QString::fromLatin1(method), {}, {}, {}));
    }
    AppDelegate& app = launchWithItsRestart();

    const RestartRoute mates{RestartRoute::Reopening::desktopDecides, false};
    ASSERT_TRUE(testing::waitUntil([&] { return app.restarter().route() == mates; }));
    EXPECT_EQ(confirmRestartLabel(app.restarter().route()), QStringLiteral("Restart now"));
    EXPECT_EQ(reopenNote(true, false, app.restarter().route().reopening),
              QStringLiteral("Your desktop decides what reopens."));

    QFuture<bool> sent = app.restarter().restart(true);
    ASSERT_TRUE(testing::waitUntil([&] { return sent.isFinished(); }, 30000ms));
    EXPECT_TRUE(sent.result());
    EXPECT_EQ(app.restarter().problem(), std::nullopt);
    EXPECT_EQ(mate->callCount(QStringLiteral("RequestReboot")), 1);
    EXPECT_EQ(mate->callCount(QStringLiteral("Shutdown")), 0);
    EXPECT_EQ(logind->callCount(QStringLiteral("CanReboot")), 0);
}

} // namespace
} // namespace tolvenmark
