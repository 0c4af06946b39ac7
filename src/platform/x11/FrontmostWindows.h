#pragma once

#include "platform/x11/X11Window.h"

#include <optional>
#include <sys/types.h>
#include <vector>

namespace tolvenmark {

class X11Windows;

// `app`'s normal and dialog windows among `onScreen` (X11Windows::onScreen(): shown on the current desktop,
// front to back), in that order. Frames are in root coordinates, physical pixels.
std::vector<X11Window> appWindows(const std::vector<X11Window>& onScreen, pid_t app);

// The frontmost app's windows on screen; empty without a frontmost app or when the windows cannot be read
// (so nothing covers the screen).
std::vector<X11Window> frontmostAppWindows(const X11Windows& windows, std::optional<pid_t> frontmost);

} // namespace tolvenmark
