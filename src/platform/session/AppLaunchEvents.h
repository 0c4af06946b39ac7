#pragma once

#include "platform/session/SourceState.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringView>

class QDBusPendingCallWatcher;

namespace tolvenmark {

// Whether a new systemd user unit is an app being launched. Desktops start each app in a unit of its own,
// "app-<launcher>-<app id>-<random>.scope" or "app-<launcher>-<app id>@<random>.service" (systemd.io,
// "Desktop Environment Integration"); the app-*.slice units only group them.
bool isAppLaunchUnit(QStringView unitName);

// App launches, seen as new app units of the systemd user manager (org.freedesktop.systemd1 on the session
// bus: Subscribe, then UnitNew). Without a user manager it is unavailable and never emits.
class AppLaunchEvents : public QObject {
    Q_OBJECT

public:
    explicit AppLaunchEvents(QDBusConnection sessionBus, QObject* parent = nullptr);
    ~AppLaunchEvents() override;

    // Subscribes to the user manager; once, later calls do nothing.
    void start();

    SourceState state() const { return m_state; }

Q_SIGNALS:
    void appLaunched(const QString& unitName);
    void stateChanged(tolvenmark::SourceState state);

private Q_SLOTS:
    void onUnitNew(const QDBusMessage& message);

private:
    void subscribe();
    void onSubscribeReply(QDBusPendingCallWatcher* watcher);
    void onOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    void setState(SourceState state, const QString& why);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    SourceState m_state = SourceState::checking;
    bool m_started = false;
};

} // namespace tolvenmark
