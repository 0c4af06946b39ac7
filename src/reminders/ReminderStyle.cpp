/*
 * Maps reminder styles to their stored raw text and back; parsing tries each style in
 * allReminderStyles and compares the text exactly.
 */
#include "reminders/ReminderStyle.h"

namespace tolvenmark {

std::string_view rawValue(ReminderStyle style) {
    switch (style) {
    case ReminderStyle::banner:
        return "banner";
    case ReminderStyle::panel:
        return "panel";
    case ReminderStyle::glance:
        return "glance";
    }
    // A value outside the three cases falls back to the banner text.
    return "banner";
}

std::string_view name(ReminderStyle style) {
    return rawValue(style);
}

std::optional<ReminderStyle> reminderStyleFromRaw(std::string_view raw) {
    for (const ReminderStyle style : allReminderStyles) {
        if (rawValue(style) == raw) {
            return style;
        }
    }
    return std::nullopt;
}

} // namespace tolvenmark
