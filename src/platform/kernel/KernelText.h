#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Small helpers for the line-oriented text files under /proc. Never assert on kernel text: every helper
// answers none for text it does not understand.
namespace tolvenmark::kerneltext {

std::vector<std::string_view> splitLines(std::string_view text);
std::vector<std::string_view> splitWords(std::string_view line); // on spaces and tabs

// A whole decimal number, nothing else in the text.
std::optional<std::uint64_t> toUInt64(std::string_view text);
// A finite decimal fraction such as "12.34", nothing else in the text.
std::optional<double> toDouble(std::string_view text);

} // namespace tolvenmark::kerneltext
