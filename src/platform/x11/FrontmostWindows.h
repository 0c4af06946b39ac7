#pragma once

#include "platform/x11/X11Window.h"

#include <QRect>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace tolvenmark {

class X11Windows;

// The frames of `app`'s normal and dialog windows among `onScreen` (X11Windows::onScreen(): shown on the
// current desktop, front to back), in that order. Frames are in root coordinates, physical pixels.
std::vector<QRect> appWindowFrames(const std::vector<X11Window>& onScreen, pid_t app);

// The frames of the frontmost app's windows on screen; empty without a frontmost app or when the windows
// cannot be read (so nothing covers the screen).
std::vector<QRect> frontmostAppWindows(const X11Windows& windows, std::optional<pid_t> frontmost);

} // namespace tolvenmark
