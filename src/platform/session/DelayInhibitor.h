#pragma once

#include "support/UniqueFd.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusError;
class QDBusPendingCallWatcher;

namespace tolvenmark {

// One logind "delay" inhibitor lock. While its file descriptor is open, logind waits (at most
// InhibitDelayMaxSec) before it sleeps or shuts down, so that our handlers can finish first; closing the
// descriptor lets it go on. See org.freedesktop.login1(5), "Inhibitor locks".
class DelayInhibitor : public QObject {
    Q_OBJECT

public:
    // `what` is logind's lock kind ("sleep" or "shutdown"); `why` is shown to the user by tools that list
    // the locks.
    DelayInhibitor(QDBusConnection systemBus, QString what, QString why, QObject* parent = nullptr);
    ~DelayInhibitor() override;

    // Asks logind for the lock, without waiting for the answer. Does nothing while the lock is held or asked.
    void take();
    // Closes the lock at once; a lock still being asked for is closed as soon as it arrives.
    void release();

    bool isHeld() const { return m_fd.isValid(); }
    bool isAsking() const { return m_asking; }

Q_SIGNALS:
    // logind answered a take(): an invalid error when it granted the lock.
    void answered(const QDBusError& error);

private:
    void onReply(QDBusPendingCallWatcher* watcher);

    QDBusConnection m_bus;
    QString m_what;
    QString m_why;
    UniqueFd m_fd;
    bool m_asking = false;
    bool m_wanted = false;
};

} // namespace tolvenmark
