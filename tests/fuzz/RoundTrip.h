#pragma once

#include "support/JsonCodec.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

// The check every stored-value decoder must pass: any bytes decode without a crash, and a value that decodes
// is written and read back as the same value. Returns the decoded value for further checks.
template <class Decode, class Encode>
auto checkRoundTrip(const std::uint8_t* data, std::size_t size, Decode decode, Encode encode)
    -> std::optional<decltype(decode(tolvenmark::json::Json{}))> {
    using namespace tolvenmark;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = json::decodeText(text, decode);
    if (!decoded) {
        return std::nullopt;
    }
    const auto again = json::decodeText(json::encodeText(encode(*decoded)), decode);
    if (!again || !(*again == *decoded)) {
        std::abort();
    }
    return *decoded;
}
