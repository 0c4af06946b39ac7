#pragma once

#include "actions/RestartChecklist.h"

#include <QDBusConnection>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvenmark {

class AccessibilityPrefs;
class AccessibleAnnouncer;
class Announcer;
class AppControl;
class DesktopEntryIndex;
class FrontmostAppWatcher;
class KeyPressWatcher;
class LoginSession;
class SessionEvents;
class X11Session;
struct AppPlatform;

// The desktop's sources that several services follow, each made once and handed on: the two buses, the X
// display's connection, the installed apps' desktop entries, the running apps and their windows as the quitter
// and the restart act on them, the session's events (sleep, wake, displays, app launches, power-off), the app in
// front, the key presses, the login session's lock and idle hint, the accessibility settings and the announcer.
// Nothing runs until started. Main thread only.
class DesktopServices {
public:
    explicit DesktopServices(const AppPlatform& platform);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    const QDBusConnection& systemBus() const { return m_systemBus; }
    const QDBusConnection& sessionBus() const { return m_sessionBus; }
    const std::shared_ptr<X11Session>& x11() const { return m_x11; }
    const std::shared_ptr<DesktopEntryIndex>& desktopEntries() const { return m_desktopEntries; }
    const AppControl& appControl() const { return *m_appControl; }
    // Reads the restart checklist over these sources; the reader is safe on any thread and outlives them.
    std::function<RestartChecklist()> checklistReader() const;
    SessionEvents& sessionEvents() const { return *m_sessionEvents; }
    FrontmostAppWatcher& frontmost() const { return *m_frontmost; }
    KeyPressWatcher& keyPresses() const { return *m_keyPresses; }
    LoginSession& loginSession() const { return *m_loginSession; }
    AccessibilityPrefs& accessibility() const { return *m_accessibility; }
    Announcer& announcer() const { return *m_announcer; }

    // The sources whose readers answer from what they learnt: the lock and idle hint, the accessibility settings.
    void start();
    // The sources whose events must reach every handler: once every service has connected its own.
    void startEvents();

private:
    QDBusConnection m_systemBus;
    QDBusConnection m_sessionBus;
    std::shared_ptr<X11Session> m_x11;
    std::shared_ptr<DesktopEntryIndex> m_desktopEntries;
    std::unique_ptr<AppControl> m_appControl;
    std::unique_ptr<SessionEvents> m_sessionEvents;
    std::unique_ptr<FrontmostAppWatcher> m_frontmost;
    std::unique_ptr<KeyPressWatcher> m_keyPresses;
    std::unique_ptr<LoginSession> m_loginSession;
    std::unique_ptr<AccessibilityPrefs> m_accessibility;
    std::unique_ptr<AccessibleAnnouncer> m_ownAnnouncer;
    Announcer* m_announcer;
};

} // namespace tolvenmark
