#include "actions/RestartEvent.h"

#include "fakes/ChildProcess.h"
#include "fakes/FakeX11Client.h"
#include "fakes/LiveApps.h"
#include "fakes/PrivateBus.h"
#include "fakes/TempDir.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/x11/X11Session.h"

#include <QObject>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tolvenmark {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::DBusMock;
using ::testing::ElementsAre;
using testing::FakeWindowManager;
using ::testing::IsEmpty;
using testing::PrivateBus;
using testing::waitUntil;

const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");

class RestartEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
        ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
        wm = std::make_unique<FakeWindowManager>(xvfb.name());
        wm->listen();
        wm->setClients({}, {});
    }

    DBusMock* startLogind(const char* canReboot) {
        DBusMock* logind = bus.startLogind(QStringLiteral("{\"CanReboot\": \"%1\"}").arg(QLatin1String(canReboot)));
        EXPECT_NE(logind, nullptr) << qPrintable(bus.error());
        return logind;
    }

    RestartEvent event() {
        const auto session = std::make_shared<X11Session>(xvfb.name());
        RestartEvent made{bus.connection(),
                          bus.connection(),
                          AppControl({apps, X11Windows({session, apps, 5000ms}), X11WindowRequests(session, 5000ms)}),
                          [this](bool reopen) { recorded.push_back(reopen); },
                          60,
                          20ms,
                          5000,
                          5000};
        return made;
    }

    // Sends on a worker thread while the test's event loop runs, as the app does.
    std::int32_t send(const RestartEvent& restart, bool reopen, const std::function<void()>& meanwhile = {}) {
        auto sent = std::async(std::launch::async, [&] { return restart.send(reopen); });
        EXPECT_TRUE(waitUntil(
            [&] {
                if (meanwhile) {
                    meanwhile();
                }
                return sent.wait_for(0s) == std::future_status::ready;
            },
            60000ms));
        return sent.get();
    }

    PrivateBus bus;
    testing::XvfbDisplay xvfb;
    std::unique_ptr<FakeWindowManager> wm;
    testing::TempDir folder;
    const std::string sleep = ChildProcess::programPath("sleep");
    RunningApps apps = testing::liveApps(folder, {{"org.example.Sleeper", "Sleeper", sleep}});
    std::vector<bool> recorded;
};

TEST_F(RestartEventTest, LogindThatSaysNoIsNotAskedToReboot) {
    DBusMock* logind = startLogind("no");
    EXPECT_EQ(send(event(), true), RestartStatus::notPermitted);
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    EXPECT_THAT(recorded, IsEmpty());
}

TEST_F(RestartEventTest, LogindWithoutRebootIsNoRebootService) {
    DBusMock* logind = startLogind("na");
    EXPECT_EQ(send(event(), true), RestartStatus::noRebootService);
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
}

TEST_F(RestartEventTest, WithoutLogindNothingCanRestart) {
    EXPECT_EQ(send(event(), true), RestartStatus::noRebootService);
    EXPECT_THAT(recorded, IsEmpty());
}

TEST_F(RestartEventTest, LogindRebootsInteractivelyOnceTheChoiceIsRecorded) {
    DBusMock* logind = startLogind("challenge");
    std::vector<int> rebootsWhenRecorded;
    RestartEvent restart = event();
    restart.recordChoice = [&](bool reopen) {
        recorded.push_back(reopen);
        rebootsWhenRecorded.push_back(logind->callCount(QStringLiteral("Reboot")));
    };
    EXPECT_EQ(send(restart, false), RestartStatus::sent);
    EXPECT_THAT(logind->calls(QStringLiteral("Reboot")), ElementsAre(QVariantList{true}));
    EXPECT_THAT(recorded, ElementsAre(false));
    EXPECT_THAT(rebootsWhenRecorded, ElementsAre(0));
}

struct RefusalCase {
    const char* name;
    const char* errorName;
    std::int32_t expected;
};

void PrintTo(const RefusalCase& row, std::ostream* out) {
    *out << row.name;
}

