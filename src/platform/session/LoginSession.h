#pragma once

#include "platform/session/ScreenSaverEvents.h"
#include "platform/session/SourceState.h"
#include "support/Timeout.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <sys/types.h>

class QDBusPendingCallWatcher;

namespace tolvenmark {

// Our login session as logind describes it (org.freedesktop.login1.Session): whether its screen is locked
// (LockedHint) and since when it has been idle (IdleHint, IdleSinceHintMonotonic). The session is the one
// named by $XDG_SESSION_ID, else the user's display session; its properties are read once, each call bounded,
// and then followed through PropertiesChanged, so every read answers from what is known and never waits.
// Without a logind session the desktop's screen saver stands in for the lock (org.freedesktop.ScreenSaver,
// active = locked) and the idle hint is unknown. Main thread only.
class LoginSession : public QObject {
    Q_OBJECT

public:
    struct Sources {
        QDBusConnection systemBus;
        QDBusConnection sessionBus;
        std::optional<QString> sessionId; // $XDG_SESSION_ID
        uid_t uid = 0;
        std::function<double()> monotonic; // CLOCK_MONOTONIC seconds, the clock of logind's idle hint
        Timeout<250> callTimeout;

        // This process's session on the system's buses.
        static Sources current();
    };

    explicit LoginSession(Sources sources, QObject* parent = nullptr);
    ~LoginSession() override;

    // Finds the session and starts following it; once, later calls do nothing.
    void start();

    // Whether the logind session is being followed (else the screen saver stands in for the lock).
    SourceState state() const { return m_state; }
    // The session's object path, once found.
    const std::optional<QString>& sessionPath() const { return m_path; }

    bool isLocked() const;
    // Seconds without input by logind's idle hint: 0 while the session is not idle, none while unknown.
    std::optional<double> idleSeconds() const;

Q_SIGNALS:
    // Changes only: a screen found locked at start emits nothing until it is unlocked.
    void locked();
    void unlocked();
    void stateChanged(tolvenmark::SourceState state);

private Q_SLOTS:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void findSession();
    void onSessionFound(QDBusPendingCallWatcher* watcher);
    void onUserFound(QDBusPendingCallWatcher* watcher);
    void onDisplayFound(QDBusPendingCallWatcher* watcher);
    void follow(const QString& path);
    void readProperties();
    void onProperties(QDBusPendingCallWatcher* watcher);
    void apply(const QVariantMap& properties, bool first);
    void standIn(const QString& why);
    void setLocked(bool nowLocked);
    void asyncCall(const QDBusMessage& call, void (LoginSession::*onReply)(QDBusPendingCallWatcher*));

    Sources m_sources;
    ScreenSaverEvents m_screenSaver;
    SourceState m_state = SourceState::checking;
    bool m_started = false;
    std::optional<QString> m_path;
    bool m_locked = false;
    std::optional<bool> m_idleHint;
    std::optional<double> m_idleSince; // monotonic seconds
};

} // namespace tolvenmark
