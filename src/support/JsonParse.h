#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace tolvenmark::json {

// No value of ours nests anywhere near this deep; a deeper file is damaged or hostile, and writing it back
// would recurse that deep.
inline constexpr int maxStoredDepth = 64;

enum class WholeNumbers {
    asIntegers, // "7.0" and "1e3" read as the integers they are as written, when they fit 64 bits
    asWritten,  // every number keeps the type nlohmann gives it
};

// Parses a stored file's text: exactly one JSON value (a NUL byte is not an end of the text), nested at most
// maxStoredDepth deep. Every number with a fraction or exponent is judged as written, before any rounding:
// with `asIntegers` it becomes an integer only when its written digits are a whole number in range, so a
// strict integer read never accepts "4503599627370497.5" or "-9223372036854775809". Throws on any error.
nlohmann::json parseStored(std::string_view text, WholeNumbers whole = WholeNumbers::asIntegers);

} // namespace tolvenmark::json
