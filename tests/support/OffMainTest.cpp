/*
 * Tests helpers that run work away from the main thread and hand its result, as a std::optional,
 * to a callback on the main thread. Each call is guarded by a context object and an optional
 * deadline in seconds. Workers block on a shared future until the test sets a promise, so the test
 * decides whether the work ends before or after the context dies or the deadline passes. A
 * deadline that wins delivers std::nullopt once, and the late result is dropped. A parameterized
 * suite runs a helper program that ends the application while a worker hands its result over.
 */
#include "support/OffMain.h"

#include "support/MainThreadTask.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvenmark {
namespace {

// Bound on every wait; a passing check returns as soon as its condition holds.
constexpr int waitMs = 5000;

// Lets the pool finish, then delivers what it queued for the main thread.
void settle() {
    // Once the pool is idle, no more hand-overs can be posted, so the two calls after it deliver
    // everything still queued for the main thread.
    QThreadPool::globalInstance()->waitForDone(waitMs);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(OffMain, RunsTheWorkOffTheMainThreadAndDeliversOnIt) {
    QObject context;
    QThread* workThread = nullptr;
    QThread* doneThread = nullptr;
    std::vector<std::optional<int>> results;
    runOffMain<int>(
        &context,
        [&] {
            workThread = QThread::currentThread();
            return 42;
        },
        [&](std::optional<int> result) {
            doneThread = QThread::currentThread();
            results.push_back(result);
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, waitMs));
    EXPECT_NE(workThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(doneThread, QCoreApplication::instance()->thread());
    // Settling after the first delivery makes a second delivery visible if one were queued.
    settle();
    EXPECT_EQ(results, (std::vector<std::optional<int>>{42}));
}

TEST(OffMain, DropsTheResultWhenTheContextDied) {
    auto context = std::make_unique<QObject>();
    std::promise<void> release;
    // A shared_future is copyable, so the worker lambda captures it by value and waits on its own
    // copy.
    auto released = release.get_future().share();
    int calls = 0;
    runOffMain<int>(
        context.get(),
        [released] {
            released.wait();
            return 1;
        },
        [&](std::optional<int>) { ++calls; });
    // The context dies while the worker is still blocked; only then is the work released, so its
    // result meets a dead context.
    context.reset();
    release.set_value();
    settle();
    EXPECT_EQ(calls, 0);
}

TEST(OffMain, AfterTheDeadlineDeliversNoneOnceAndDropsTheLateResult) {
    QObject context;
    std::promise<void> release;
    auto released = release.get_future().share();
    std::vector<std::optional<int>> results;
    runOffMain<int>(
        &context,
        [released] {
            released.wait();
            return 7;
        },
        [&](std::optional<int> result) { results.push_back(result); }, 0.02);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, waitMs));
    EXPECT_EQ(results, (std::vector<std::optional<int>>{std::nullopt}));

    release.set_value();
    settle();
    // After the worker is released and settled, the late 7 has not been appended; the nullopt
    // stays the only delivery.
    EXPECT_EQ(results, (std::vector<std::optional<int>>{std::nullopt}));
}

TEST(OffMain, AResultBeforeTheDeadlineIsDeliveredAndTheDeadlineThenDoesNothing) {
    QObject context;
    std::vector<std::optional<int>> results;
    runOffMain<int>(
        &context, [] { return 5; }, [&](std::optional<int> result) { results.push_back(result); }, 0.5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, waitMs));

    bool pastDeadline = false;
    // 0.6 s is past the 0.5 s deadline; the deadline must add nothing to the result already
    // delivered.
    runAfter(&context, 0.6, [&] { pastDeadline = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pastDeadline; }, waitMs));
    EXPECT_EQ(results, (std::vector<std::optional<int>>{5}));
}

TEST(OffMain, WithoutADeadlineSlowWorkStillDelivers) {
    QObject context;
    std::promise<void> release;
    auto released = release.get_future().share();
    std::vector<std::optional<int>> results;
    runOffMain<int>(
        &context,
        [released] {
            released.wait();
            return 9;
        },
        [&](std::optional<int> result) { results.push_back(result); });
    bool later = false;
    // With no deadline, 0.05 s of waiting delivers nothing, not even a nullopt.
    runAfter(&context, 0.05, [&] { later = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later; }, waitMs));
    EXPECT_TRUE(results.empty());

    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, waitMs));
    EXPECT_EQ(results, (std::vector<std::optional<int>>{9}));
}

