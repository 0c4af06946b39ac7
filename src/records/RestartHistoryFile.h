#pragma once

#include "records/RestartHistory.h"
#include "support/JsonCodec.h"

namespace tolvenmark {

// "Restart History.json": one compact object, times as seconds since 2001, pressure as its raw number,
// kinds and afters as one-key case objects (a read's reading under "_0"), absent optionals left out.
// Reading is all or nothing: any missing, mistyped or out-of-range value rejects the whole file.
json::Json encodeRestartHistory(const RestartHistory& history);
RestartHistory decodeRestartHistory(const json::Json& value); // throws json::DecodingError

} // namespace tolvenmark
