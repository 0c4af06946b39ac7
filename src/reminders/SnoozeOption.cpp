/*
 * Gives each snooze option a fixed internal name and a translated button title under the
 * "SnoozeOption" translation context.
 */
#include "reminders/SnoozeOption.h"

#include "support/Text.h"

namespace tolvenmark {

std::string_view name(SnoozeOption option) {
    switch (option) {
    case SnoozeOption::oneHour:
        return "oneHour";
    case SnoozeOption::tonight:
        return "tonight";
    case SnoozeOption::tomorrow:
        return "tomorrow";
    }
    return "unknown";
}

QString title(SnoozeOption option) {
    switch (option) {
    case SnoozeOption::oneHour:
        //: Snooze option
        return localized("SnoozeOption", "1 hour");
    case SnoozeOption::tonight:
        //: Snooze option
        return localized("SnoozeOption", "Tonight");
    case SnoozeOption::tomorrow:
        //: Snooze option
        return localized("SnoozeOption", "Tomorrow");
    }
    // A value outside the three cases gives an empty title, while name gives "unknown".
    return {};
}

} // namespace tolvenmark
