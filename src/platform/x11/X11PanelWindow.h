#pragma once

#include <QRect>
#include <cstdint>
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

// Whether a compositing manager runs for the toolkit's screen (_NET_WM_CM_S<screen> has an owner). Without
// one, translucent windows paint black where they are clear.
bool hasCompositor();

} // namespace tolvenmark
