/*
 * Keeps a launch's id and ties each top-level window that shows to it until finish ends the
 * feedback. The constructor installs an application-wide event filter only when there is an id.
 * finish sends the end message, clears the id and removes the filter, so a second call returns at
 * once.
 */
#include "platform/x11/LaunchFeedback.h"

#include "platform/x11/StartupNotification.h"
#include "support/Log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <cstdlib>

namespace tolvenmark {

std::optional<std::string> LaunchFeedback::takeStartupId() {
    const char* value = std::getenv("DESKTOP_STARTUP_ID");
    std::optional<std::string> id;
    if (value && *value) {
        id = std::string(value);
    }
    ::unsetenv("DESKTOP_STARTUP_ID");
    return id;
}

LaunchFeedback::LaunchFeedback(std::optional<std::string> startupId, QObject* parent)
    : QObject(parent), m_startupId(std::move(startupId)) {
    if (m_startupId && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

LaunchFeedback::~LaunchFeedback() = default;

void LaunchFeedback::finish() {
    if (!m_startupId) {
        return;
    }
    if (endLaunchFeedback(*m_startupId)) {
        qCInfo(logApp, "Launch feedback ended");
    }
    m_startupId.reset();
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool LaunchFeedback::eventFilter(QObject* watched, QEvent* event) {
    // A window is told it shows before it maps.
    if (event->type() == QEvent::Show && m_startupId) {
        auto* window = qobject_cast<QWindow*>(watched);
        // handle() is checked so that only windows that already have a native window are tagged;
        // winId alone would create one.
        if (window && window->isTopLevel() && window->handle()) {
            tagForLaunch(static_cast<std::uint32_t>(window->winId()), *m_startupId);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tolvenmark
