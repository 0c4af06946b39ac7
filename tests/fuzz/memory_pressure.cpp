// Any bytes as a stored memory-pressure level (the bare raw number): decoding never crashes, only 1, 2 and 4 as
// written decode, and a level that decodes is written and read back as the same level.
#include "WrittenValue.h"
#include "health/MemoryPressure.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tolvenmark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = json::decodeText(text, decodeMemoryPressure);
    if (!decoded) {
        return 0;
    }
    // Judged as written: what decodes must be exactly the raw value, whatever a double would round.
    if (writtenValue(text) != rawValue(*decoded)) {
        std::abort();
    }
    if (json::decodeText(json::encodeText(encodeMemoryPressure(*decoded)), decodeMemoryPressure) != decoded) {
        std::abort();
    }
    return 0;
}
