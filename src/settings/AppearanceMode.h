#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tolvenmark {

// Where the app shows itself: the notch when the screen has one (else the pill), always the pill, or an icon
// in the panel's tray. Stored by its raw text.
enum class AppearanceMode { automatic, pill, menuBar };

inline constexpr std::array<AppearanceMode, 3> allAppearanceModes{AppearanceMode::automatic, AppearanceMode::pill,
                                                                  AppearanceMode::menuBar};

// "automatic", "pill", "menuBar".
std::string_view rawValue(AppearanceMode mode);
std::string_view name(AppearanceMode mode);

// Exactly the three raw texts; anything else ("MenuBar" too) gives none.
std::optional<AppearanceMode> appearanceModeFromRaw(std::string_view raw);

} // namespace tolvenmark
