#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tolvenmark {

// How reminders show: a banner, the full panel, or a small glance. Stored by its raw text.
enum class ReminderStyle { banner, panel, glance };

inline constexpr std::array<ReminderStyle, 3> allReminderStyles{ReminderStyle::banner, ReminderStyle::panel,
                                                                ReminderStyle::glance};

// "banner", "panel", "glance".
std::string_view rawValue(ReminderStyle style);
std::string_view name(ReminderStyle style);

// Exactly the three raw texts; anything else (a capitalised "Banner" too) gives none.
std::optional<ReminderStyle> reminderStyleFromRaw(std::string_view raw);

} // namespace tolvenmark
