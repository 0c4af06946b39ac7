#pragma once

#include <QRectF>

namespace tolvenmark {

// One window of the app in front, as the full-screen test reads it.
struct FrontWindow {
    // Who chose the window's size: its own client, the window manager maximizing it to the work area (which
    // leaves the desktop's panels in view), or the window manager making it full screen (stacked above them).
    enum class Sizing { client, maximized, fullScreen };

    QRectF frame;
    Sizing sizing = Sizing::client;

    bool operator==(const FrontWindow&) const = default;
};

} // namespace tolvenmark
