// Any bytes as a stored health level, a one-key case object.
#include "RoundTrip.h"
#include "health/HealthLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkRoundTrip(data, size, tolvenmark::decodeHealthLevel, tolvenmark::encodeHealthLevel);
    return 0;
}