// Work that may hang runs where the quit does not wait for it: the application waits for the global pool.
TEST(OffMain, BoundedWorkRunsOutsideThePoolAndItsDeadlineStands) {
    QObject context;
    std::promise<void> release;
    auto released = release.get_future().share();
    std::vector<std::optional<int>> results;
    QThread* doneThread = nullptr;
    runOffMainBounded<int>(
        &context,
        [released] {
            released.wait();
            return 3;
        },
        [&](std::optional<int> result) {
            doneThread = QThread::currentThread();
            results.push_back(result);
        },
        0.02);
    // waitForDone(0) returns true only if the global pool is idle right now. The blocked bounded
    // work therefore is not running on the pool.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, waitMs));
    EXPECT_EQ(doneThread, QCoreApplication::instance()->thread());

    // The first worker is released and its late 3 is dropped. The second call, with a 10 s
    // deadline, delivers 4, so the results are {nullopt, 4}.
    release.set_value();
    runOffMainBounded<int>(
        &context, [] { return 4; }, [&](std::optional<int> result) { results.push_back(result); }, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, waitMs));
    EXPECT_EQ(results, (std::vector<std::optional<int>>{std::nullopt, 4}));
}

// Work on a thread of its own without a deadline waits as long as it takes, and the quit never waits for it;
// as a future too, which hands its result on like any other.
TEST(OffMain, WorkOnAThreadOfItsOwnIsWaitedForOnlyByItsCaller) {
    QObject context;
    std::promise<void> release;
    auto released = release.get_future().share();
    std::vector<std::optional<int>> results;
    runOnOwnThread<int>(
        &context,
        [released] {
            released.wait();
            return 6;
        },
        [&](std::optional<int> result) { results.push_back(result); });
    const QFuture<int> future = futureOnOwnThread<int>([released] {
        released.wait();
        return 8;
    });
    // The own-thread worker and the future's worker are both blocked, yet the global pool is idle.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(0));
    bool later = false;
    runAfter(&context, 0.05, [&] { later = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later; }, waitMs));
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(future.isFinished());

    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty() && future.isFinished(); }, waitMs));
    EXPECT_EQ(results, (std::vector<std::optional<int>>{6}));
    EXPECT_EQ(future.result(), 8);
}

// The application object is destroyed while a worker hands its result over: the worker is held at each of its
// moves and copies of what it hands over in turn, until the object is gone. The process ends normally each time,
// and nothing is delivered.
struct HandOverCase {
    const char* name;
    const char* path;
};

class OffMainAtTheEnd : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(OffMainAtTheEnd, AResultHandedOverWhileTheApplicationEndsIsDropped) {
    // Exit code the helper uses when the worker never reached the requested hand-over, which ends
    // the loop.
    constexpr int neverCameThere = 3;
    int handOver = 1;
    // Each pass holds the worker at the next hand-over, from the first on, until the helper
    // reports there is none left; 30 caps the loop.
    for (; handOver < 30; ++handOver) {
        QProcess child;
        // The helper program gets the worker kind and the number of the hand-over at which to hold
        // it.
        child.start(QStringLiteral(TOLVENMARK_END_WHILE_HANDING_OVER),
                    {QString::fromLatin1(GetParam().path), QString::number(handOver)});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
        // NormalExit means the child was not killed by a signal; the output is shown if it was.
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
        if (child.exitCode() == neverCameThere) {
            break;
        }
        ASSERT_EQ(child.exitCode(), 0) << "held at hand-over " << handOver << ":\n" << output.constData();
        // The helper prints "delivered" only if the callback ran.
        EXPECT_FALSE(output.contains("delivered")) << output.constData();
    }
    // Stopping at 1 would mean no hand-over was ever held, so nothing was tested.
    EXPECT_GT(handOver, 1) << "the worker was never held";
}

INSTANTIATE_TEST_SUITE_P(Workers, OffMainAtTheEnd,
                         ::testing::Values(HandOverCase{"onAThreadOfItsOwn", "ownThread"},
                                           HandOverCase{"finishingAFuture", "future"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
