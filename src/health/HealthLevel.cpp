/*
 * Maps levels to their case names and back. Encoding and decoding both go through name, so a new
 * level needs its name there, in the readCase list and in allHealthLevels.
 */
#include "health/HealthLevel.h"

namespace tolvenmark {

std::string_view name(HealthLevel level) {
    switch (level) {
    case HealthLevel::green:
        return "green";
    case HealthLevel::yellow:
        return "yellow";
    case HealthLevel::red:
        return "red";
    }
    return "unknown";
}

json::Json encodeHealthLevel(HealthLevel level) {
    return json::caseValue(name(level));
}

HealthLevel decodeHealthLevel(const json::Json& value) {
    const json::Case found = json::readCase(value, {"green", "yellow", "red"});
    for (const HealthLevel level : allHealthLevels) {
        if (found.name == name(level)) {
            return level;
        }
    }
    // Reached when readCase yields a name that no level carries.
    throw json::DecodingError(std::string(json::oneKeyError));
}

} // namespace tolvenmark
