// The application's own restart, as it ships: logind on a private system bus, an X display whose windows a fake
// window manager lists, and the apps behind them read from a fake /proc.
#include "app/AppHarness.h"
#include "fakes/FakeProcTree.h"
#include "fakes/PrivateBus.h"
#include "fakes/XvfbDisplay.h"
#include "health/HealthMonitor.h"
#include "notch/NotchPanel.h"
#include "panel/actions/NotchActionRow.h"
#include "panel/hover/HoverPanel.h"

#include <QElapsedTimer>
#include <QThreadPool>
#include <gmock/gmock.h>

namespace tolvenmark {
namespace {

using namespace std::chrono_literals;
using ::testing::IsEmpty;
using testing::waitUntil;

class AppRestartTest : public testing::AppTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(privateBus.isRunning()) << qPrintable(privateBus.error());
        ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
        bus = privateBus.connection();
        wm = std::make_unique<testing::FakeWindowManager>(xvfb.name());
        wm->listen();
        wm->setClients({}, {});
    }

    // The platform as it ships for the restart: its own request over the buses and its own checklist read.
    AppDelegate& launchWithTheRealRestart() {
        AppPlatform p = platform();
        p.x11Display = std::optional<std::string>(xvfb.name());
        p.processFiles = tree.root();
        p.sendRestart = {};
        p.notch.system.readChecklist = {};
        delegate = std::make_unique<AppDelegate>(std::move(p));
        delegate->applicationDidFinishLaunching();
        return *delegate;
    }

    NotchActionRow* row() const {
        auto* hover = delegate->notchWindow().panel().findChild<HoverPanel*>();
        return hover != nullptr ? &hover->actionRow() : nullptr;
    }

    testing::PrivateBus privateBus;
    testing::XvfbDisplay xvfb;
    std::unique_ptr<testing::FakeWindowManager> wm;
    testing::FakeProcTree tree;
};

// Under memory pressure a read of /proc may stall. The confirmation's checklist and the restart's first look at
// the windows then never answer: the restart still ends within its bound with a sentence, nothing asked to close
// or sent, and quitting waits for neither read.
TEST_F(AppRestartTest, AStalledReadOfTheWindowsEndsTheRestartWithASentenceAndHoldsUpNoQuit) {
    testing::DBusMock* logind = privateBus.startLogind(QStringLiteral("{\"CanReboot\": \"yes\"}"));
    ASSERT_NE(logind, nullptr) << qPrintable(privateBus.error());
    const pid_t editor = 4242;
    tree.add({.pid = editor, .comm = "editor"});
    tree.stall(editor, "stat");
    const std::uint32_t window = wm->create({.pid = editor});
    wm->setClients({window}, {window});

    AppDelegate& app = launchWithTheRealRestart();
    const NotchActions& actions = app.notchWindow().actions();
    const QFuture<RestartChecklist> checklist = actions.restartChecklist();
    actions.restart(true);

    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(waitUntil([&] { return app.restarter().problem().has_value(); }, 20000ms));
    EXPECT_LT(took.elapsed(), 10000); // its bound is a few seconds
    EXPECT_EQ(app.restarter().problem(), SystemRestart::Problem{SystemRestart::Failed{RestartStatus::windowsUnknown}});
    ASSERT_TRUE(waitUntil([&] { return row() != nullptr && row()->shownMessage() == MessageLine::restartProblem; }));
    EXPECT_TRUE(row()->messageText().startsWith(QStringLiteral("Tolvenmark can’t ask apps to close")))
        << qPrintable(row()->messageText());
    EXPECT_THAT(wm->clientMessages(), IsEmpty());
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    EXPECT_FALSE(checklist.isFinished());

    // What the process does at its end: the last reading, then the wait for the global thread pool.
    took.restart();
    app.applicationWillTerminate();
    delegate.reset();
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    EXPECT_LT(took.elapsed(), 5000);
    tree.release(editor, "stat");
}

// The same stall in a timer reading's scan of the apps' memory: the scan waits off the main thread, and quitting
// does not wait for it.
TEST_F(AppRestartTest, AnAppScanStalledInAReadHoldsUpNoQuit) {
    const pid_t editor = 4242;
    tree.add({.pid = editor, .comm = "editor"});
    AppPlatform p = platform();
    p.x11Display = std::optional<std::string>(xvfb.name());
    p.processFiles = tree.root();
    p.health.scanApps = true; // the app's own scan of the processes under processFiles
    delegate = std::make_unique<AppDelegate>(std::move(p));
    delegate->applicationDidFinishLaunching();
    HealthMonitor& monitor = delegate->healthMonitor();
    ASSERT_TRUE(monitor.snapshot().has_value());
    const Date scannedAt = monitor.snapshot()->sampledAt;

    tree.stall(editor, "stat");
    clock.advance(300); // the next scan is due
    monitor.poll(QStringLiteral("poll"), true);
    settle();
    EXPECT_EQ(monitor.snapshot()->sampledAt, scannedAt); // the reading waits for its scan

    QElapsedTimer took;
    took.start();
    delegate->applicationWillTerminate();
    delegate.reset();
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    EXPECT_LT(took.elapsed(), 5000);
    tree.release(editor, "stat");
}

} // namespace
} // namespace tolvenmark
