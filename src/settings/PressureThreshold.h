#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tolvenmark {

// Which memory pressure counts against the machine: warning or worse (yellow and red), or critical only
// (red). Stored by its raw text.
enum class PressureThreshold { warning, critical };

inline constexpr std::array<PressureThreshold, 2> allPressureThresholds{PressureThreshold::warning,
                                                                        PressureThreshold::critical};

// "warning", "critical".
std::string_view rawValue(PressureThreshold threshold);
std::string_view name(PressureThreshold threshold);

// Exactly the two raw texts; anything else gives none.
std::optional<PressureThreshold> pressureThresholdFromRaw(std::string_view raw);

} // namespace tolvenmark
