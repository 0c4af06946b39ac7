#include "platform/session/ScreenSaverEvents.h"

#include "platform/session/SessionLog.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tolvenmark {

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString interface = QStringLiteral("org.freedesktop.ScreenSaver");

constexpr int getActiveTimeoutMs = 2000;

} // namespace

ScreenSaverEvents::ScreenSaverEvents(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus)) {}

ScreenSaverEvents::~ScreenSaverEvents() = default;

void ScreenSaverEvents::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    if (!m_bus.isConnected()) {
        setState(SourceState::unavailable, QStringLiteral("no session bus: ") + m_bus.lastError().message());
        return;
    }
    m_bus.connect(service, path, interface, QStringLiteral("ActiveChanged"), QStringLiteral("b"), this,
                  SLOT(onActiveChanged(bool)));
    // A screen saver that starts after us (or again) is picked up when it claims its name.
    watchOwner(m_watcher, m_bus, service, this, &ScreenSaverEvents::onOwnerChanged);
    askActive();
}

void ScreenSaverEvents::askActive() {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetActive"));
    // Asking must not start a screen saver the desktop does not run.
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, getActiveTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ScreenSaverEvents::onActiveReply);
}

void ScreenSaverEvents::onActiveReply(QDBusPendingCallWatcher* watcher) {
    const QDBusPendingReply<bool> reply = *watcher;
    watcher->deleteLater();
    if (reply.isError()) {
        const QDBusError error = reply.error();
        // A service that is there but slow may still send its signal; one without GetActive has none.
        setState(meansServiceAbsent(error) ? SourceState::unavailable : SourceState::available,
                 describe(error));
        return;
    }
    setState(SourceState::available, {});
    if (m_knowsActive) {
        setActive(reply.value());
        return;
    }
    // The state found at start is where changes are counted from; it is no change itself.
    m_knowsActive = true;
    m_active = reply.value();
}

void ScreenSaverEvents::onActiveChanged(bool active) {
    setState(SourceState::available, {});
    m_knowsActive = true;
    setActive(active);
}

void ScreenSaverEvents::onOwnerChanged(const QString&, const QString&, const QString& newOwner) {
    if (!newOwner.isEmpty()) {
        askActive();
        return;
    }
    // A screen saver that goes away while active would otherwise leave the displays asleep for good.
    setActive(false);
    setState(SourceState::unavailable, QStringLiteral("the screen saver left the session bus"));
}

void ScreenSaverEvents::setActive(bool active) {
    if (active == m_active) {
        return;
    }
    m_active = active;
    if (active) {
        Q_EMIT screensDidSleep();
    } else {
        Q_EMIT screensDidWake();
    }
}

void ScreenSaverEvents::setState(SourceState state, const QString& why) {
    if (state == m_state) {
        return;
    }
    m_state = state;
    if (state == SourceState::unavailable) {
        qCInfo(logSession, "The screen saver is unavailable (%s); display sleep goes unnoticed", qUtf8Printable(why));
    } else {
        qCInfo(logSession, "The screen saver is available: display sleep and wake are followed");
    }
    Q_EMIT stateChanged(state);
}

} // namespace tolvenmark
