/*
 * Reads swap through readSwapSpace with the injected sysinfo call and passes on its used and total
 * bytes. A failure becomes a ReadError carrying the call's errno.
 */
#include "health/SwapReader.h"

#include "support/Log.h"

namespace tolvenmark {

std::string SwapReader::ReadError::text() const {
    return errorText("sysinfoFailed", {{"errno", std::to_string(error)}});
}

SwapReader::SwapReader(SysinfoCall sysinfo) : m_sysinfo(std::move(sysinfo)) {}

std::expected<SwapUsage, SwapReader::ReadError> SwapReader::read() const {
    const auto space = readSwapSpace(m_sysinfo);
    if (!space) {
        return std::unexpected(ReadError{space.error()});
    }
    return SwapUsage{space->used, space->total};
}

} // namespace tolvenmark
