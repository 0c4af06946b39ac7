/*
 * Defines the window-reading logging category that the header declares.
 */
#include "platform/x11/X11Log.h"

namespace tolvenmark {

Q_LOGGING_CATEGORY(logWindows, "tolvenmark.windows")

} // namespace tolvenmark
