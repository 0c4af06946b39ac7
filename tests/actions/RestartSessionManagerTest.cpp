// Which way a restart goes where a desktop's session manager holds the session bus: the manager's own call
// when it offers one, and never logind's on a guess.
#include "actions/RestartEvent.h"
#include "fakes/LiveApps.h"
#include "fakes/PrivateBus.h"
#include "fakes/TempDir.h"
#include "fakes/WaitUntil.h"
#include "platform/x11/X11Session.h"

#include <QObject>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace std::chrono_literals;
using testing::DBusMock;
using testing::waitUntil;

const QString gnomeName = QStringLiteral("org.gnome.SessionManager");
const QString gnomePath = QStringLiteral("/org/gnome/SessionManager");
const QString listNames = QStringLiteral("ListNames");

class RestartSessionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
        logind = bus.startLogind(QStringLiteral("{\"CanReboot\": \"yes\"}"));
        ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
    }

    // A manager under GNOME's name that offers only `methods`, none of which takes an argument.
    DBusMock* startGnomeNamedManager(const QStringList& methods) {
        DBusMock* manager = bus.startMock(gnomeName, gnomePath, gnomeName);
        EXPECT_NE(manager, nullptr) << qPrintable(bus.error());
        for (const QString& method : methods) {
            if (manager != nullptr) {
                EXPECT_TRUE(manager->addMethod({}, method, {}, {}, {}));
            }
        }
        return manager;
    }

    // With no display: the logind path, were it taken, would end at the windows it cannot read.
    RestartEvent event() {
        const auto noDisplay = std::make_shared<X11Session>(std::nullopt);
        RestartEvent made{bus.connection(), bus.connection(),
                          AppControl({apps, X11Windows({noDisplay, apps, 5000ms}), X11WindowRequests(noDisplay)}),
                          [this](bool reopen) { recorded.push_back(reopen); }};
        made.owner = &owner;
        made.lookupTimeoutMs = 5000;
        made.requestTimeoutMs = 5000;
        made.lookupAttempts = 3;
        made.lookupRetryMs = 200;
        return made;
    }

    // Starts a request and returns where its outcome lands.
    std::shared_ptr<std::optional<RestartOutcome>> start(const RestartEvent& restart, bool reopen) {
        auto outcome = std::make_shared<std::optional<RestartOutcome>>();
        RestartReports reports;
        reports.finished = [outcome](const RestartOutcome& told) { *outcome = told; };
        restart.start(reopen, std::move(reports));
        return outcome;
    }

    RestartOutcome send(const RestartEvent& restart, bool reopen) {
        const auto outcome = start(restart, reopen);
        EXPECT_TRUE(waitUntil([&] { return outcome->has_value(); }, 30000ms));
        return outcome->value_or(RestartOutcome{RestartStatus::cancelled, {}, false});
    }

    testing::PrivateBus bus;
    DBusMock* logind = nullptr;
    testing::TempDir folder;
    RunningApps apps = testing::liveApps(folder, {});
    std::vector<bool> recorded;
    QObject owner;
};

// MATE's manager holds GNOME's name without its Reboot: its own RequestReboot restarts, with no dialog.
TEST_F(RestartSessionManagerTest, MatesManagerRestartsThroughItsRequestReboot) {
    DBusMock* mate = startGnomeNamedManager(
        {QStringLiteral("Shutdown"), QStringLiteral("RequestReboot"), QStringLiteral("RequestShutdown")});
    ASSERT_NE(mate, nullptr);

    EXPECT_EQ(send(event(), true), (RestartOutcome{RestartStatus::sent, {}, false}));
    EXPECT_EQ(mate->callCount(QStringLiteral("RequestReboot")), 1);
    EXPECT_EQ(mate->callCount(QStringLiteral("Shutdown")), 0);
    EXPECT_EQ(logind->callCount(QStringLiteral("CanReboot")), 0);
    EXPECT_EQ(recorded, std::vector<bool>{true});
}

// A name held by a manager that offers no restart is no manager: logind's path, not a failed call.
TEST_F(RestartSessionManagerTest, AManagerWithoutARestartLeavesItToLogind) {
    DBusMock* manager = startGnomeNamedManager({QStringLiteral("Shutdown"), QStringLiteral("Logout")});
    ASSERT_NE(manager, nullptr);

    // No display, so logind's path stops at the windows.
    EXPECT_EQ(send(event(), true).status, RestartStatus::windowsUnknown);
    EXPECT_EQ(logind->callCount(QStringLiteral("CanReboot")), 1);
    EXPECT_EQ(manager->callCount(QStringLiteral("Shutdown")), 0);
}

// The bus refuses the first list of names: the request looks again and goes to GNOME's dialog as promised.
TEST_F(RestartSessionManagerTest, ALookupWithoutAnAnswerIsTriedAgainBeforeAPathIsChosen) {
    DBusMock* gnome = startGnomeNamedManager({QStringLiteral("Reboot"), QStringLiteral("Shutdown")});
    ASSERT_NE(gnome, nullptr);
    ASSERT_TRUE(bus.denyBusMethods({listNames})) << qPrintable(bus.error());

    const auto outcome = start(event(), true);
    // The request's list of names went out first on the same connection, so it is refused.
    ASSERT_TRUE(bus.denyBusMethods({})) << qPrintable(bus.error());
    ASSERT_TRUE(waitUntil([&] { return outcome->has_value(); }, 30000ms));

    EXPECT_EQ(**outcome, (RestartOutcome{RestartStatus::sent, {}, true}));
    EXPECT_EQ(gnome->callCount(QStringLiteral("Reboot")), 1);
    EXPECT_EQ(logind->callCount(QStringLiteral("CanReboot")), 0);
}

// A bus that never lists its names: the request fails with nothing asked of logind or of any app.
TEST_F(RestartSessionManagerTest, ALookupThatNeverAnswersRestartsNothing) {
    DBusMock* gnome = startGnomeNamedManager({QStringLiteral("Reboot")});
    ASSERT_NE(gnome, nullptr);
    ASSERT_TRUE(bus.denyBusMethods({listNames})) << qPrintable(bus.error());

    EXPECT_EQ(send(event(), true), (RestartOutcome{RestartStatus::busError, {}, false}));
    EXPECT_EQ(logind->callCount(QStringLiteral("CanReboot")), 0);
    EXPECT_EQ(gnome->callCount(QStringLiteral("Reboot")), 0);
    EXPECT_TRUE(recorded.empty());
}

} // namespace
} // namespace tolvenmark
