#pragma once

#include "platform/session/DelayInhibitor.h"
#include "platform/session/SourceState.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

class QDBusError;

namespace tolvenmark {

// System sleep, wake and power-off from systemd-logind (org.freedesktop.login1.Manager's PrepareForSleep
// and PrepareForShutdown). A delay inhibitor is held for each, so that logind waits until the handlers of
// willSleep and willPowerOff have run; without it (refused, or logind too old) a sleep may only be seen
// after the wake. Everything is asynchronous: no call made here waits for logind.
class LogindEvents : public QObject {
    Q_OBJECT

public:
    explicit LogindEvents(QDBusConnection systemBus, QObject* parent = nullptr);
    ~LogindEvents() override;

    // Subscribes and asks for the inhibitors; once, later calls do nothing.
    void start();

    SourceState state() const { return m_state; }
    bool holdsSleepInhibitor() const { return m_sleepLock.isHeld(); }
    bool holdsShutdownInhibitor() const { return m_shutdownLock.isHeld(); }

Q_SIGNALS:
    // The system is about to sleep. The sleep inhibitor is released when every handler has returned.
    void willSleep();
    // The system woke up; only ever after willSleep.
    void didWake();
    // The system is about to power off or reboot. The shutdown inhibitor is released when every handler
    // has returned.
    void willPowerOff();
    void stateChanged(tolvenmark::SourceState state);

private Q_SLOTS:
    void onPrepareForSleep(bool starting);
    void onPrepareForShutdown(bool starting);

private:
    void onOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    void onLockAnswered(const QDBusError& error);
    void setState(SourceState state, const QString& why);

    QDBusConnection m_bus;
    DelayInhibitor m_sleepLock;
    DelayInhibitor m_shutdownLock;
    QDBusServiceWatcher m_watcher;
    SourceState m_state = SourceState::checking;
    bool m_started = false;
    bool m_sleeping = false;
    bool m_shuttingDown = false;
    bool m_lockFailureLogged = false;
};

} // namespace tolvenmark
