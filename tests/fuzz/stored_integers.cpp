// Any bytes read where a 64-bit integer is stored: no crash, and what a strict read accepts is exactly the
// number written, never one a double rounded to a whole.
#include "WrittenValue.h"
#include "support/JsonCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tolvenmark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto asSigned = json::decodeText(text, json::toInt64);
    if (asSigned && writtenValue(text) != static_cast<long double>(*asSigned)) {
        std::abort();
    }
    const auto asUnsigned = json::decodeText(text, json::toUInt64);
    if (asUnsigned && writtenValue(text) != static_cast<long double>(*asUnsigned)) {
        std::abort();
    }
    return 0;
}
