/*
 * Runs AppQuitter against real child processes on an Xvfb display, with a fake window manager that
 * publishes the client lists and records client messages. A fake scheduler moves time, so the
 * overdue check fires exactly when a test advances it. The tests check which signal ends each
 * child, when an attempt becomes overdue or clears, how often the quitter's signals fire, and the
 * info lines it logs. They also cover a reused pid, a zombie, an app with windows, and a session
 * with no display at all.
 */
#include "actions/AppQuitter.h"

#include "fakes/ChildProcess.h"
#include "fakes/FakeScheduler.h"
#include "fakes/LiveApps.h"
#include "fakes/LogCapture.h"
#include "fakes/TempDir.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "platform/x11/X11Session.h"

#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using ::testing::ElementsAre;
using testing::FakeScheduler;
using testing::FakeWindowManager;
using ::testing::IsEmpty;
using testing::LogCapture;
using testing::waitUntil;
using Attempt = AppQuitter::Attempt;

// The log category whose messages the tests compare line by line.
const QString category = QStringLiteral("tolvenmark.quit");

// Real children of two installed apps on a desktop whose windows are known (an X server with a window
// manager's lists), so that an app without windows is asked to quit with SIGTERM.
class AppQuitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
        wm = std::make_unique<FakeWindowManager>(xvfb.name());
        wm->listen();
        // Empty client lists: every child starts with no windows.
        wm->setClients({}, {});
        const auto session = std::make_shared<X11Session>(xvfb.name());
        // Both the window list and the window requests get a 5000 ms timeout against the display.
        quitter = std::make_unique<AppQuitter>(AppQuitter::Dependencies{
            AppControl({apps, X11Windows({session, apps, 5000ms}), X11WindowRequests(session, 5000ms)}),
            scheduler.scheduling()});
        // Each counter counts emissions of its signal, so a test can tell a real change from a
        // repeated value.
        QObject::connect(quitter.get(), &AppQuitter::attemptChanged, quitter.get(), [this] { ++attemptChanges; });
        QObject::connect(quitter.get(), &AppQuitter::overdueTargetChanged, quitter.get(), [this] { ++overdueChanges; });
    }

    // A child running `program` as an installed app, once its exec is done.
    std::unique_ptr<ChildProcess> launch(const std::string& program, bool ignoresTerm = false) {
        // Both wait for ever: sleep for its argument's seconds, tail for more lines.
        const std::vector<std::string> arguments =
            program == tail ? std::vector<std::string>{"-f", "/dev/null"} : std::vector<std::string>{"1000"};
        // With ignoresTerm the child survives SIGTERM, which is how a test keeps an app running
        // past the ten seconds.
        auto child = std::make_unique<ChildProcess>(program, arguments, ChildProcess::Options{ignoresTerm});
        // EXPECT and not ASSERT, since googletest's ASSERT cannot return from a function that
        // returns a value.
        EXPECT_TRUE(child->waitForExec());
        return child;
    }

    static QuitTarget target(const char* name, const ChildProcess& child) {
        return QuitTarget{QString::fromUtf8(name), child.pid()};
    }

    testing::XvfbDisplay xvfb;
    std::unique_ptr<FakeWindowManager> wm;
    testing::TempDir folder;
    const std::string sleep = ChildProcess::programPath("sleep");
    const std::string tail = ChildProcess::programPath("tail");
    RunningApps apps =
        testing::liveApps(folder, {{"org.example.Sleeper", "Sleeper", sleep}, {"org.example.Tail", "Tail", tail}});
    FakeScheduler scheduler;
    std::unique_ptr<AppQuitter> quitter;
    int attemptChanges = 0;
    int overdueChanges = 0;
    LogCapture log;
};

// A child that does not ignore SIGTERM ends from the quit request alone; the attempt is set, then
// cleared once the exit is seen.
TEST_F(AppQuitterTest, AnAppThatQuitsWhenAskedClearsTheAttemptAndIsNeverOverdue) {
    auto child = launch(sleep);
    const auto sleeper = target("Sleeper", *child);
    quitter->quit(sleeper);
    EXPECT_EQ(quitter->attempt(), (Attempt{sleeper, false}));
    EXPECT_EQ(quitter->overdueTarget(), std::nullopt);

    // The exit is noticed asynchronously, so the test polls rather than checking once.
    ASSERT_TRUE(waitUntil([&] { return !quitter->attempt(); }));
    ASSERT_TRUE(child->waitForExit());
    EXPECT_EQ(child->endingSignal(), SIGTERM);
    // Advancing past the overdue time after the exit shows that no check fires for an attempt
    // already cleared.
    scheduler.advance(AppQuitter::overdueAfter);
    EXPECT_EQ(quitter->attempt(), std::nullopt);
    EXPECT_EQ(attemptChanges, 2);
    EXPECT_EQ(overdueChanges, 2);
    EXPECT_THAT(log.texts(category, QtInfoMsg), ElementsAre("Asked Sleeper to quit", "Sleeper quit"));
}

