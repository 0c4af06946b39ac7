#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <utility>

namespace tolvenmark {

// Hands the future's result to `continuation` on the main thread once it is ready, unless `owner` is gone by
// then; a cancelled future hands nothing. Qt 6.4's then(context, …) must not outlive its context (it asserts,
// or posts to no object), so the continuation is bound to the application, which outlives every owner, and
// looks at a guard of `owner` first. Call on the main thread.
template <class T, class F> void whenReady(QFuture<T> future, QObject* owner, F continuation) {
    future.then(QCoreApplication::instance(),
                [guard = QPointer<QObject>(owner), continuation = std::move(continuation)](const T& value) mutable {
                    if (guard) {
                        continuation(value);
                    }
                });
}

} // namespace tolvenmark
