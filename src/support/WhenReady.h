#pragma once

#include "support/MainThreadPost.h"

#include <QFuture>
#include <QPointer>
#include <thread>
#include <utility>

namespace tolvenmark {

// Hands the future's result to `continuation` on the main thread once it is ready, unless `owner` is gone by
// then; a cancelled future hands nothing, and neither does one that finishes once the application has begun to
// end. A future ready already hands its result at once. Qt 6.4's then(context, …) must not outlive its context,
// and its worker reaches the context through a pointer the main thread may be destroying, so the worker that
// finishes the future queues the continuation with postToMainThread instead. Call on the main thread.
template <class T, class F> void whenReady(QFuture<T> future, QObject* owner, F continuation) {
    openMainThreadPost();
    future.then([caller = std::this_thread::get_id(), guard = QPointer<QObject>(owner),
                 continuation = std::move(continuation)](const T& value) mutable {
        if (std::this_thread::get_id() == caller) {
            if (guard) {
                continuation(value);
            }
            return;
        }
        postToMainThread([guard = std::move(guard), continuation = std::move(continuation), value]() mutable {
            if (guard) {
                continuation(value);
            }
        });
    });
}

} // namespace tolvenmark
