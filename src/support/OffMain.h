#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace tolvenmark {

// Runs `work` on the global thread pool and hands its result to `done` on the main thread. Nothing is
// delivered once `context` is destroyed. With a deadline, `done` receives none when the work has not
// finished by then, and the late result is dropped. Call on the main thread.
template <class T>
void runOffMain(QObject* context, std::function<T()> work, std::function<void(std::optional<T>)> done,
                std::optional<double> deadlineSeconds = std::nullopt) {
    struct Shared {
        std::atomic<bool> delivered{false};
        QPointer<QObject> context;
        std::function<void(std::optional<T>)> done;
    };
    auto shared = std::make_shared<Shared>();
    shared->context = context;
    shared->done = std::move(done);

    // Deliveries go through the application object, which outlives every context; the context itself is
    // only looked at on the main thread.
    auto deliver = [shared](std::optional<T> result) {
        if (shared->context && !shared->delivered.exchange(true)) {
            shared->done(std::move(result));
        }
    };
    if (deadlineSeconds) {
        const double ms = std::ceil(std::max(0.0, *deadlineSeconds) * 1000.0);
        QTimer::singleShot(static_cast<int>(std::min(ms, 2.0e9)), context,
                           [deliver] { deliver(std::nullopt); });
    }
    // The worker passes its reference on to the queued call, so `done` and what it captures are released on
    // the main thread, never on a pool thread.
    QThreadPool::globalInstance()->start([work = std::move(work), deliver]() mutable {
        std::optional<T> result(work());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [deliver = std::move(deliver), result = std::move(result)]() mutable { deliver(std::move(result)); },
            Qt::QueuedConnection);
    });
}

} // namespace tolvenmark
