#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvenmark {

// The case of an enumeration whose `rawValue` is exactly `raw` (case-sensitive), looked up among `all`.
template <class Enumeration, std::size_t count>
std::optional<Enumeration> caseWithRawValue(const std::array<Enumeration, count>& all, std::string_view raw) {
    for (const Enumeration value : all) {
        if (rawValue(value) == raw) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tolvenmark
