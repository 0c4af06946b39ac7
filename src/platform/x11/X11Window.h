#pragma once

#include <QRect>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tolvenmark {

// The window's role (_NET_WM_WINDOW_TYPE, its first known entry). A window without the property is a
// normal window, or a dialog when it is transient for another.
enum class X11WindowType { normal, dialog, utility, toolbar, menu, splash, dock, desktop, notification, other };
std::string_view name(X11WindowType type);

// One top-level client window as the window manager lists it.
struct X11Window {
    std::uint32_t id = 0;
    std::optional<pid_t> pid;   // _NET_WM_PID
    std::optional<pid_t> owner; // the app that process belongs to
    X11WindowType type = X11WindowType::normal;
    std::optional<std::string> windowClass; // WM_CLASS's class part
    QRect frame;                            // root coordinates, the window manager's decorations included
    std::optional<std::uint32_t> desktop;   // none when the window manager keeps no desktops
    bool mapped = false;                    // viewable: not minimized, its frame shown
    bool hidden = false;                    // _NET_WM_STATE_HIDDEN (minimized)
    bool fullScreen = false;                // _NET_WM_STATE_FULLSCREEN: the window manager stacks it above docks
    bool maximized = false;                 // _NET_WM_STATE_MAXIMIZED_VERT and _HORZ: sized to the work area

    static constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

    bool operator==(const X11Window&) const = default;
};

} // namespace tolvenmark
