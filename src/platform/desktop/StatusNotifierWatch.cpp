/*
 * Tracks whether the session bus has an owner of org.kde.StatusNotifierWatcher and whether that
 * watcher reports a registered host, and emits changed() only when either flag flips. A
 * QDBusServiceWatcher follows the name's owner. The watcher's two host signals start an
 * asynchronous property read. readNow instead makes two blocking calls, each with a short timeout.
 * Every read bumps m_read, and an asynchronous answer is applied only if no later read has started
 * since, so a stale answer never overwrites a newer state.
 */
#include "platform/desktop/StatusNotifierWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace tolvenmark {

namespace {

const QString service = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString path = QStringLiteral("/StatusNotifierWatcher");
// The blocking read stays short; an answer that is only late must not read as "no host".
constexpr int timeoutMs = 250;
// An asynchronous read blocks nothing, so it can wait far longer than the blocking one.
constexpr int asyncTimeoutMs = 5000;

// Properties.Get takes the interface and the property name; here the interface name equals the
// service name.
QDBusMessage hostQuery() {
    QDBusMessage query = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    query << service << QStringLiteral("IsStatusNotifierHostRegistered");
    return query;
}

// An error reply, a timeout or an empty argument list counts as no host. The property arrives
// wrapped in a variant, which is unwrapped before toBool.
bool hostIn(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

} // namespace

StatusNotifierWatch::StatusNotifierWatch(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus)),
      m_watcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange) {
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &StatusNotifierWatch::ownerChanged);
    if (!m_bus.isConnected()) {
        return;
    }
    // QDBusConnection::connect takes a slot signature, so the two host signals reach the private
    // slot hostsChanged by name.
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
        m_bus.connect(service, path, service, QString::fromLatin1(signal), this, SLOT(hostsChanged()));
    }
}

StatusNotifierWatch::~StatusNotifierWatch() = default;

void StatusNotifierWatch::readNow() {
    if (!m_bus.isConnected()) {
        return;
    }
    // The bump makes any asynchronous host read still in flight obsolete, so its answer cannot
    // override what this blocking read finds.
    ++m_read;
    QDBusMessage owner =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    owner << service;
    const QDBusMessage ownerReply = m_bus.call(owner, QDBus::Block, timeoutMs);
    // The host is only asked about when the watcher exists; without one, the second call is
    // skipped and both flags fall.
    const bool hasWatcher = ownerReply.type() == QDBusMessage::ReplyMessage && !ownerReply.arguments().isEmpty() &&
                            ownerReply.arguments().constFirst().toBool();
    set(hasWatcher, hasWatcher && hostIn(m_bus.call(hostQuery(), QDBus::Block, timeoutMs)));
}

void StatusNotifierWatch::ownerChanged(const QString&, const QString&, const QString& newOwner) {
    // An empty new owner means the watcher left the bus. Both flags drop at once, and the bump
    // discards pending reads.
    if (newOwner.isEmpty()) {
        ++m_read;
        set(false, false);
        return;
    }
    set(true, m_hasHost);
    readHost();
}

void StatusNotifierWatch::hostsChanged() {
    readHost();
}

void StatusNotifierWatch::readHost() {
    // The number is captured, so the answer is ignored if readNow, an owner loss or another
    // readHost bumps m_read first. The pending-call watcher is deleted either way.
    const unsigned read = ++m_read;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(hostQuery(), asyncTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, read](QDBusPendingCallWatcher* finished) {
        if (read == m_read) {
            hostRead(finished);
        }
        finished->deleteLater();
    });
}

void StatusNotifierWatch::hostRead(QDBusPendingCallWatcher* call) {
    set(m_hasWatcher, m_hasWatcher && hostIn(call->reply()));
}

void StatusNotifierWatch::set(bool hasWatcher, bool hasHost) {
    // Only a real change emits, so repeated reads with the same result stay silent.
    if (hasWatcher == m_hasWatcher && hasHost == m_hasHost) {
        return;
    }
    m_hasWatcher = hasWatcher;
    m_hasHost = hasHost;
    Q_EMIT changed();
}

} // namespace tolvenmark
