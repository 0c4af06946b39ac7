/*
 * Builds, once, the desktop sources that several services share, taking each one the platform
 * supplies and otherwise the running machine's. Later sources are made over the shared buses, X
 * session and desktop entries. Watching happens in two steps: start() for readers that answer from
 * what they learnt, and startEvents() once every handler is connected.
 */
#include "app/DesktopServices.h"

#include "app/AppPlatform.h"
#include "panel/kit/Announcer.h"
#include "platform/desktop/AccessibilityPrefs.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/AppControl.h"
#include "platform/session/AssertionReader.h"
#include "platform/session/LoginSession.h"
#include "platform/session/SessionEvents.h"
#include "platform/x11/FrontmostAppWatcher.h"
#include "platform/x11/KeyPressWatcher.h"
#include "platform/x11/X11Environment.h"
#include "platform/x11/X11Session.h"

namespace tolvenmark {

// Members initialise in declaration order, and the app control, front-app watcher and key-press
// watcher read m_x11 and m_desktopEntries, so those two must stay declared before them.
DesktopServices::DesktopServices(const AppPlatform& platform)
    : m_systemBus(platform.systemBus.value_or(QDBusConnection::systemBus())),
      m_sessionBus(platform.sessionBus.value_or(QDBusConnection::sessionBus())),
      m_x11(std::make_shared<X11Session>(platform.x11Display.value_or(desktopX11Display(X11Environment::current())))),
      m_desktopEntries(platform.desktopEntries ? platform.desktopEntries : std::make_shared<DesktopEntryIndex>()),
      m_appControl(std::make_unique<AppControl>(AppControl::onDesktop(m_x11, m_desktopEntries, platform.processFiles))),
      m_sessionEvents(std::make_unique<SessionEvents>(m_systemBus, m_sessionBus)),
      m_frontmost(std::make_unique<FrontmostAppWatcher>(
          FrontmostAppWatcher::Sources{m_x11->display(), RunningApps(FileSystemRoot(), m_desktopEntries), {}})),
      m_keyPresses(
          std::make_unique<KeyPressWatcher>(KeyPressWatcher::Sources{m_x11->display(), platform.keyPressClock, {}})) {
    // The login session keeps its other current sources but follows the same buses as everything
    // else, so injected buses reach it too.
    auto login = LoginSession::Sources::current();
    login.systemBus = m_systemBus;
    login.sessionBus = m_sessionBus;
    m_loginSession = std::make_unique<LoginSession>(std::move(login));
    m_accessibility = std::make_unique<AccessibilityPrefs>(m_sessionBus);
    // A supplied announcer is borrowed; otherwise one is made and held in m_ownAnnouncer so it
    // lives as long as these services.
    if (platform.announcer) {
        m_announcer = platform.announcer;
    } else {
        m_ownAnnouncer = std::make_unique<AccessibleAnnouncer>();
        m_announcer = m_ownAnnouncer.get();
    }
}

DesktopServices::~DesktopServices() = default;

std::function<RestartChecklist()> DesktopServices::checklistReader() const {
    // The capture holds its own copy of the app control and bus handles, so the reader keeps no
    // pointer into this object.
    return [apps = *m_appControl, power = AssertionSources{m_systemBus, m_sessionBus, {}, {}}] {
        return RestartChecklist::read(apps, power);
    };
}

void DesktopServices::start() {
    m_loginSession->start();
    m_accessibility->start();
    m_keyPresses->start();
}

void DesktopServices::startEvents() {
    m_sessionEvents->start();
    m_frontmost->start();
}

} // namespace tolvenmark
