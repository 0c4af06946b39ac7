/*
 * Follows a logind session's lock and idle hints through a chain of asynchronous system-bus calls.
 * start() leads to findSession, which finds the session path by GetSession on the session id, or
 * else by GetUser and then the user's Display property. follow() subscribes to PropertiesChanged
 * and then reads GetAll, and the first successful read moves the state from checking to available.
 * A failure anywhere along the way while checking ends in standIn, which marks the source
 * unavailable and lets the screen saver drive locked and unlocked. Replies arrive through watchers
 * owned by this object, and the results are cached so that readers never wait.
 */
#include "platform/session/LoginSession.h"

#include "platform/session/SessionLog.h"
#include "support/Date.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <unistd.h>

namespace tolvenmark {

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString userInterface = QStringLiteral("org.freedesktop.login1.User");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

const QString lockedHint = QStringLiteral("LockedHint");
const QString idleHint = QStringLiteral("IdleHint");
const QString idleSinceHint = QStringLiteral("IdleSinceHintMonotonic");

// The path of a logind "(so)" reference: the user's Display is ("", "/") when the user has none.
std::optional<QString> referencedPath(const QVariant& value) {
    // A value that holds no D-Bus structure counts as no reference.
    if (!value.canConvert<QDBusArgument>()) {
        return std::nullopt;
    }
    const auto argument = value.value<QDBusArgument>();
    QString id;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> id >> path;
    argument.endStructure();
    // An empty path is treated like logind's "/" placeholder: no display session.
    if (path.path().isEmpty() || path.path() == QLatin1String("/")) {
        return std::nullopt;
    }
    return path.path();
}

} // namespace

LoginSession::Sources LoginSession::Sources::current() {
    // Fields in declaration order: system bus, session bus, session id, uid, clock, default call
    // timeout.
    Sources sources{
        QDBusConnection::systemBus(), QDBusConnection::sessionBus(), std::nullopt, ::getuid(), monotonicSeconds, {}};
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    // An unset or empty $XDG_SESSION_ID leaves sessionId empty, so findSession goes through the
    // user's display session instead.
    if (!id.isEmpty()) {
        sources.sessionId = id;
    }
    return sources;
}

// m_sources is declared before m_screenSaver, so its session bus is already initialized here.
LoginSession::LoginSession(Sources sources, QObject* parent)
    : QObject(parent), m_sources(std::move(sources)), m_screenSaver(m_sources.sessionBus) {}

LoginSession::~LoginSession() = default;

void LoginSession::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    // Without a system bus no call is made and the screen saver takes over at once.
    if (!m_sources.systemBus.isConnected()) {
        standIn(QStringLiteral("no system bus"));
        return;
    }
    findSession();
}

void LoginSession::asyncCall(const QDBusMessage& call, void (LoginSession::*onReply)(QDBusPendingCallWatcher*)) {
    auto* watcher = new QDBusPendingCallWatcher(
        m_sources.systemBus.asyncCall(call, static_cast<int>(m_sources.callTimeout.get().count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, onReply](QDBusPendingCallWatcher* finished) {
        // deleteLater because the watcher is still emitting finished; every reply handler shares
        // this cleanup through the member pointer.
        finished->deleteLater();
        (this->*onReply)(finished);
    });
}

void LoginSession::findSession() {
    if (m_sources.sessionId) {
        auto call =
            QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetSession"));
        call << *m_sources.sessionId;
        asyncCall(call, &LoginSession::onSessionFound);
        return;
    }
    auto call = QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetUser"));
    // GetUser takes the uid as a D-Bus uint32.
    call << static_cast<uint>(m_sources.uid);
    asyncCall(call, &LoginSession::onUserFound);
}

void LoginSession::onSessionFound(QDBusPendingCallWatcher* watcher) {
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
        standIn(describe(reply.error()));
        return;
    }
    follow(reply.value().path());
}

void LoginSession::onUserFound(QDBusPendingCallWatcher* watcher) {
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
        standIn(describe(reply.error()));
        return;
    }
    auto call =
        QDBusMessage::createMethodCall(service, reply.value().path(), propertiesInterface, QStringLiteral("Get"));
    call << userInterface << QStringLiteral("Display");
    asyncCall(call, &LoginSession::onDisplayFound);
}

void LoginSession::onDisplayFound(QDBusPendingCallWatcher* watcher) {
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (reply.isError()) {
        standIn(describe(reply.error()));
        return;
    }
    const auto path = referencedPath(reply.value().variant());
    if (!path) {
        standIn(QStringLiteral("the user has no display session"));
        return;
    }
    follow(*path);
}