TEST_F(AppQuitterTest, AnAppThatStaysIsOverdueAfterTenSecondsAndForceQuitEndsIt) {
    auto child = launch(sleep, true);
    const auto sleeper = target("Sleeper", *child);
    quitter->quit(sleeper);
    // Half a second short of overdueAfter nothing is overdue yet; the next half second crosses it
    // exactly.
    scheduler.advance(AppQuitter::overdueAfter - 0.5);
    EXPECT_EQ(quitter->overdueTarget(), std::nullopt);
    scheduler.advance(0.5);
    EXPECT_EQ(quitter->attempt(), (Attempt{sleeper, true}));
    EXPECT_EQ(quitter->overdueTarget(), sleeper);
    EXPECT_TRUE(child->isAlive());

    quitter->forceQuit(sleeper);
    EXPECT_EQ(quitter->attempt(), (Attempt{sleeper, true})); // until the exit is seen
    ASSERT_TRUE(waitUntil([&] { return !quitter->attempt(); }));
    ASSERT_TRUE(child->waitForExit());
    EXPECT_EQ(child->endingSignal(), SIGKILL);
    EXPECT_THAT(log.texts(category, QtInfoMsg), ElementsAre("Asked Sleeper to quit", "Sleeper is still running",
                                                            "Force quitting Sleeper", "Sleeper quit"));
}

// Quit at 0 and again at 6 s; at 12 s nothing is overdue, and at 16 s, ten seconds after the
// repeat, it is. So the repeat restarted the wait and emitted no attempt change of its own.
TEST_F(AppQuitterTest, QuittingTheSameAppAgainChangesNothingButTheTenSeconds) {
    auto child = launch(sleep, true);
    const auto sleeper = target("Sleeper", *child);
    quitter->quit(sleeper);
    scheduler.advance(6);
    quitter->quit(sleeper);
    EXPECT_EQ(attemptChanges, 1);
    scheduler.advance(6);
    EXPECT_EQ(quitter->overdueTarget(), std::nullopt);
    scheduler.advance(4);
    EXPECT_EQ(quitter->overdueTarget(), sleeper);
    EXPECT_EQ(attemptChanges, 2);
}

// Sleeper is asked at 0 s and Tail at 3 s, then Sleeper is killed. At 10 s, Sleeper's due time,
// nothing happens and Tail is not yet overdue; at 13 s, ten seconds after its own request, Tail
// is.
TEST_F(AppQuitterTest, AQuitOfAnotherAppKeepsTheWatchOnTheNewOne) {
    auto first = launch(sleep, true);
    auto second = launch(tail, true);
    quitter->quit(target("Sleeper", *first));
    scheduler.advance(3);
    quitter->quit(target("Tail", *second));
    ::kill(first->pid(), SIGKILL);
    ASSERT_TRUE(first->waitForExit());

    scheduler.advance(7); // the first app's ten seconds are over: its check was cancelled
    EXPECT_EQ(quitter->attempt(), (Attempt{target("Tail", *second), false}));
    scheduler.advance(3);
    EXPECT_EQ(quitter->overdueTarget(), target("Tail", *second));
    EXPECT_EQ(log.count(category, QStringLiteral("Sleeper quit")), 0);
    EXPECT_EQ(log.count(category, QStringLiteral("Sleeper is still running")), 0);

    ::kill(second->pid(), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !quitter->attempt(); }));
}

// A pid whose program is tail, though the target names Sleeper: it is not found, neither quit nor
// force quit sends a signal, and only one info line is logged.
TEST_F(AppQuitterTest, APidThatNowRunsAnotherProgramGetsNoSignal) {
    auto child = launch(tail);
    const auto stale = QuitTarget{QStringLiteral("Sleeper"), child->pid()};
    EXPECT_EQ(quitter->findRunning(stale), std::nullopt);
    quitter->quit(stale);
    quitter->forceQuit(stale);
    EXPECT_EQ(quitter->attempt(), std::nullopt);
    EXPECT_EQ(attemptChanges, 0);
    EXPECT_TRUE(child->isAlive());
    EXPECT_THAT(log.texts(category, QtInfoMsg), ElementsAre("Sleeper isn't running"));
}

// The lowercase "tail" matches neither display name given to liveApps, yet the app is found.
TEST_F(AppQuitterTest, AnAppIsFoundByItsBundleNameToo) {
    auto child = launch(tail);
    const auto found = quitter->findRunning(target("tail", *child));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pid, child->pid());
}

