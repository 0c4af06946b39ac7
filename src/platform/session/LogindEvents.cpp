#include "platform/session/LogindEvents.h"

#include "platform/session/SessionLog.h"

#include <QDBusError>
#include <QPointer>

namespace tolvenmark {

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString interface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindEvents::LogindEvents(QDBusConnection systemBus, QObject* parent)
    : QObject(parent), m_bus(std::move(systemBus)),
      m_sleepLock(m_bus, QStringLiteral("sleep"), QStringLiteral("Take the last reading before sleep")),
      m_shutdownLock(m_bus, QStringLiteral("shutdown"), QStringLiteral("Take the last reading before power-off")) {
    connect(&m_sleepLock, &DelayInhibitor::answered, this, &LogindEvents::onLockAnswered);
    connect(&m_shutdownLock, &DelayInhibitor::answered, this, &LogindEvents::onLockAnswered);
}

LogindEvents::~LogindEvents() = default;

void LogindEvents::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    if (!m_bus.isConnected()) {
        setState(SourceState::unavailable, QStringLiteral("no system bus: ") + m_bus.lastError().message());
        return;
    }
    // The signals are matched on logind's name, so a process that merely claims to be logind is not heard.
    m_bus.connect(service, path, interface, QStringLiteral("PrepareForSleep"), QStringLiteral("b"), this,
                  SLOT(onPrepareForSleep(bool)));
    m_bus.connect(service, path, interface, QStringLiteral("PrepareForShutdown"), QStringLiteral("b"), this,
                  SLOT(onPrepareForShutdown(bool)));
    watchOwner(m_watcher, m_bus, service, this, &LogindEvents::onOwnerChanged);
    // The first answer also tells whether logind is there at all.
    m_sleepLock.take();
    m_shutdownLock.take();
}

void LogindEvents::onPrepareForSleep(bool starting) {
    if (starting) {
        if (m_sleeping) {
            return;
        }
        m_sleeping = true;
        qCInfo(logSession, "The system is going to sleep");
        const QPointer<LogindEvents> self(this);
        Q_EMIT willSleep();
        if (self) {
            m_sleepLock.release();
        }
        return;
    }
    m_sleepLock.take();
    if (!m_sleeping) {
        return;
    }
    m_sleeping = false;
    qCInfo(logSession, "The system woke up");
    Q_EMIT didWake();
}

void LogindEvents::onPrepareForShutdown(bool starting) {
    if (starting) {
        if (m_shuttingDown) {
            return;
        }
        m_shuttingDown = true;
        qCInfo(logSession, "The system is going to power off");
        const QPointer<LogindEvents> self(this);
        Q_EMIT willPowerOff();
        if (self) {
            m_shutdownLock.release();
        }
        return;
    }
    // The shutdown was cancelled.
    m_shuttingDown = false;
    m_shutdownLock.take();
}

void LogindEvents::onOwnerChanged(const QString&, const QString& oldOwner, const QString& newOwner) {
    // Locks taken from a logind that went away mean nothing to its successor.
    m_sleepLock.release();
    m_shutdownLock.release();
    if (!newOwner.isEmpty()) {
        m_sleepLock.take();
        m_shutdownLock.take();
        return;
    }
    setState(SourceState::unavailable, QStringLiteral("logind left the system bus (was %1)").arg(oldOwner));
    m_shuttingDown = false;
    if (m_sleeping) {
        // No wake will come from a logind that is gone, and running this code means the system is awake.
        m_sleeping = false;
        Q_EMIT didWake();
    }
}

void LogindEvents::onLockAnswered(const QDBusError& error) {
    if (!error.isValid()) {
        setState(SourceState::available, {});
        return;
    }
    if (meansServiceAbsent(error)) {
        setState(SourceState::unavailable, describe(error));
        return;
    }
    // logind is there and its signals still come, but it would not wait for us.
    setState(SourceState::available, {});
    if (!m_lockFailureLogged) {
        m_lockFailureLogged = true;
        qCWarning(logSession,
                  "Couldn't take a delay inhibitor from logind (%s: %s); a sleep may be noticed only "
                  "after the wake",
                  qUtf8Printable(error.name()), qUtf8Printable(error.message()));
    }
}

void LogindEvents::setState(SourceState state, const QString& why) {
    if (state == m_state) {
        return;
    }
    m_state = state;
    if (state == SourceState::unavailable) {
        qCInfo(logSession, "logind is unavailable (%s); sleep, wake and power-off go unnoticed", qUtf8Printable(why));
    } else {
        qCInfo(logSession, "logind is available: sleep, wake and power-off are followed");
    }
    Q_EMIT stateChanged(state);
}

} // namespace tolvenmark
