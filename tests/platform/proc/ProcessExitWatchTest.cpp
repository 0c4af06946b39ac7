/*
 * Checks ProcessExitWatch, a Qt object that emits exited(pid) once for each watched process that
 * ends. watchOnly replaces the watched set with pid and name pairs, each checked against the
 * predicate given at construction. watch adds a handle the caller already holds, and unwatch drops
 * one. The tests collect the emitted pids in order and poll with waitUntil while the event loop
 * delivers them.
 */
#include "platform/proc/ProcessExitWatch.h"

#include "fakes/ChildProcess.h"
#include "fakes/LiveApps.h"
#include "fakes/TempDir.h"
#include "fakes/WaitUntil.h"

#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

namespace tolvenmark {
namespace {

using testing::ChildProcess;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::waitUntil;

class ProcessExitWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The predicate accepts a pid only when its app's desktop name equals the name given with
        // that pid.
        watch = std::make_unique<ProcessExitWatch>(apps, [](const RunningApp& app, const QString& name) {
            return app.app && app.app->name && QString::fromStdString(*app.app->name) == name;
        });
        // With the watch itself as context, the connection ends together with the watch.
        QObject::connect(watch.get(), &ProcessExitWatch::exited, watch.get(),
                         [this](pid_t pid) { reported.push_back(pid); });
    }

    // A sleeping child, once it runs the program (its exec done).
    std::unique_ptr<ChildProcess> sleeper(ChildProcess::Options options = {}) {
        auto child = std::make_unique<ChildProcess>(sleep, std::vector<std::string>{"1000"}, options);
        // The child must have exec'd sleep before it is watched, or it would not match Sleeper.
        EXPECT_TRUE(child->waitForExec());
        return child;
    }

    const std::string sleep = ChildProcess::programPath("sleep");
    testing::TempDir folder;
    RunningApps apps = testing::liveApps(folder, {{"org.example.Sleeper", "Sleeper", sleep}});
    std::unique_ptr<ProcessExitWatch> watch;
    std::vector<pid_t> reported;
};

TEST_F(ProcessExitWatchTest, ReportsEachWatchedAppOnceWhenItExits) {
    auto first = sleeper();
    auto second = sleeper();
    watch->watchOnly({{first->pid(), QStringLiteral("Sleeper")}, {second->pid(), QStringLiteral("Sleeper")}});
    // Both pids are watched; the set's order is not fixed.
    EXPECT_THAT(watch->watched(), ::testing::UnorderedElementsAre(first->pid(), second->pid()));

    ::kill(second->pid(), SIGKILL);
    // An exited child nobody collected yet is a zombie: that is an exit already.
    ASSERT_TRUE(waitUntil([&] { return !reported.empty(); }));
    EXPECT_TRUE(second->isZombie());
    EXPECT_THAT(reported, ElementsAre(second->pid()));
    // Once reported, a pid is no longer watched, which keeps each exit to a single report.
    EXPECT_FALSE(watch->isWatching(second->pid()));
    EXPECT_TRUE(watch->isWatching(first->pid()));

    ::kill(first->pid(), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return reported.size() == 2; }));
    EXPECT_THAT(reported, ElementsAre(second->pid(), first->pid()));
    EXPECT_THAT(watch->watched(), IsEmpty());
}

TEST_F(ProcessExitWatchTest, APidThatNoLongerRunsThatAppIsReportedSoonButNotFromInsideTheCall) {
    auto child = sleeper();
    // The alive child fails the "Another" check, and 0x3fffffff runs nothing. Both are reported,
    // but only later through the event loop, since reported is still empty on return.
    watch->watchOnly({{child->pid(), QStringLiteral("Another")}, {0x3fffffff, QStringLiteral("Sleeper")}});
    EXPECT_THAT(reported, IsEmpty());
    ASSERT_TRUE(waitUntil([&] { return reported.size() == 2; }));
    EXPECT_THAT(reported, ::testing::UnorderedElementsAre(child->pid(), 0x3fffffff));
    EXPECT_TRUE(child->isAlive());
}

TEST_F(ProcessExitWatchTest, ARefreshKeepsWhatStaysAndDropsWhatLeftUnreported) {
    auto kept = sleeper();
    auto dropped = sleeper();
    auto added = sleeper();
    watch->watchOnly({{kept->pid(), QStringLiteral("Sleeper")}, {dropped->pid(), QStringLiteral("Sleeper")}});
    // The second call keeps kept, drops dropped and adds added, so dropped's exit must never be
    // reported.
    watch->watchOnly({{kept->pid(), QStringLiteral("Sleeper")}, {added->pid(), QStringLiteral("Sleeper")}});
    EXPECT_THAT(watch->watched(), ::testing::UnorderedElementsAre(kept->pid(), added->pid()));

    ::kill(dropped->pid(), SIGKILL);
    ASSERT_TRUE(dropped->waitForExit());
    ::kill(added->pid(), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !reported.empty(); }));
    EXPECT_THAT(reported, ElementsAre(added->pid()));

    // The same pid under another name is a new watch: checked again, and found to run another app.
    watch->watchOnly({{kept->pid(), QStringLiteral("Renamed")}});
    ASSERT_TRUE(waitUntil([&] { return reported.size() == 2; }));
    EXPECT_EQ(reported.back(), kept->pid());
}

TEST_F(ProcessExitWatchTest, AHeldProcessIsWatchedThroughTheCallersHandle) {
    auto child = sleeper();
    // No predicate is given when the process is opened here.
    auto opened = openAppProcess(apps, child->pid(), nullptr);
    ASSERT_TRUE(opened);
    // The watch follows the caller's handle instead of opening the pid anew.
    watch->watch(opened->handle);
    EXPECT_TRUE(watch->isWatching(child->pid()));

    ASSERT_TRUE(opened->signal(SIGTERM));
    ASSERT_TRUE(waitUntil([&] { return !reported.empty(); }));
    EXPECT_THAT(reported, ElementsAre(child->pid()));
}

TEST_F(ProcessExitWatchTest, AnUnwatchedExitIsNeverReported) {
    auto child = sleeper();
    auto opened = openAppProcess(apps, child->pid(), nullptr);
    ASSERT_TRUE(opened);
    watch->watch(opened->handle);
    // The pid is unwatched before it is killed, so its exit must stay silent.
    watch->unwatch(child->pid());
    ::kill(child->pid(), SIGKILL);
    ASSERT_TRUE(child->waitForExit());
    // One more watched exit, to know the event loop has seen both.
    auto other = sleeper();
    watch->watchOnly({{other->pid(), QStringLiteral("Sleeper")}});
    ::kill(other->pid(), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !reported.empty(); }));
    EXPECT_THAT(reported, ElementsAre(other->pid()));
}

} // namespace
} // namespace tolvenmark
