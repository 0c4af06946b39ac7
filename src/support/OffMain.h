#pragma once

#include "support/MainThreadPost.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

namespace tolvenmark {

namespace detail {

// What a worker calls with its result, once: it reaches `done` on the main thread unless `context` died or
// the deadline came first (which hands `done` none). A result that comes once the application has begun to end
// is dropped (postToMainThread).
template <class T>
std::function<void(std::optional<T>)> offMainDelivery(QObject* context, std::function<void(std::optional<T>)> done,
                                                      std::optional<double> deadlineSeconds) {
    openMainThreadPost();
    struct Shared {
        std::atomic<bool> delivered{false};
        QPointer<QObject> context;
        std::function<void(std::optional<T>)> done;
    };
    auto shared = std::make_shared<Shared>();
    shared->context = context;
    shared->done = std::move(done);

    // The context is only looked at on the main thread.
    auto deliver = [shared](std::optional<T> result) {
        if (shared->context && !shared->delivered.exchange(true)) {
            shared->done(std::move(result));
        }
    };
    if (deadlineSeconds) {
        const double ms = std::ceil(std::max(0.0, *deadlineSeconds) * 1000.0);
        QTimer::singleShot(static_cast<int>(std::min(ms, 2.0e9)), context, [deliver] { deliver(std::nullopt); });
    }
    // The worker hands its reference on to the queued call, so `done` and what it captures are released on
    // the main thread, never on the worker's. Called once.
    return [deliver](std::optional<T> result) mutable {
        postToMainThread(
            [deliver = std::move(deliver), result = std::move(result)]() mutable { deliver(std::move(result)); });
    };
}

} // namespace detail

// Runs `work` on the global thread pool and hands its result to `done` on the main thread. Nothing is
// delivered once `context` is destroyed. With a deadline, `done` receives none when the work has not
// finished by then, and the late result is dropped. The process waits for the pool at exit: work that may
// hang goes to runOffMainBounded. Call on the main thread.
template <class T>
void runOffMain(QObject* context, std::function<T()> work, std::function<void(std::optional<T>)> done,
                std::optional<double> deadlineSeconds = std::nullopt) {
    auto hand = detail::offMainDelivery<T>(context, std::move(done), deadlineSeconds);
    QThreadPool::globalInstance()->start(
        [work = std::move(work), hand = std::move(hand)]() mutable { hand(std::optional<T>(work())); });
}

// Like runOffMain, but on a thread of its own, which quitting never waits for: for a read of something outside
// the process (a volume, a bus, a server, /proc under memory pressure) that may never return. With a deadline,
// `done` receives none once it passes, and what the thread finds later is dropped; a thread stuck for good is
// left behind. `work` must own what it uses. Without a thread to be had, `done` receives none (at the deadline,
// when there is one). Call on the main thread.
template <class T>
void runOnOwnThread(QObject* context, std::function<T()> work, std::function<void(std::optional<T>)> done,
                    std::optional<double> deadlineSeconds = std::nullopt) {
    auto hand = detail::offMainDelivery<T>(context, std::move(done), deadlineSeconds);
    try {
        std::thread([work = std::move(work), hand]() mutable { hand(std::optional<T>(work())); }).detach();
    } catch (const std::system_error&) {
        if (!deadlineSeconds) {
            hand(std::nullopt);
        }
    }
}

// runOnOwnThread with a deadline.
template <class T>
void runOffMainBounded(QObject* context, std::function<T()> work, std::function<void(std::optional<T>)> done,
                       double deadlineSeconds) {
    runOnOwnThread<T>(context, std::move(work), std::move(done), deadlineSeconds);
}

// The result of `work`, run on a thread of its own that quitting never waits for, as a future; a thread that
// cannot be had cancels it. `work` must own what it uses. Any thread.
template <class T> QFuture<T> futureOnOwnThread(std::function<T()> work) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    try {
        std::thread([work = std::move(work), promise] {
            promise->addResult(work());
            promise->finish();
        }).detach();
    } catch (const std::system_error&) {
        future.cancel();
        promise->finish();
    }
    return future;
}

} // namespace tolvenmark
