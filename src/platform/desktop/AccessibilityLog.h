#pragma once

#include <QLoggingCategory>

namespace tolvenmark {

// The desktop's accessibility settings as read, and what the app tells assistive technology.
Q_DECLARE_LOGGING_CATEGORY(logAccessibility)

} // namespace tolvenmark
