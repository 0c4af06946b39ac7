#pragma once

#include <QString>
#include <array>
#include <string_view>

namespace tolvenmark {

// The settings window's tabs, in the order shown.
enum class SettingsTab { general, reminders, history };

inline constexpr std::array<SettingsTab, 3> allSettingsTabs{SettingsTab::general, SettingsTab::reminders,
                                                            SettingsTab::history};

std::string_view name(SettingsTab tab);
// "General", "Reminders", "History".
QString title(SettingsTab tab);

} // namespace tolvenmark
