// Any bytes as "Restart History.json".
#include "RoundTrip.h"
#include "records/RestartHistoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Aborts the process when a decoded restart history does not survive encoding and decoding
    // again.
    checkRoundTrip(data, size, tolvenmark::decodeRestartHistory, tolvenmark::encodeRestartHistory);
    return 0;
}
