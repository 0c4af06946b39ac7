#pragma once

#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

namespace tolvenmark {

// What a floating panel asks of the X server about its own window, on the toolkit's connection (the one
// that made the window). Each call does nothing and answers false off the xcb platform.

// The window takes pointer input only inside `rects` (window coordinates, physical pixels); elsewhere clicks
// reach the windows beneath. No rectangles: no input at all.
bool setInputRegion(std::uint32_t window, const std::vector<QRect>& rects);

// Shows the window on every desktop (_NET_WM_DESKTOP 0xFFFFFFFF): the property for the window manager to read
// at mapping, and the EWMH request for a window already mapped.
bool showOnEveryDesktop(std::uint32_t window);

// Keeps a window out of taskbars and pagers, as a popup is (_NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER): written into the state a withdrawn window carries into its mapping, which the
// toolkit adds its own states to. Window managers drop that state when the window is withdrawn again, so it
// is written before each showing.
bool skipTaskbarAndPager(std::uint32_t window);

// Whether the window manager still holds a window the toolkit withdrew: WM_STATE stays on it (and a reparenting
// window manager keeps it in its frame) until the window manager has let go of it, and is then removed or set
// to Withdrawn (ICCCM 4.1.4). A window mapped again before that reaches the window manager as the old one being
// let go, and loses the states asked for it. False off the xcb platform.
bool isHeldByWindowManager(std::uint32_t window);

// Whether a compositing manager runs for the toolkit's screen (_NET_WM_CM_S<screen> has an owner). Without
// one, translucent windows paint black where they are clear.
bool hasCompositor();

// Who had the keyboard before a panel took it, to be given it back.
struct X11Focus {
    std::uint32_t window = 0;     // 0: nobody
    bool byWindowManager = false; // the window manager named it active (_NET_ACTIVE_WINDOW)
};

// The window the window manager names active, or, where no window manager names one, the server's input
// focus; none off the xcb platform.
std::optional<X11Focus> currentFocus();

// Gives the keyboard back without touching the panel's own window: asks the window manager to activate the
// window it had named (EWMH, as a pager does, so that no focus-stealing rule refuses it); else sets the
// server's input focus there, or on the window under the pointer when there was none.
bool restoreFocus(const X11Focus& focus);

} // namespace tolvenmark
