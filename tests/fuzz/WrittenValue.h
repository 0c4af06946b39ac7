#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

// The number a JSON text writes, as a long double: every 64-bit integer is exact in one, and strtold rounds
// only what is not. The oracle for reads that must judge a number as written.
inline long double writtenValue(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) { // a byte-order mark the JSON reader skips
        text.remove_prefix(3);
    }
    const std::string copy(text);
    return std::strtold(copy.c_str(), nullptr);
}
