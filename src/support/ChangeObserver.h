#pragma once

#include <QObject>
#include <functional>

namespace tolvenmark {

// Observes change signals for one consumer: the first change after arming fires once and schedules a
// main-thread task that re-arms and then runs the handler. A burst of changes within one turn of the event
// loop therefore gives one run, after the changes were applied. The observer is a child of the consumer,
// so nothing runs once the consumer is destroyed.
class ChangeObserver : public QObject {
    Q_OBJECT

public:
    ChangeObserver(QObject* consumer, std::function<void()> handler);

    template <class Sender, class Signal>
    ChangeObserver& watch(const Sender* sender, Signal signal) {
        connect(sender, signal, this, &ChangeObserver::changed);
        return *this;
    }

    bool isArmed() const { return m_armed; }

public Q_SLOTS:
    void changed();

private:
    std::function<void()> m_handler;
    bool m_armed = true;
};

// Convenience: `observe(consumer, handler).watch(a, &A::xChanged).watch(b, &B::yChanged);`
ChangeObserver& observe(QObject* consumer, std::function<void()> handler);

} // namespace tolvenmark
