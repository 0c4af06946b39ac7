#pragma once

#include <optional>
#include <string>

namespace tolvenmark {

// What decides whether the desktop's windows can be read through X11.
struct X11Environment {
    std::optional<std::string> qtPlatform;     // the running GUI application's platform; none without one
    std::optional<std::string> display;        // DISPLAY
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY
    std::optional<std::string> sessionType;    // XDG_SESSION_TYPE

    static X11Environment current();
};

// The X display whose windows are the desktop's, or none: without a display, and in a Wayland session,
// where an X display (Xwayland) sees only the windows of X clients and no global focus.
std::optional<std::string> desktopX11Display(const X11Environment& environment);

// The toolkit platform to ask for before the GUI starts, or none to leave the toolkit's own choice: xcb in a
// Wayland session that also offers an X display (Xwayland), because a Wayland client cannot place its own
// windows and so cannot show the pill. A platform the user asked for (`requested`, QT_QPA_PLATFORM) stands.
std::optional<std::string> qtPlatformToRequest(const X11Environment& environment,
                                               const std::optional<std::string>& requested);

} // namespace tolvenmark
