/*
 * Converts appearance modes to and from the raw text they are stored under, with each mode's name
 * being its raw text.
 */
#include "settings/AppearanceMode.h"

#include "support/RawValue.h"

namespace tolvenmark {

std::string_view rawValue(AppearanceMode mode) {
    switch (mode) {
    case AppearanceMode::automatic:
        return "automatic";
    case AppearanceMode::pill:
        return "pill";
    case AppearanceMode::menuBar:
        return "menuBar";
    }
    // A value outside the three enumerators, reachable only by a cast, reads as automatic.
    return "automatic";
}

std::string_view name(AppearanceMode mode) {
    return rawValue(mode);
}

std::optional<AppearanceMode> appearanceModeFromRaw(std::string_view raw) {
    return caseWithRawValue(allAppearanceModes, raw);
}

} // namespace tolvenmark
