/*
 * Checks RestartChecklist against real state rather than fixed answers. The first test reads the
 * machine the tests run on through runOffMain and checks that the rows it yields are few and none
 * is blank. The second builds a desktop on an Xvfb display with a fake window manager. That
 * desktop holds a sleeping child tied to a desktop entry, two bare X clients and a window of this
 * process. It then reads the checklist through AppControl over that display, with D-Bus sources on
 * a named connection to no bus.
 */
#include "actions/RestartChecklist.h"
#include "fakes/ChildProcess.h"
#include "fakes/FakeX11Client.h"
#include "fakes/LiveApps.h"
#include "fakes/TempDir.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "platform/proc/AppControl.h"
#include "platform/session/AssertionReader.h"
#include "platform/x11/X11Session.h"
#include "support/OffMain.h"

#include <QObject>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

// Reads the machine the tests run on, off the main thread as the surfaces do.
namespace tolvenmark {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

TEST(RestartChecklistOnThisMachine, ReadsOffTheMainThreadIntoRowsToShow) {
    QObject context;
    // The outer optional says whether the callback ran at all. The inner one is what runOffMain
    // delivered, which may be empty. The two asserts below tell "never answered" apart from
    // "answered with nothing".
    std::optional<std::optional<RestartChecklist>> delivered;
    runOffMain<RestartChecklist>(
        &context, [] { return RestartChecklist::read(); },
        [&](std::optional<RestartChecklist> checklist) { delivered = std::move(checklist); });
    ASSERT_TRUE(testing::waitUntil([&] { return delivered.has_value(); }));
    ASSERT_TRUE(delivered->has_value());

    const RestartChecklist& checklist = **delivered;
    // The running test process must not be listed as an app a restart would close.
    EXPECT_FALSE(checklist.openApps.contains(QStringLiteral("Tolvenmark")));
    const auto rows = checklist.rows(QLocale());
    // As the table cases in RestartChecklistTest show, the backup row and the open-apps row always
    // come. A downloads or browsers row can make a third.
    EXPECT_GE(rows.size(), 2U);
    EXPECT_LE(rows.size(), 3U);
    for (const auto& row : rows) {
        EXPECT_FALSE(row.text.isEmpty());
    }
}

// The open apps are every app whose windows a restart would ask to close, with or without a desktop entry.
TEST(RestartChecklistOnADesktop, ListsEveryAppARestartWouldAskToCloseByItsName) {
    testing::XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
    testing::FakeWindowManager wm(xvfb.name());
    testing::TempDir folder;
    const std::string sleep = testing::ChildProcess::programPath("sleep");
    const RunningApps apps = testing::liveApps(folder, {{"org.example.Sleeper", "Sleeper", sleep}});
    testing::ChildProcess sleeper(sleep, {"1000"});
    ASSERT_TRUE(sleeper.waitForExec());
    testing::FakeX11Client sketchpad(xvfb.name(), std::nullopt, "Sketchpad");
    testing::FakeX11Client anonymous(xvfb.name());
    ASSERT_TRUE(sketchpad.isRunning() && anonymous.isRunning());

    // The sleeper's dock and dialog windows add no second "Sleeper". The window with this
    // process's PID and class "Tolvenmark" is left out. The client with no class is listed by its
    // program name.
    const std::vector<std::uint32_t> windows{
        wm.create({.pid = sleeper.pid(), .windowClass = "Sleepy"}),
        sketchpad.window(),
        wm.create({.pid = sleeper.pid(), .types = {"_NET_WM_WINDOW_TYPE_DOCK"}}),
        anonymous.window(),
        wm.create({.pid = ::getpid(), .windowClass = "Tolvenmark"}),
        wm.create({.pid = sleeper.pid(), .types = {"_NET_WM_WINDOW_TYPE_DIALOG"}}),
    };
    wm.setClients(windows, windows);

    const auto session = std::make_shared<X11Session>(xvfb.name());
    const AppControl desktop({apps, X11Windows({session, apps, 5000ms}), X11WindowRequests(session, 5000ms)});
    const QDBusConnection noBus(QStringLiteral("checklist-no-bus"));
    // The connection reaches no bus, so only the open apps are checked here.
    const RestartChecklist checklist = RestartChecklist::read(desktop, AssertionSources{noBus, noBus, {}, {}});
    EXPECT_THAT(checklist.openApps, ElementsAre(QStringLiteral("Sleeper"), QStringLiteral("Sketchpad"),
                                                QStringLiteral("tolvenmark_fake_x11_client")));
}

} // namespace
} // namespace tolvenmark
