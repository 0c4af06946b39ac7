/*
 * Merges bursts of changed() calls into one deferred handler call: the first call disarms and
 * queues a zero-delay run, and later calls are ignored until it runs. The observer is a child of
 * the consumer and dies with it.
 */
#include "support/ChangeObserver.h"

#include <QTimer>

namespace tolvenmark {

ChangeObserver::ChangeObserver(QObject* consumer, std::function<void()> handler)
    : QObject(consumer), m_handler(std::move(handler)) {}

void ChangeObserver::changed() {
    if (!m_armed) {
        return;
    }
    m_armed = false;
    QTimer::singleShot(0, this, [this] {
        // The observer is re-armed before the handler runs, so a change raised inside the handler
        // schedules one more run.
        m_armed = true;
        m_handler();
    });
}

ChangeObserver& observe(QObject* consumer, std::function<void()> handler) {
    return *new ChangeObserver(consumer, std::move(handler));
}

} // namespace tolvenmark
