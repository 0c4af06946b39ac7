// Any bytes as "Restart History.json": decoding never crashes, and a history that decodes is written and read
// back as the same history.
#include "records/RestartHistoryFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tolvenmark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = json::decodeText(text, decodeRestartHistory);
    if (!decoded) {
        return 0;
    }
    const auto again = json::decodeText(json::encodeText(encodeRestartHistory(*decoded)), decodeRestartHistory);
    if (!again || !(*again == *decoded)) {
        std::abort();
    }
    return 0;
}
