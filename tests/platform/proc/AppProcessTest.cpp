/*
 * Runs a real sleep child that is registered as the app "Sleeper". It checks openAppProcess, which
 * opens a pid only when the caller's predicate accepts the RunningApp found there, and the signal
 * method of the result. A pid running another app, a zombie, or a held process that exits later
 * all give Kind::exited. Session infrastructure, another user's process or one with an unknown
 * owner gives Kind::refused and stays alive. ProcessHandle on its own refuses init and the test
 * process itself.
 */
#include "platform/proc/AppProcess.h"

#include "fakes/ChildProcess.h"
#include "fakes/LiveApps.h"
#include "fakes/TempDir.h"
#include "fakes/WaitUntil.h"

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tolvenmark {
namespace {

using testing::ChildProcess;
using testing::waitUntil;

// The predicate accepts only a RunningApp whose desktop app is named Sleeper.
bool namedSleeper(const RunningApp& app) {
    return app.app && app.app->name == "Sleeper";
}

class AppProcessTest : public ::testing::Test {
protected:
    testing::TempDir folder;
    // Desktop data lives in the temporary folder, with one app, org.example.Sleeper, whose program
    // is sleep, so the child is recognised as that app.
    RunningApps apps =
        testing::liveApps(folder, {{"org.example.Sleeper", "Sleeper", ChildProcess::programPath("sleep")}});
    ChildProcess child{ChildProcess::programPath("sleep"), {"1000"}};

    void SetUp() override {
        ASSERT_TRUE(child.isStarted());
        // The child must have exec'd sleep before it is matched, or it would still be a copy of
        // the test program.
        ASSERT_TRUE(child.waitForExec());
    }
};

TEST_F(AppProcessTest, OpensTheAppItWasAskedForAndSignalsThatProcess) {
    const auto opened = openAppProcess(apps, child.pid(), namedSleeper);
    ASSERT_TRUE(opened) << opened.error().text();
    EXPECT_EQ(opened->app.pid, child.pid());
    EXPECT_EQ(opened->app.uid, ::getuid());
    ASSERT_TRUE(opened->signal(SIGTERM));
    ASSERT_TRUE(child.waitForExit());
    // The ending signal shows that SIGTERM reached this exact child and no other pid.
    EXPECT_EQ(child.endingSignal(), SIGTERM);
}

TEST_F(AppProcessTest, APidThatRunsAnotherAppHasExited) {
    const auto opened =
        openAppProcess(apps, child.pid(), [](const RunningApp& app) { return app.app && app.app->name == "Another"; });
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, ProcessError::Kind::exited);
}

TEST_F(AppProcessTest, AZombieHasExited) {
    ASSERT_TRUE(::kill(child.pid(), SIGKILL) == 0);
    // The child is killed but never reaped, so its pid still exists as a zombie, and the zombie
    // still counts as exited.
    ASSERT_TRUE(waitUntil([&] { return child.isZombie(); }));
    const auto opened = openAppProcess(apps, child.pid(), namedSleeper);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, ProcessError::Kind::exited);
}

TEST_F(AppProcessTest, AHeldProcessThatExitsAfterwardsIsNotSignalledAgain) {
    const auto opened = openAppProcess(apps, child.pid(), namedSleeper);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(::kill(child.pid(), SIGKILL) == 0);
    ASSERT_TRUE(child.waitForExit());
    // The held handle notices the exit, so a later signal cannot reach a process that reused the
    // pid.
    EXPECT_TRUE(opened->handle->hasExited());
    const auto sent = opened->signal(SIGTERM);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().kind, ProcessError::Kind::exited);
}

struct Refusal {
    const char* name;
    bool infrastructure;
    std::optional<uid_t> uid;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class AppProcessRefusalTest : public AppProcessTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AppProcessRefusalTest, NeverSignalsWhatIsNotTheUsersApp) {
    auto opened = openAppProcess(apps, child.pid(), namedSleeper);
    ASSERT_TRUE(opened);
    // The fields are changed after opening, which shows that signal checks them again when it is
    // called and not only at open.
    opened->app.sessionInfrastructure = GetParam().infrastructure;
    opened->app.uid = GetParam().uid;
    const auto sent = opened->signal(SIGKILL);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().kind, ProcessError::Kind::refused);
    EXPECT_TRUE(child.isAlive());
}

// The lambda names each instance after its Refusal name, so the test names read as the case they
// cover.
INSTANTIATE_TEST_SUITE_P(Cases, AppProcessRefusalTest,
                         ::testing::Values(Refusal{"sessionInfrastructure", true, ::getuid()},
                                           Refusal{"anotherUser", false, ::getuid() + 1},
                                           Refusal{"unknownUser", false, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessHandleTest, RefusesInitAndThisProcess) {
    // Signal 0 only probes, yet init and the test process are refused even for that.
    for (const pid_t pid : {1, ::getpid()}) {
        const auto handle = ProcessHandle::open(pid);
        ASSERT_TRUE(handle) << handle.error().text();
        const auto sent = handle->signal(0);
        ASSERT_FALSE(sent);
        EXPECT_EQ(sent.error().kind, ProcessError::Kind::refused) << pid;
    }
}

TEST(ProcessHandleTest, NoSuchProcessHasExited) {
    // Pid 0 opens no process and is reported as exited.
    const auto handle = ProcessHandle::open(0);
    ASSERT_FALSE(handle);
    EXPECT_EQ(handle.error().kind, ProcessError::Kind::exited);
}

} // namespace
} // namespace tolvenmark
