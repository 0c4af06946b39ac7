/*
 * Reads the current boot's id first, then its time, giving no boot when either is missing.
 */
#include "records/Boot.h"

#include "health/UptimeReader.h"

namespace tolvenmark {

std::optional<Boot> readCurrentBoot(const UptimeReader& reader) {
    auto id = reader.bootSessionID();
    if (!id) {
        return std::nullopt;
    }
    const auto date = reader.bootTime();
    if (!date) {
        return std::nullopt;
    }
    return Boot{std::move(*id), *date};
}

} // namespace tolvenmark
