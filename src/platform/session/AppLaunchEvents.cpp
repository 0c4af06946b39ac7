#include "platform/session/AppLaunchEvents.h"

#include "platform/session/SessionLog.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tolvenmark {

namespace {

const QString service = QStringLiteral("org.freedesktop.systemd1");
const QString path = QStringLiteral("/org/freedesktop/systemd1");
const QString interface = QStringLiteral("org.freedesktop.systemd1.Manager");

constexpr int subscribeTimeoutMs = 2000;

bool hasSomethingBetween(QStringView name, QStringView prefix, QStringView suffix) {
    return name.size() > prefix.size() + suffix.size() && name.startsWith(prefix) && name.endsWith(suffix);
}

} // namespace

bool isAppLaunchUnit(QStringView unitName) {
    constexpr QStringView prefix = u"app-";
    if (hasSomethingBetween(unitName, prefix, u".scope")) {
        return true;
    }
    // A template without an instance ("app-foo@.service") is only a recipe, never a running app.
    return hasSomethingBetween(unitName, prefix, u".service") && !unitName.endsWith(u"@.service");
}

AppLaunchEvents::AppLaunchEvents(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus)) {}

AppLaunchEvents::~AppLaunchEvents() = default;

void AppLaunchEvents::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    if (!m_bus.isConnected()) {
        setState(SourceState::unavailable, QStringLiteral("no session bus: ") + m_bus.lastError().message());
        return;
    }
    // Matched before subscribing, so that no unit created in between is missed.
    // UnitNew(s name, o path). The slot takes the whole message: Qt 6.4 refuses to connect a slot with a
    // QDBusObjectPath parameter here.
    m_bus.connect(service, path, interface, QStringLiteral("UnitNew"), QStringLiteral("so"), this,
                  SLOT(onUnitNew(QDBusMessage)));
    watchOwner(m_watcher, m_bus, service, this, &AppLaunchEvents::onOwnerChanged);
    subscribe();
}

void AppLaunchEvents::subscribe() {
    // The user manager emits its unit signals only while some client is subscribed.
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Subscribe"));
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, subscribeTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &AppLaunchEvents::onSubscribeReply);
}

void AppLaunchEvents::onSubscribeReply(QDBusPendingCallWatcher* watcher) {
    const QDBusPendingReply<> reply = *watcher;
    watcher->deleteLater();
    if (reply.isError() && reply.error().name() != QLatin1String("org.freedesktop.systemd1.AlreadySubscribed")) {
        // Unsubscribed, the manager sends no UnitNew, whatever the reason.
        setState(SourceState::unavailable, describe(reply.error()));
        return;
    }
    setState(SourceState::available, {});
}

void AppLaunchEvents::onUnitNew(const QDBusMessage& message) {
    const QString unitName = message.arguments().value(0).toString();
    if (isAppLaunchUnit(unitName)) {
        qCDebug(logSession, "App launched: %s", qUtf8Printable(unitName));
        Q_EMIT appLaunched(unitName);
    }
}

void AppLaunchEvents::onOwnerChanged(const QString&, const QString&, const QString& newOwner) {
    if (!newOwner.isEmpty()) {
        // A restarted manager has forgotten our subscription.
        subscribe();
        return;
    }
    setState(SourceState::unavailable, QStringLiteral("the user manager left the session bus"));
}

void AppLaunchEvents::setState(SourceState state, const QString& why) {
    if (state == m_state) {
        return;
    }
    m_state = state;
    if (state == SourceState::unavailable) {
        qCInfo(logSession, "The systemd user manager is unavailable (%s); app launches go unnoticed",
               qUtf8Printable(why));
    } else {
        qCInfo(logSession, "The systemd user manager is available: app launches are followed");
    }
    Q_EMIT stateChanged(state);
}

} // namespace tolvenmark
