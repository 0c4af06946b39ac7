#pragma once

#include <QLoggingCategory>

namespace tolvenmark {

// Sleep, wake, display and app-launch events from the desktop session and logind.
Q_DECLARE_LOGGING_CATEGORY(logSession)

} // namespace tolvenmark
