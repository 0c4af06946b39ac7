#include "platform/x11/FrontmostWindows.h"

#include "platform/x11/X11Windows.h"

namespace tolvenmark {

std::vector<QRect> appWindowFrames(const std::vector<X11Window>& onScreen, pid_t app) {
    std::vector<QRect> frames;
    for (const X11Window& window : onScreen) {
        const bool ownWindow = window.type == X11WindowType::normal || window.type == X11WindowType::dialog;
        if (window.owner == app && ownWindow && window.mapped && !window.hidden) {
            frames.push_back(window.frame);
        }
    }
    return frames;
}

std::vector<QRect> frontmostAppWindows(const X11Windows& windows, std::optional<pid_t> frontmost) {
    if (!frontmost) {
        return {};
    }
    const auto shown = windows.onScreen();
    return shown ? appWindowFrames(*shown, *frontmost) : std::vector<QRect>{};
}

} // namespace tolvenmark
