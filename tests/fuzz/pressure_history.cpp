// Any bytes as "Pressure History.json".
#include "RoundTrip.h"
#include "records/PressureDay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Aborts when a decoded day does not decode back equal after encoding.
    checkRoundTrip(data, size, tolvenmark::decodePressureDay, tolvenmark::encodePressureDay);
    return 0;
}
