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
    // A dialog is stacked with the window it belongs to, so it does not tell which of the app's windows is in
    // front.
    bool dialog = false;

    bool operator==(const FrontWindow&) const = default;
};

} // namespace tolvenmark
