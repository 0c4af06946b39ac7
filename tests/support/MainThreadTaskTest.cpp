/*
 * Tests the helpers that run a task on the main thread later, tied to a context object. runSoon,
 * runAfter and runAfterThroughSuspend share one parameterized suite. It checks that each runs its
 * task once, on the main thread and never inside the scheduling call, and never after the context
 * dies or the handle is cancelled. Other tests look at the timer a task leaves as a child of its
 * context. For the boot-clock timer they read the kernel's /proc fdinfo text of its timerfd to see
 * its clock and remaining time. letTimePass waits on the event loop for a later witness task, so
 * "did not run" checks need no fixed sleep.
 */
#include "support/MainThreadTask.h"

#include "support/BootClockTimer.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace tolvenmark {
namespace {

// Upper bound for every qWaitFor; a passing check returns as soon as its condition holds, so this
// only limits how long a failure hangs.
constexpr int waitMs = 5000;

// Reads the whole fdinfo text in one piece so callers can search it for a field such as the clock
// id or it_value.
std::string fdInfo(int fd) {
    std::ifstream in("/proc/self/fdinfo/" + std::to_string(fd));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The seconds part of a timerfd's remaining time, from "it_value: (s, ns)"; -1 when not found.
long armedSeconds(int fd) {
    // For "it_value: (3595, 812000000)" the first capture gives 3595; the nanoseconds are ignored,
    // so the result is truncated to whole seconds.
    const QRegularExpression pattern(QStringLiteral("it_value: \\((\\d+), (\\d+)\\)"));
    const auto match = pattern.match(QString::fromStdString(fdInfo(fd)));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

// Waits, without a fixed sleep, until a task scheduled later than `seconds` on a live context has run, so
// that anything due by then has had its chance to run.
void letTimePass(double seconds) {
    // A fresh context of its own, so nothing the caller destroys or cancels can stop the witness
    // task.
    QObject witness;
    bool passed = false;
    // The tests schedule their tasks 0.01 s ahead and pass 0.05 here, so once the witness has run,
    // their due time is well past.
    runAfter(&witness, seconds, [&] { passed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return passed; }, waitMs));
}

using Schedule = TaskHandle (*)(QObject*, double, Task);

// Pairs a printable name with a scheduler in runAfter's signature, so all three schedulers run
// through the same parameterized tests.
struct Variant {
    const char* name;
    Schedule schedule;
};

// Adapts runSoon to the Schedule signature by ignoring the delay.
TaskHandle soon(QObject* context, double, Task task) {
    return runSoon(context, std::move(task));
}

// Makes gtest print the variant's name, not its raw bytes, when a parameter shows up in a failure
// message.
void PrintTo(const Variant& c, std::ostream* out) {
    *out << c.name;
}

class EveryVariant : public ::testing::TestWithParam<Variant> {};

// The generator names each instance after its variant, for example ".../runAfterThroughSuspend".
INSTANTIATE_TEST_SUITE_P(MainThreadTask, EveryVariant,
                         ::testing::Values(Variant{"runSoon", soon}, Variant{"runAfter", runAfter},
                                           Variant{"runAfterThroughSuspend", runAfterThroughSuspend}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(EveryVariant, RunsOnceOnTheMainThreadLaterNeverInsideTheCall) {
    QObject context;
    int runs = 0;
    QThread* thread = nullptr;
    const TaskHandle handle = GetParam().schedule(&context, 0.01, [&] {
        ++runs;
        thread = QThread::currentThread();
    });
    // Even runSoon must not run the task synchronously; it may only run once control returns to
    // the event loop.
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(handle.isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, waitMs));
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    EXPECT_FALSE(handle.isActive());
    // Waits past the due time again, so a second run would be counted.
    letTimePass(0.05);
    EXPECT_EQ(runs, 1);
}

TEST_P(EveryVariant, NeverRunsOnceItsContextIsDestroyed) {
    auto context = std::make_unique<QObject>();
    bool ran = false;
    const TaskHandle handle = GetParam().schedule(context.get(), 0.01, [&] { ran = true; });
    // The handle turns inactive at once when the context is destroyed, before the event loop has
    // run.
    context.reset();
    EXPECT_FALSE(handle.isActive());
    letTimePass(0.05);
    EXPECT_FALSE(ran);
    handle.cancel(); // harmless once the task is gone
}

TEST_P(EveryVariant, CancellingAnyCopyOfTheHandleStopsTheTask) {
    QObject context;
    bool ran = false;
    const TaskHandle handle = GetParam().schedule(&context, 0.01, [&] { ran = true; });
    // Copies share one task: cancelling the copy deactivates the original as well.
    const TaskHandle copy = handle;
    copy.cancel();
    EXPECT_FALSE(handle.isActive());
    letTimePass(0.05);
    EXPECT_FALSE(ran);
}

TEST_P(EveryVariant, ATaskMayCancelItsOwnHandle) {
    QObject context;
    int runs = 0;
    // Declared before scheduling so the lambda can capture it by reference and use the handle that
    // the assignment below fills in.
    TaskHandle handle;
    // Starts true, so a false afterwards shows the handle already read as inactive while its own
    // task ran.
    bool activeInside = true;
    handle = GetParam().schedule(&context, 0.01, [&] {
        ++runs;
        activeInside = handle.isActive();
        handle.cancel();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, waitMs));
    EXPECT_FALSE(activeInside);
    letTimePass(0.05);
    EXPECT_EQ(runs, 1);
}

TEST_P(EveryVariant, ATaskMayDestroyItsOwnContext) {
    // A raw pointer because the task deletes the context itself; an owning pointer would delete it
    // a second time.
    auto* context = new QObject;
    bool ran = false;
    const TaskHandle handle = GetParam().schedule(context, 0.01, [&] {
        delete context;
        ran = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, waitMs));
    EXPECT_FALSE(handle.isActive());
}

// Each row is traced by its numbers: 0.0101 s is 10.1 ms and is rounded up to 11. Zero, negative
// and NaN delays arm at 0 ms. 1e12 s and infinity exceed int milliseconds and clamp to INT_MAX.
TEST(MainThreadTask, ArmsAOneShotQtTimerWithTheDelayRoundedUpToMilliseconds) {
    struct Row {
        const char* name;
        double seconds;
        int milliseconds;
    };
    const Row rows[] = {
        {"ordinary", 0.02, 20},
        {"fractionOfAMillisecond", 0.0101, 11},
        {"zero", 0, 0},
        {"negative", -5, 0},
        {"notANumber", std::numeric_limits<double>::quiet_NaN(), 0},
        {"beyondTheTimersRange", 1e12, std::numeric_limits<int>::max()},
        {"infinite", std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
    };
    for (const Row& row : rows) {
        QObject context;
        runAfter(&context, row.seconds, [] {});
        // runAfter leaves its QTimer as a child of the context, which is how the test finds it.
        const auto* timer = context.findChild<QTimer*>();
        ASSERT_NE(timer, nullptr) << row.name;
        EXPECT_EQ(timer->interval(), row.milliseconds) << row.name;
        EXPECT_TRUE(timer->isSingleShot()) << row.name;
        EXPECT_TRUE(timer->isActive()) << row.name;
    }
}

TEST(MainThreadTask, ADefaultHandleIsInactiveAndCancelsNothing) {
    const TaskHandle handle;
    EXPECT_FALSE(handle.isActive());
    handle.cancel();
}

TEST(MainThreadTask, SchedulingIsBoundToItsContext) {
    auto context = std::make_unique<QObject>();
    // A scheduling value bound to one context; its after and afterThroughSuspend behave like
    // runAfter and runAfterThroughSuspend on that context.
    const TaskScheduling scheduling = TaskScheduling::mainThread(context.get());
    int runs = 0;
    scheduling.after(0.01, [&] { ++runs; });
    scheduling.afterThroughSuspend(0.01, [&] { ++runs; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 2; }, waitMs));

    // This task is still pending when the context goes, so it is dropped. Scheduling after that
    // returns handles that are already inactive, and no further run is counted.
    scheduling.after(0.01, [&] { ++runs; });
    context.reset();
    EXPECT_FALSE(scheduling.after(0.01, [&] { ++runs; }).isActive());
    EXPECT_FALSE(scheduling.afterThroughSuspend(0.01, [&] { ++runs; }).isActive());
    letTimePass(0.05);
    EXPECT_EQ(runs, 2);
}

// CLOCK_BOOTTIME is clock id 7 in the kernel's timerfd fdinfo; CLOCK_MONOTONIC would be 1.
TEST(BootClockTimer, ArmsATimerOnTheBootClock) {
    BootClockTimer timer;
    ASSERT_GE(timer.descriptor(), 0);
    EXPECT_NE(fdInfo(timer.descriptor()).find("clockid: 7\n"), std::string::npos) << fdInfo(timer.descriptor());
    // FD_CLOEXEC keeps the timer's descriptor out of any program this process executes.
    EXPECT_NE(fcntl(timer.descriptor(), F_GETFD) & FD_CLOEXEC, 0);

    // A timer that was never armed reports no remaining time.
    EXPECT_EQ(armedSeconds(timer.descriptor()), 0);
    ASSERT_TRUE(timer.start(3600));
    EXPECT_TRUE(timer.isActive());
    const long remaining = armedSeconds(timer.descriptor());
    // The fdinfo is read just after arming and truncated to seconds, so a 3600 s timer reads at
    // most 3599; the lower bound allows ten seconds of slack.
    EXPECT_GE(remaining, 3590);
    EXPECT_LE(remaining, 3599);

    timer.stop();
    EXPECT_FALSE(timer.isActive());
    // stop disarms the timerfd rather than closing it; the descriptor stays readable.
    EXPECT_NE(fdInfo(timer.descriptor()).find("it_value: (0, 0)"), std::string::npos);
}

TEST(BootClockTimer, RunAfterThroughSuspendArmsTheBootClockAndRunAfterDoesNot) {
    QObject context;
    // 7200 s so the task can never fire while the test runs.
    const TaskHandle handle = runAfterThroughSuspend(&context, 7200, [] {});
    const auto* timer = context.findChild<BootClockTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_NE(fdInfo(timer->descriptor()).find("clockid: 7\n"), std::string::npos);
    const long remaining = armedSeconds(timer->descriptor());
    EXPECT_GE(remaining, 7190);
    EXPECT_LE(remaining, 7199);
    handle.cancel();
    // Cancelling the handle disarms the underlying boot-clock timer.
    EXPECT_FALSE(timer->isActive());

    QObject plain;
    runAfter(&plain, 7200, [] {});
    // Plain runAfter uses a QTimer and never makes a boot-clock timer.
    EXPECT_EQ(plain.findChild<BootClockTimer*>(), nullptr);
    EXPECT_NE(plain.findChild<QTimer*>(), nullptr);
}

TEST(BootClockTimer, FiresOnceAfterItsDelay) {
    BootClockTimer timer;
    int fired = 0;
    QObject::connect(&timer, &BootClockTimer::fired, [&] { ++fired; });
    ASSERT_TRUE(timer.start(0.01));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, waitMs));
    EXPECT_FALSE(timer.isActive());
    letTimePass(0.05);
    EXPECT_EQ(fired, 1);

    ASSERT_TRUE(timer.start(0.01)); // a fired timer can be armed again
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 2; }, waitMs));
}

