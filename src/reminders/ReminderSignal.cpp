/*
 * Gives each reminder signal a fixed text name; a value outside the four cases, such as a cast
 * integer, reads "unknown".
 */
#include "reminders/ReminderSignal.h"

namespace tolvenmark {

std::string_view name(ReminderSignal signal) {
    switch (signal) {
    case ReminderSignal::pressure:
        return "pressure";
    case ReminderSignal::swap:
        return "swap";
    case ReminderSignal::uptime:
        return "uptime";
    case ReminderSignal::awake:
        return "awake";
    }
    return "unknown";
}

} // namespace tolvenmark
