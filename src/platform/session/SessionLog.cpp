/*
 * Defines the session logging category that the header declares, under the name
 * "tolvenmark.session".
 */
#include "platform/session/SessionLog.h"

namespace tolvenmark {

Q_LOGGING_CATEGORY(logSession, "tolvenmark.session")

} // namespace tolvenmark
