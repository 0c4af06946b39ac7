#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tolvenmark {

namespace detail {

// `count` minutes after midnight from `first`, half an hour apart.
template <std::size_t count> constexpr std::array<int, count> everyHalfHour(int first) {
    std::array<int, count> minutes{};
    for (std::size_t i = 0; i < count; ++i) {
        minutes[i] = first + static_cast<int>(i) * 30;
    }
    return minutes;
}

} // namespace detail

// The values a setting accepts when loaded, in the order the settings window offers them.
inline constexpr std::array<double, 4> checkIntervalChoices{60, 300, 900, 1800};                // seconds
inline constexpr std::array<double, 6> cooldownChoices{3600, 7200, 14400, 28800, 43200, 86400}; // 1 to 24 hours
inline constexpr auto snoozeEveningChoices = detail::everyHalfHour<14>(1020);                   // 17:00 to 23:30
inline constexpr auto snoozeMorningChoices = detail::everyHalfHour<15>(300);                    // 05:00 to 12:00
inline constexpr std::array<int, 4> scheduleDayChoices{7, 10, 14, 30};

// Apps whose keeping the display awake does not count as busy: tools that only keep the machine awake, and a
// screen recorder. Process names or desktop IDs; the keep-awake apps of other systems have no Linux build.
inline constexpr std::array<std::string_view, 3> defaultIgnoredApps{
    "caffeinate",            // by process name: the command of Caffeine's package
    "systemd-inhibit",       // by process name: the command-line tool that keeps the machine awake
    "com.obsproject.Studio", // the screen recorder's desktop ID
};

} // namespace tolvenmark
