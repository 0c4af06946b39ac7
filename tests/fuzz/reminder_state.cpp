// Any bytes as the stored "ReminderState".
#include "RoundTrip.h"
#include "reminders/ReminderState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkRoundTrip(data, size, tolvenmark::decodeReminderState, tolvenmark::encodeReminderState);
    return 0;
}
