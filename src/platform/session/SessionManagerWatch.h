#pragma once

#include "platform/session/RebootRequests.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <optional>

namespace tolvenmark {

// Which desktop session manager is on the session bus, followed as managers come and go, so that the restart
// confirmation promises what the restart will do. None until the first answer, and without a bus. Main thread
// only; never blocks.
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
    void look();

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    std::optional<SessionManager> m_current;
    bool m_started = false;
};

} // namespace tolvenmark
