#pragma once

#include <QString>
#include <array>
#include <string_view>

namespace tolvenmark {

// How long the user asks to be left alone. The order is fixed: outside callers map onto it by position.
enum class SnoozeOption { oneHour, tonight, tomorrow };

inline constexpr std::array<SnoozeOption, 3> allSnoozeOptions{SnoozeOption::oneHour, SnoozeOption::tonight,
                                                              SnoozeOption::tomorrow};

std::string_view name(SnoozeOption option);

// "1 hour", "Tonight", "Tomorrow".
QString title(SnoozeOption option);

} // namespace tolvenmark
