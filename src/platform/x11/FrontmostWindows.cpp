/*
 * Picks out, from the windows on screen, the ones the user would see as one app's own: normal or
 * dialog windows that are mapped and not hidden, kept in the given front-to-back order.
 */
#include "platform/x11/FrontmostWindows.h"

#include "platform/x11/X11Windows.h"

namespace tolvenmark {

std::vector<X11Window> appWindows(const std::vector<X11Window>& onScreen, pid_t app) {
    std::vector<X11Window> own;
    for (const X11Window& window : onScreen) {
        const bool ownWindow = window.type == X11WindowType::normal || window.type == X11WindowType::dialog;
        if (window.owner == app && ownWindow && window.mapped && !window.hidden) {
            own.push_back(window);
        }
    }
    return own;
}

std::vector<X11Window> frontmostAppWindows(const X11Windows& windows, std::optional<pid_t> frontmost) {
    if (!frontmost) {
        return {};
    }
    // When the window list cannot be read, no windows come back.
    const auto shown = windows.onScreen();
    return shown ? appWindows(*shown, *frontmost) : std::vector<X11Window>{};
}

} // namespace tolvenmark
