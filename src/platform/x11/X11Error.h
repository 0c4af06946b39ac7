#pragma once

#include <string>

namespace tolvenmark {

// Why the desktop's windows could not be read.
struct X11Error {
    enum class Kind {
        unavailable,      // no X11 desktop (Wayland, or no display)
        connectionFailed, // the display cannot be reached, or the connection broke
        timedOut,         // the server did not answer in time
        requestFailed,    // the server refused a request
        noWindowManager,  // the root window lacks the window manager's lists
    };

    Kind kind = Kind::unavailable;
    int code = 0; // xcb's connection error or the X error code

    bool operator==(const X11Error&) const = default;
    // "timedOut", "requestFailed(code: 3)"
    std::string text() const;
};

const char* name(X11Error::Kind kind);

} // namespace tolvenmark
