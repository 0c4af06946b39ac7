/*
 * Gathers three session event sources behind one object: logind on the system bus, and the screen
 * saver and app launches on the session bus. It forwards their signals unchanged and tags each
 * source's state change with the source it came from. The constructor makes every forwarding
 * connection, so handlers connected to this object before start() see every event. start() then
 * starts the sources, and state() reads each source's own state when asked.
 */
#include "platform/session/SessionEvents.h"

namespace tolvenmark {

// Names for log lines; the return after the switch is reached only by values outside the enum.
std::string_view name(SessionSource source) {
    switch (source) {
    case SessionSource::logind:
        return "logind";
    case SessionSource::screenSaver:
        return "screenSaver";
    case SessionSource::appLaunches:
        return "appLaunches";
    }
    return "logind";
}

// The session bus is copied into the screen saver and then moved into the app-launch source, so
// the copy must happen first; members are initialised in declaration order (logind, screen saver,
// app launches), which keeps this order.
SessionEvents::SessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_logind(std::move(systemBus)), m_screenSaver(sessionBus), m_appLaunches(std::move(sessionBus)) {
    // Signal to signal, direct: the sources release their inhibitors only after our handlers returned.
    connect(&m_logind, &LogindEvents::willSleep, this, &SessionEvents::willSleep);
    connect(&m_logind, &LogindEvents::didWake, this, &SessionEvents::didWake);
    connect(&m_logind, &LogindEvents::willPowerOff, this, &SessionEvents::willPowerOff);
    connect(&m_screenSaver, &ScreenSaverEvents::screensDidSleep, this, &SessionEvents::screensDidSleep);
    connect(&m_screenSaver, &ScreenSaverEvents::screensDidWake, this, &SessionEvents::screensDidWake);
    connect(&m_appLaunches, &AppLaunchEvents::appLaunched, this, &SessionEvents::appLaunched);
    // The lambdas add the source tag and run in this object's context, so the connection goes away
    // with this object.
    connect(&m_logind, &LogindEvents::stateChanged, this,
            [this](SourceState state) { Q_EMIT stateChanged(SessionSource::logind, state); });
    connect(&m_screenSaver, &ScreenSaverEvents::stateChanged, this,
            [this](SourceState state) { Q_EMIT stateChanged(SessionSource::screenSaver, state); });
    connect(&m_appLaunches, &AppLaunchEvents::stateChanged, this,
            [this](SourceState state) { Q_EMIT stateChanged(SessionSource::appLaunches, state); });
}

SessionEvents::~SessionEvents() = default;

// The forwarding connections already exist from the constructor, so anything a source emits while
// starting reaches handlers connected before this call.
void SessionEvents::start() {
    m_logind.start();
    m_screenSaver.start();
    m_appLaunches.start();
}

// A value outside the enum reads as unavailable, like a source that never emits.
SourceState SessionEvents::state(SessionSource source) const {
    switch (source) {
    case SessionSource::logind:
        return m_logind.state();
    case SessionSource::screenSaver:
        return m_screenSaver.state();
    case SessionSource::appLaunches:
        return m_appLaunches.state();
    }
    return SourceState::unavailable;
}

} // namespace tolvenmark
