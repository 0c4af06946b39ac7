/*
 * Defines the logging category for accessibility messages, "tolvenmark.accessibility".
 */
#include "platform/desktop/AccessibilityLog.h"

namespace tolvenmark {

Q_LOGGING_CATEGORY(logAccessibility, "tolvenmark.accessibility")

} // namespace tolvenmark
