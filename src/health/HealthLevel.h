#pragma once

#include "support/JsonCodec.h"

#include <array>
#include <string_view>

namespace tolvenmark {

// The verdict, ordered green < yellow < red.
enum class HealthLevel { green, yellow, red };

inline constexpr std::array<HealthLevel, 3> allHealthLevels{HealthLevel::green, HealthLevel::yellow, HealthLevel::red};

std::string_view name(HealthLevel level);

// Stored as {"green":{}}: one key naming the case over an empty object. Reading ignores keys that name no
// case; exactly one case key must remain ("Invalid number of keys found, expected one.") and its value must
// be an object.
json::Json encodeHealthLevel(HealthLevel level);
HealthLevel decodeHealthLevel(const json::Json& value); // throws json::DecodingError

} // namespace tolvenmark
