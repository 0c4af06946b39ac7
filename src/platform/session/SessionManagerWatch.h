#pragma once

#include "platform/session/RebootRequests.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>

namespace tolvenmark {

// Which desktop session manager is on the session bus, followed as managers come and go, so that the restart
// confirmation promises what the restart will do. None until the first answer, and without a bus; a look the bus
// cannot answer keeps what was known and is tried again a few times. Main thread only; never blocks.
class SessionManagerWatch : public QObject {
    Q_OBJECT

public:
    explicit SessionManagerWatch(QDBusConnection sessionBus, QObject* parent = nullptr);

    // Asks the bus once and follows the managers' names from then on.
    void start();
    const std::optional<SessionManager>& current() const { return m_current; }

Q_SIGNALS:
    void currentChanged();

private:
    // `failedBefore`: how many looks in a row failed before this one; a few are tried again.
    void look(int failedBefore = 0);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    QTimer m_retry;
    std::optional<SessionManager> m_current;
    bool m_started = false;
    std::uint64_t m_looks = 0;
    int m_failedLooks = 0;
};

} // namespace tolvenmark
