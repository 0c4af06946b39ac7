#include "platform/session/SessionManagerWatch.h"

#include "support/Log.h"
#include "support/Observable.h"

namespace tolvenmark {

namespace {

constexpr int lookupTimeoutMs = 2000;

} // namespace

SessionManagerWatch::SessionManagerWatch(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus)) {}

void SessionManagerWatch::start() {
    if (m_started || !m_bus.isConnected()) {
        return;
    }
    m_started = true;
    m_watcher.setConnection(m_bus);
    m_watcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    for (const QString& service : sessionManagerNames()) {
        m_watcher.addWatchedService(service);
    }
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &SessionManagerWatch::look);
    look();
}

void SessionManagerWatch::look() {
    findSessionManager(m_bus, lookupTimeoutMs, this, [this](std::optional<SessionManager> found) {
        if (found != m_current) {
            qCInfo(logRestart, "Session manager: %s", found ? std::string(name(*found)).c_str() : "none");
        }
        assignIfChanged(m_current, found, this, &SessionManagerWatch::currentChanged);
    });
}

} // namespace tolvenmark
