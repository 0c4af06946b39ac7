// Any bytes as a stored health level (a one-key case object): decoding never crashes, and a level that decodes
// is written and read back as the same level.
#include "health/HealthLevel.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tolvenmark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = json::decodeText(text, decodeHealthLevel);
    if (!decoded) {
        return 0;
    }
    if (json::decodeText(json::encodeText(encodeHealthLevel(*decoded)), decodeHealthLevel) != decoded) {
        std::abort();
    }
    return 0;
}
