// The application's own restart, as it ships: logind on a private system bus, an X display whose windows a fake
// window manager lists, and the apps behind them read from a fake /proc.
#include "app/AppHarness.h"
#include "fakes/FakeProcTree.h"
#include "fakes/OwnThreads.h"
#include "fakes/PrivateBus.h"
#include "fakes/XvfbDisplay.h"
#include "health/HealthMonitor.h"
#include "notch/NotchPanel.h"
#include "panel/actions/NotchActionRow.h"
#include "panel/hover/HoverPanel.h"

#include <QElapsedTimer>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <gmock/gmock.h>
#include <mutex>
#include <thread>

namespace tolvenmark {
namespace {

using namespace std::chrono_literals;
using ::testing::IsEmpty;
using testing::ownThreads;
using testing::OwnThreads;
using testing::waitUntil;

// The one thread of a stalled scan, once any other has ended.
bool onlyOneScanStuck() {
    return ownThreads() == OwnThreads{1, 1};
}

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

    // The app with its own scan of the processes under the fake /proc, not launched yet.
    AppDelegate& makeScanningApps() {
        AppPlatform p = platform();
        p.x11Display = std::optional<std::string>(xvfb.name());
        p.processFiles = tree.root();
        p.health.scanApps = true;
        delegate = std::make_unique<AppDelegate>(std::move(p));
        return *delegate;
    }

    // What the process does at its end: the last reading, then the wait for the global thread pool.
    void quitPromptly() {
        QElapsedTimer took;
        took.start();
        delegate->applicationWillTerminate();
        delegate.reset();
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
        EXPECT_LT(took.elapsed(), 5000);
    }

    // Lets a stalled read end, and waits for the threads stuck in it: what they go on with belongs to the test.
    void releaseStall(pid_t pid) {
        tree.release(pid, "stat");
        EXPECT_TRUE(waitUntil([] { return ownThreads().all == 0; })) << ownThreads().all << " threads of their own";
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
    releaseStall(editor);
}

// The same stall in a timer reading's scan of the apps' memory: the reading waits for its scan only so long, no
// other scan starts beside the stuck one however many fall due, what the scan finds when it returns at last is not
// recorded, and quitting does not wait for it.
TEST_F(AppRestartTest, AnAppScanStalledInAReadHoldsUpNoReadingAndNoQuit) {
    const pid_t editor = 4242;
    tree.add({.pid = editor, .comm = "editor"});
    tree.add({.pid = 4343, .comm = "player"});
    AppDelegate& app = makeScanningApps();
    HealthMonitor& monitor = app.healthMonitor();
    const testing::SignalCount records(monitor, &HealthMonitor::appMemoryChanged);
    app.applicationDidFinishLaunching();
    ASSERT_TRUE(monitor.snapshot().has_value());
    ASSERT_TRUE(waitUntil([&] { return records() > 0; })); // the start's own scan
    const Date scannedAt = monitor.snapshot()->sampledAt;

    tree.stall(editor, "stat");
    clock.advance(300); // the next scan is due
    const Date stalledAt = clock.now();
    monitor.poll(QStringLiteral("poll"), true);
    ASSERT_TRUE(waitUntil(onlyOneScanStuck));
    settle();
    EXPECT_EQ(monitor.snapshot()->sampledAt, scannedAt); // the reading waits for its scan
    scheduler.advance(HealthMonitor::scanWait);
    EXPECT_EQ(monitor.snapshot()->sampledAt, stalledAt); // but no longer

    for (int due = 0; due < 3; ++due) {
        clock.advance(300);
        monitor.poll(QStringLiteral("poll"), true);
        EXPECT_EQ(monitor.snapshot()->sampledAt, clock.now()); // at once, without the apps
    }
    EXPECT_TRUE(waitUntil(onlyOneScanStuck)) << ownThreads().all << " threads of their own";

    // When it returns at last, after readings went on without it, what it found is not recorded.
    releaseStall(editor);
    const auto lateScans = [&] {
        return std::ranges::count_if(debugLines(), [](const QString& line) {
            return line.startsWith(QStringLiteral("Apps read in ")) &&
                   line.endsWith(QStringLiteral(", too late to count"));
        });
    };
    ASSERT_TRUE(waitUntil([&] { return lateScans() == 1; }));
    for (const auto& [pid, followed] : monitor.appMemory().history) {
        for (const auto& sample : followed.samples) {
            EXPECT_NE(sample.date, stalledAt) << qPrintable(followed.name);
        }
    }

    quitPromptly();
}

// The start's scan reads /proc off the main thread too: a stalled read holds up neither the start nor its
// snapshot.
TEST_F(AppRestartTest, AStartWithAStalledAppScanReturnsWithASnapshot) {
    const pid_t editor = 4242;
    tree.add({.pid = editor, .comm = "editor"});
    tree.stall(editor, "stat");
    // A start that read /proc on the main thread would never return: the stall is let go of at last, so that
    // the test fails rather than hangs.
    std::mutex mutex;
    std::condition_variable launchedChanged;
    bool launched = false;
    bool letGo = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!launchedChanged.wait_for(lock, std::chrono::seconds(30), [&] { return launched; })) {
            letGo = true;
            tree.release(editor, "stat");
        }
    });

    AppDelegate& app = makeScanningApps();
    app.applicationDidFinishLaunching();
    {
        const std::lock_guard lock(mutex);
        launched = true;
    }
    launchedChanged.notify_one();
    watchdog.join();
    EXPECT_FALSE(letGo) << "the start waited for the stalled read";
    EXPECT_TRUE(app.healthMonitor().snapshot().has_value());
    EXPECT_TRUE(waitUntil(onlyOneScanStuck)); // the scan, stuck on its own thread

    quitPromptly();
    releaseStall(editor);
}

} // namespace
} // namespace tolvenmark
