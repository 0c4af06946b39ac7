// Any bytes as the stored "ReminderState": decoding never crashes, and a state that decodes is written and read
// back as the same state.
#include "reminders/ReminderState.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tolvenmark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = json::decodeText(text, decodeReminderState);
    if (!decoded) {
        return 0;
    }
    const auto again = json::decodeText(json::encodeText(encodeReminderState(*decoded)), decodeReminderState);
    if (!again || !(*again == *decoded)) {
        std::abort();
    }
    return 0;
}
