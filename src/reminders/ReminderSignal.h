#pragma once

#include <array>
#include <string_view>

namespace tolvenmark {

// Which reading a reminder is about, and so which statistic its card stresses.
enum class ReminderSignal { pressure, swap, uptime, awake };

inline constexpr std::array<ReminderSignal, 4> allReminderSignals{ReminderSignal::pressure, ReminderSignal::swap,
                                                                  ReminderSignal::uptime, ReminderSignal::awake};

std::string_view name(ReminderSignal signal);

} // namespace tolvenmark