// SIGKILL leaves the child a zombie until it is reaped; the quitter already treats it as gone, and
// a new quit starts no attempt.
TEST_F(AppQuitterTest, AZombieIsGone) {
    auto child = launch(sleep, true);
    const auto sleeper = target("Sleeper", *child);
    quitter->quit(sleeper);
    scheduler.advance(AppQuitter::overdueAfter);
    ::kill(child->pid(), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return child->isZombie() && !quitter->attempt(); }));
    EXPECT_EQ(quitter->findRunning(sleeper), std::nullopt);
    quitter->quit(sleeper);
    EXPECT_EQ(quitter->attempt(), std::nullopt);
}

// Force quitting an exited app that is not the attempt's target leaves the attempt untouched.
TEST_F(AppQuitterTest, ForceQuittingAnAppThatIsGoneClearsOnlyItsOwnAttempt) {
    auto staying = launch(sleep, true);
    auto gone = launch(tail);
    quitter->quit(target("Sleeper", *staying));
    const auto goneTarget = target("Tail", *gone);
    ::kill(gone->pid(), SIGKILL);
    ASSERT_TRUE(gone->waitForExit());

    quitter->forceQuit(goneTarget);
    EXPECT_EQ(quitter->attempt(), (Attempt{target("Sleeper", *staying), false}));

    // The attempt's own app gone before the user forced it: everything is cleared at once.
    ::kill(staying->pid(), SIGKILL);
    ASSERT_TRUE(staying->waitForExit());
    quitter->forceQuit(target("Sleeper", *staying));
    EXPECT_EQ(quitter->attempt(), std::nullopt);
    // No task left pending: the overdue check was cancelled together with the attempt.
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

// The first list is the client order and the second the stacking order. Close requests go to the
// app's windows in client order, but not to the dialog; the activation goes to "second", the app's
// topmost window in the stacking.
TEST_F(AppQuitterTest, AnAppWithWindowsIsAskedThroughEachOfThemAndBroughtToTheFront) {
    auto child = launch(sleep, true);
    auto other = launch(tail, true);
    const auto main = wm->create({.pid = child->pid()});
    const auto second = wm->create({.pid = child->pid()});
    const auto dialog = wm->create({.pid = child->pid(), .types = {"_NET_WM_WINDOW_TYPE_DIALOG"}});
    const auto others = wm->create({.pid = other->pid()});
    // Bottom to top: the app's top window lies under another app's.
    wm->setClients({main, second, dialog, others}, {main, dialog, second, others});

    quitter->quit(target("Sleeper", *child));
    EXPECT_THAT(wm->clientMessages(),
                ElementsAre(FakeWindowManager::ClientMessage{main, "_NET_CLOSE_WINDOW", {0, 2, 0, 0, 0}},
                            FakeWindowManager::ClientMessage{second, "_NET_CLOSE_WINDOW", {0, 2, 0, 0, 0}},
                            FakeWindowManager::ClientMessage{second, "_NET_ACTIVE_WINDOW", {2, 0, 0, 0, 0}}));
    EXPECT_TRUE(child->isAlive()); // no signal to an app with windows
    EXPECT_EQ(quitter->attempt(), (Attempt{target("Sleeper", *child), false}));
}

// A session with no display: the quitter cannot learn the app's windows, so it sends nothing,
// starts no attempt and logs a critical line.
TEST(AppQuitterWaylandTest, AnAppWhoseWindowsCannotBeKnownIsNotAskedToQuit) {
    testing::TempDir folder;
    const std::string sleep = ChildProcess::programPath("sleep");
    const RunningApps apps = testing::liveApps(folder, {{"org.example.Sleeper", "Sleeper", sleep}});
    const auto noDesktop = std::make_shared<X11Session>(std::nullopt);
    FakeScheduler scheduler;
    AppQuitter quitter(AppQuitter::Dependencies{
        AppControl({apps, X11Windows({noDesktop, apps, 5000ms}), X11WindowRequests(noDesktop)}),
        scheduler.scheduling()});
    ChildProcess child(sleep, {"1000"});
    ASSERT_TRUE(child.waitForExec());
    LogCapture log;

    quitter.quit(QuitTarget{QStringLiteral("Sleeper"), child.pid()});
    EXPECT_EQ(quitter.attempt(), std::nullopt);
    EXPECT_TRUE(child.isAlive());
    EXPECT_THAT(log.texts(category, QtCriticalMsg), ElementsAre("Sleeper can't be asked to quit"));
}

} // namespace
} // namespace tolvenmark