// Without a timerfd (here: no descriptor left) the task still runs, on Qt's timer.
TEST(BootClockTimer, RunAfterThroughSuspendFallsBackWhenNoTimerCanBeMade) {
    QObject context;
    bool ran = false;
    // The undefined-behaviour sanitizer needs a spare descriptor to check a type it has not seen yet; let it
    // see these types while descriptors are still free.
    runAfterThroughSuspend(&context, 60, [] {}).cancel();
    runAfter(&context, 60, [] {}).cancel();
    // Runs one zero-delay task through the event loop, so that path too has run before descriptors
    // are limited.
    letTimePass(0);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor number. With the soft limit set to it, no new
    // descriptor fits: if 12 is lowest free, a limit of 12 allows only 0 to 11, and those are all
    // in use.
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    const TaskHandle handle = runAfterThroughSuspend(&context, 0.01, [&] { ran = true; });
    // The limit is restored right after the one call that must fail to get a timerfd, so the wait
    // below and later tests have descriptors again.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    EXPECT_EQ(context.findChild<BootClockTimer*>(), nullptr);
    // No boot-clock timer was made, yet the handle is active and the task runs on the fallback Qt
    // timer.
    EXPECT_TRUE(handle.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, waitMs));
}

} // namespace
} // namespace tolvenmark
