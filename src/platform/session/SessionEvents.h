#pragma once

#include "platform/session/AppLaunchEvents.h"
#include "platform/session/LogindEvents.h"
#include "platform/session/ScreenSaverEvents.h"
#include "platform/session/SourceState.h"

#include <QDBusConnection>
#include <QObject>
#include <string_view>

namespace tolvenmark {

// The three places session events come from.
enum class SessionSource { logind, screenSaver, appLaunches };

std::string_view name(SessionSource source);

// The workspace events the health monitor follows: system sleep and wake and power-off (logind, system
// bus), display sleep and wake (the screen saver, session bus) and app launches (the systemd user manager,
// session bus). Each source that is missing reports itself unavailable, logs it once and stays silent; none
// of them blocks. Handlers connected to one signal run in the order they were connected, on the main
// thread. The signals are public, so tests of the monitor may emit them on an instance never started.
class SessionEvents : public QObject {
    Q_OBJECT

public:
    explicit SessionEvents(QDBusConnection systemBus = QDBusConnection::systemBus(),
                           QDBusConnection sessionBus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~SessionEvents() override;

    // Starts every source; once, later calls do nothing. Connect the handlers first.
    void start();

    SourceState state(SessionSource source) const;
    bool holdsSleepInhibitor() const { return m_logind.holdsSleepInhibitor(); }
    bool holdsShutdownInhibitor() const { return m_logind.holdsShutdownInhibitor(); }

Q_SIGNALS:
    // Before system sleep; logind waits (its delay inhibitor) until every handler has returned.
    void willSleep();
    // After system wake; only ever after willSleep.
    void didWake();
    void screensDidSleep();
    void screensDidWake();
    void appLaunched(const QString& unitName);
    // Before power-off or reboot; logind waits until every handler has returned.
    void willPowerOff();
    void stateChanged(tolvenmark::SessionSource source, tolvenmark::SourceState state);

private:
    LogindEvents m_logind;
    ScreenSaverEvents m_screenSaver;
    AppLaunchEvents m_appLaunches;
};

} // namespace tolvenmark
