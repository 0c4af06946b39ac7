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
        return localized("SnoozeOption", "1 hour", "Snooze option");
    case SnoozeOption::tonight:
        return localized("SnoozeOption", "Tonight", "Snooze option");
    case SnoozeOption::tomorrow:
        return localized("SnoozeOption", "Tomorrow", "Snooze option");
    }
    return {};
}

} // namespace tolvenmark
