/*
 * Asks logind's Manager.Inhibit for a "delay" lock without waiting, and keeps the returned
 * descriptor as the lock. take() records the wish and sends at most one request at a time. onReply
 * clears the asking flag, reports the outcome through answered, and keeps the descriptor only if
 * release() has not cleared the wish in the meantime. release() closes a held descriptor at once.
 */
#include "platform/session/DelayInhibitor.h"

#include "platform/session/SessionLog.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <fcntl.h>

namespace tolvenmark {

namespace {

// Asked without waiting, so the bound only limits how long a hung logind keeps the request open.
constexpr int inhibitTimeoutMs = 5000;

} // namespace

DelayInhibitor::DelayInhibitor(QDBusConnection systemBus, QString what, QString why, QObject* parent)
    : QObject(parent), m_bus(std::move(systemBus)), m_what(std::move(what)), m_why(std::move(why)) {}

DelayInhibitor::~DelayInhibitor() = default;

void DelayInhibitor::take() {
    // The wish is set even on the early return, so release() followed by take() while a request is
    // open still keeps the lock when it arrives.
    m_wanted = true;
    if (isHeld() || m_asking) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    // Inhibit takes what, who, why and mode in this order.
    call << m_what << QStringLiteral("Tolvenmark") << m_why << QStringLiteral("delay");
    m_asking = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, inhibitTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DelayInhibitor::onReply);
}

void DelayInhibitor::release() {
    m_wanted = false;
    if (isHeld()) {
        qCDebug(logSession, "Released the %s delay inhibitor", qUtf8Printable(m_what));
    }
    m_fd.reset();
}

void DelayInhibitor::onReply(QDBusPendingCallWatcher* watcher) {
    m_asking = false;
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
    watcher->deleteLater();
    if (reply.isError()) {
        Q_EMIT answered(reply.error());
        return;
    }
    // The reply owns its descriptor and closes it when it goes; keep a duplicate of our own.
    const int fd = reply.value().isValid() ? ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3) : -1;
    // A negative value covers both a reply without a valid descriptor and a failed fcntl; the
    // duplicate is numbered 3 or above and closed on exec.
    if (fd < 0) {
        Q_EMIT answered(QDBusError(QDBusError::Failed, QStringLiteral("logind's reply held no file descriptor")));
        return;
    }
    // Wrapped at once, so that when release() came during the request, the duplicate is closed as
    // this scope ends.
    UniqueFd lock(fd);
    if (m_wanted) {
        m_fd = std::move(lock);
        qCDebug(logSession, "Holding a %s delay inhibitor", qUtf8Printable(m_what));
    }
    // Success is reported even when the granted lock was dropped because it was no longer wanted.
    Q_EMIT answered(QDBusError());
}

} // namespace tolvenmark