void LoginSession::follow(const QString& path) {
    m_path = path;
    // Subscribed before the read, so no change between the two is lost.
    m_sources.systemBus.connect(service, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                                SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    readProperties();
}

void LoginSession::readProperties() {
    // m_path is always set by follow before any read is made.
    auto call = QDBusMessage::createMethodCall(service, *m_path, propertiesInterface, QStringLiteral("GetAll"));
    call << sessionInterface;
    asyncCall(call, &LoginSession::onProperties);
}

void LoginSession::onProperties(QDBusPendingCallWatcher* watcher) {
    const QDBusPendingReply<QVariantMap> reply = *watcher;
    if (reply.isError()) {
        // Once the session is followed, a failed re-read is ignored and the last known values
        // stay. Only the first read falls back to the screen saver, after unsubscribing and
        // forgetting the path.
        if (m_state == SourceState::checking) {
            m_sources.systemBus.disconnect(service, *m_path, propertiesInterface, QStringLiteral("PropertiesChanged"),
                                           this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
            m_path.reset();
            standIn(describe(reply.error()));
        }
        return;
    }
    const bool first = m_state == SourceState::checking;
    if (first) {
        m_state = SourceState::available;
        qCInfo(logSession, "Following the login session %s: its lock and idle hints", qUtf8Printable(*m_path));
        Q_EMIT stateChanged(m_state);
    }
    apply(reply.value(), first);
}

void LoginSession::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                       const QStringList& invalidated) {
    // Signals for other interfaces on the same object are dropped, as are those arriving before
    // the first read succeeds.
    if (interface != sessionInterface || m_state != SourceState::available) {
        return;
    }
    apply(changed, false);
    // Invalidated properties carry no value, so a fresh GetAll fetches them. Its reply passes
    // through apply with first false, so a lock change still emits.
    if (invalidated.contains(lockedHint) || invalidated.contains(idleHint) || invalidated.contains(idleSinceHint)) {
        readProperties();
    }
}

void LoginSession::apply(const QVariantMap& properties, bool first) {
    if (const auto idle = properties.find(idleHint); idle != properties.end()) {
        m_idleHint = idle->toBool();
    }
    if (const auto since = properties.find(idleSinceHint); since != properties.end()) {
        // The hint is in microseconds on the monotonic clock, so dividing gives seconds on that
        // same clock: 5000000 becomes 5.0.
        m_idleSince = static_cast<double>(since->toULongLong()) / 1e6;
    }
    if (const auto lock = properties.find(lockedHint); lock != properties.end()) {
        if (first) {
            // The state found at start is where changes are counted from.
            m_locked = lock->toBool();
        } else {
            // After the first read, lock values go through setLocked, which emits only on change.
            setLocked(lock->toBool());
        }
    }
}

void LoginSession::standIn(const QString& why) {
    m_state = SourceState::unavailable;
    qCInfo(logSession, "No logind session to follow (%s); the screen saver stands in for the screen lock",
           qUtf8Printable(why));
    Q_EMIT stateChanged(m_state);
    // While standing in, the screen saver becoming active counts as a lock and its ending as an
    // unlock.
    connect(&m_screenSaver, &ScreenSaverEvents::screensDidSleep, this, &LoginSession::locked);
    connect(&m_screenSaver, &ScreenSaverEvents::screensDidWake, this, &LoginSession::unlocked);
    m_screenSaver.start();
}

void LoginSession::setLocked(bool nowLocked) {
    // Repeated values from PropertiesChanged emit nothing.
    if (nowLocked == m_locked) {
        return;
    }
    m_locked = nowLocked;
    if (nowLocked) {
        Q_EMIT locked();
    } else {
        Q_EMIT unlocked();
    }
}

bool LoginSession::isLocked() const {
    // While still checking, this answers the last value read, which starts as false.
    if (m_state == SourceState::unavailable) {
        return m_screenSaver.isActive();
    }
    return m_locked;
}

std::optional<double> LoginSession::idleSeconds() const {
    // Unknown while checking, when unavailable, or until IdleHint has been read.
    if (m_state != SourceState::available || !m_idleHint) {
        return std::nullopt;
    }
    if (!*m_idleHint) {
        return 0.0;
    }
    // A zero or missing timestamp, or no clock, leaves the duration unknown instead of counting
    // from zero.
    if (!m_idleSince || *m_idleSince <= 0 || !m_sources.monotonic) {
        return std::nullopt;
    }
    // With the clock at 1000.0 and idle since 940.0, this gives 60.0; a timestamp ahead of the
    // clock gives 0.
    return std::max(0.0, m_sources.monotonic() - *m_idleSince);
}

} // namespace tolvenmark
