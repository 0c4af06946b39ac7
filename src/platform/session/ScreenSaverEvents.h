#pragma once

#include "platform/session/SourceState.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

class QDBusPendingCallWatcher;

namespace tolvenmark {

// Display sleep and wake, read from the session's screen saver (org.freedesktop.ScreenSaver, ActiveChanged)
// where the desktop offers one; elsewhere it is unavailable and never emits. The screen saver being active
// stands in for the displays being asleep. Nothing here waits for the screen saver.
class ScreenSaverEvents : public QObject {
    Q_OBJECT

public:
    explicit ScreenSaverEvents(QDBusConnection sessionBus, QObject* parent = nullptr);
    ~ScreenSaverEvents() override;

    // Subscribes and asks for the current state; once, later calls do nothing.
    void start();

    SourceState state() const { return m_state; }
    bool isActive() const { return m_active; }

Q_SIGNALS:
    // Emitted on changes only: a screen saver found active at start emits nothing until it ends.
    void screensDidSleep();
    void screensDidWake();
    void stateChanged(tolvenmark::SourceState state);

private Q_SLOTS:
    void onActiveChanged(bool active);

private:
    void askActive();
    void onActiveReply(QDBusPendingCallWatcher* watcher);
    void onOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    void setActive(bool active);
    void setState(SourceState state, const QString& why);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    SourceState m_state = SourceState::checking;
    bool m_started = false;
    bool m_knowsActive = false;
    bool m_active = false;
};

} // namespace tolvenmark
