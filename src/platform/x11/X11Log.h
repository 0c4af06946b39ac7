#pragma once

#include <QLoggingCategory>

namespace tolvenmark {

// The desktop's windows and the app in front, read through X11.
Q_DECLARE_LOGGING_CATEGORY(logWindows)

} // namespace tolvenmark
