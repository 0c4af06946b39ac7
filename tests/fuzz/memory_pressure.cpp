// Any bytes as a stored memory-pressure level, the bare raw number: only 1, 2 and 4 as written decode, whatever
// a double would round.
#include "RoundTrip.h"
#include "WrittenValue.h"
#include "health/MemoryPressure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvenmark;
    const auto decoded = checkRoundTrip(data, size, decodeMemoryPressure, encodeMemoryPressure);
    if (decoded && writtenValue(std::string_view(reinterpret_cast<const char*>(data), size)) != rawValue(*decoded)) {
        std::abort();
    }
    return 0;
}