class RestartRefusalTest : public RestartEventTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RestartRefusalTest, MapsLogindsRefusal) {
    DBusMock* logind = startLogind("yes");
    ASSERT_TRUE(logind->addMethod(logindManager, QStringLiteral("Reboot"), QStringLiteral("b"), {},
                                  QStringLiteral("raise dbus.exceptions.DBusException('refused', name='%1')")
                                      .arg(QLatin1String(GetParam().errorName))));
    EXPECT_EQ(send(event(), true), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartRefusalTest,
    ::testing::Values(RefusalCase{"accessDenied", "org.freedesktop.DBus.Error.AccessDenied",
                                  RestartStatus::notPermitted},
                      RefusalCase{"noPasswordPrompt", "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
                                  RestartStatus::notPermitted},
                      RefusalCase{"otherError", "org.freedesktop.login1.OperationInProgress", RestartStatus::busError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestartEventTest, ASessionManagerTakesTheCallInsteadOfLogind) {
    DBusMock* logind = startLogind("yes");
    const QString xfce = QStringLiteral("org.xfce.SessionManager");
    DBusMock* manager =
        bus.startMock(xfce, QStringLiteral("/org/xfce/SessionManager"), QStringLiteral("org.xfce.Session.Manager"));
    ASSERT_NE(manager, nullptr) << qPrintable(bus.error());
    ASSERT_TRUE(manager->addMethod({}, QStringLiteral("Restart"), QStringLiteral("b"), {}, {}));
    // An app window stays open: the session manager asks the apps itself.
    wm->setClients({wm->create({})}, {});

    EXPECT_EQ(send(event(), false), RestartStatus::sent);
    EXPECT_THAT(manager->calls(QStringLiteral("Restart")), ElementsAre(QVariantList{false}));
    EXPECT_EQ(logind->callCount(QStringLiteral("CanReboot")), 0);
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    EXPECT_THAT(wm->clientMessages(), IsEmpty());
    EXPECT_THAT(recorded, ElementsAre(false));
}

// The windows of a desktop: one app's two, a window naming no process (of a client of its own), and what a
// restart leaves alone.
struct Desktop {
    std::uint32_t editor, editorDialog, anonymous, panel, ours, session;
};

class RestartWithWindowsTest : public RestartEventTest {
protected:
    Desktop lay() {
        EXPECT_TRUE(child.waitForExec());
        Desktop d{};
        d.editor = wm->create({.pid = child.pid()});
        d.editorDialog = wm->create({.pid = child.pid(), .types = {"_NET_WM_WINDOW_TYPE_DIALOG"}});
        anonymousApp = std::make_unique<testing::FakeX11Client>(xvfb.name());
        EXPECT_TRUE(anonymousApp->isRunning());
        d.anonymous = anonymousApp->window();
        d.panel = wm->create({.pid = child.pid(), .types = {"_NET_WM_WINDOW_TYPE_DOCK"}});
        d.ours = wm->create({.pid = ::getpid()});
        d.session = wm->create({.pid = 1});
        open = {d.editor, d.editorDialog, d.anonymous, d.panel, d.ours, d.session};
        wm->setClients(open, open);
        return d;
    }

    // Plays a window manager whose apps close every window asked to close, unless told to keep it.
    void closeAsAsked(const std::vector<std::uint32_t>& kept = {}) {
        const auto& messages = wm->clientMessages();
        for (; handled < messages.size(); ++handled) {
            const auto window = messages[handled].window;
            if (messages[handled].type == "_NET_CLOSE_WINDOW" && std::ranges::find(kept, window) == kept.end()) {
                std::erase(open, window);
                wm->setClients(open, open);
            }
        }
    }

    std::vector<std::uint32_t> closeRequests() {
        std::vector<std::uint32_t> windows;
        for (const auto& message : wm->clientMessages()) {
            if (message.type == "_NET_CLOSE_WINDOW") {
                windows.push_back(message.window);
            }
        }
        return windows;
    }

    ChildProcess child{sleep, {"1000"}};
    std::unique_ptr<testing::FakeX11Client> anonymousApp;
    std::vector<std::uint32_t> open;
    std::size_t handled = 0;
};

TEST_F(RestartWithWindowsTest, LogindRebootsOnceEveryAppClosedItsWindows) {
    DBusMock* logind = startLogind("yes");
    const Desktop d = lay();
    EXPECT_EQ(send(event(), true, [&] { closeAsAsked(); }), RestartStatus::sent);
    EXPECT_THAT(closeRequests(), ElementsAre(d.editor, d.editorDialog, d.anonymous));
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 1);
    EXPECT_TRUE(child.isAlive()); // asked through its windows, never signalled
}

TEST_F(RestartWithWindowsTest, AnAppThatKeepsAWindowOpenStopsTheRestart) {
    DBusMock* logind = startLogind("yes");
    const Desktop d = lay();
    RestartEvent restart = event();
    restart.closeGraceSeconds = 0.5;
    EXPECT_EQ(send(restart, true, [&] { closeAsAsked({d.editorDialog}); }), RestartStatus::appsStillOpen);
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    EXPECT_THAT(recorded, ElementsAre(true));
}

TEST_F(RestartEventTest, WhereWindowsCannotBeKnownLogindIsNotAsked) {
    DBusMock* logind = startLogind("yes");
    RestartEvent restart = event();
    restart.apps = AppControl({apps, X11Windows({std::make_shared<X11Session>(std::nullopt), apps, 5000ms}),
                               X11WindowRequests(std::make_shared<X11Session>(std::nullopt))});
    EXPECT_EQ(send(restart, true), RestartStatus::appsStillOpen);
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
}

TEST(RestartChoiceTest, TheStoredChoiceIsTrueUnlessABooleanSaysOtherwise) {
    testing::TempDir folder;
    UserDefaults defaults(folder.file(QStringLiteral("Defaults.json")));
    EXPECT_TRUE(storedReopenChoice(defaults));
    defaults.setString(logoutSavesStateKey, "no");
    EXPECT_TRUE(storedReopenChoice(defaults));
    defaults.setBool(logoutSavesStateKey, false);
    EXPECT_FALSE(storedReopenChoice(defaults));
}

TEST(RestartChoiceTest, TheChoiceIsStoredOnTheMainThreadBeforeTheSenderGoesOn) {
    testing::TempDir folder;
    UserDefaults defaults(folder.file(QStringLiteral("Defaults.json")));
    QObject context;
    const auto record = reopenChoiceRecorder(&context, &defaults);
    auto stored = std::async(std::launch::async, [&] {
        record(false);
        return defaults.boolValue(logoutSavesStateKey);
    });
    ASSERT_TRUE(waitUntil([&] { return stored.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(stored.get(), false);
    record(true); // from the main thread itself
    ASSERT_TRUE(defaults.flush());
    EXPECT_EQ(UserDefaults(folder.file(QStringLiteral("Defaults.json"))).boolValue(logoutSavesStateKey), true);
}

} // namespace
} // namespace tolvenmark
