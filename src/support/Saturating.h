#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tolvenmark {

// A double as a signed 64-bit integer, rounded towards zero; values beyond the range give its nearest end, and
// NaN gives 0. A plain cast would be undefined for all of those.
inline std::int64_t saturatingInt64(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exact as a double; every double below it converts.
    if (value >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

} // namespace tolvenmark
