/*
 * Turns X11Error values into short names and log text. The numeric code is added only for the two
 * kinds where it holds xcb's connection error or the X error code.
 */
#include "platform/x11/X11Error.h"

#include "support/Log.h"

namespace tolvenmark {

const char* name(X11Error::Kind kind) {
    switch (kind) {
    case X11Error::Kind::unavailable:
        return "unavailable";
    case X11Error::Kind::connectionFailed:
        return "connectionFailed";
    case X11Error::Kind::timedOut:
        return "timedOut";
    case X11Error::Kind::requestFailed:
        return "requestFailed";
    case X11Error::Kind::noWindowManager:
        return "noWindowManager";
    }
    // Reached only for a value outside the enumerators, for example one cast from an integer.
    return "unavailable";
}

std::string X11Error::text() const {
    if (kind == Kind::connectionFailed || kind == Kind::requestFailed) {
        return errorText(name(kind), {{"code", std::to_string(code)}});
    }
    return errorText(name(kind));
}

} // namespace tolvenmark
