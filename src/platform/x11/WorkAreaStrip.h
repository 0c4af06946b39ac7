#pragma once

#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

namespace tolvenmark {

// What the window manager publishes about the room that panels keep, as read from the X server. Every
// rectangle and strut is in root-window (physical) pixels.
struct WorkAreaFacts {
    std::uint32_t currentDesktop = 0;
    // _GTK_WORKAREAS_D<current desktop>: x, y, width, height of each monitor's work area; none when unset.
    std::optional<std::vector<std::uint32_t>> gtkWorkAreas;
    // The struts of each dock window: _NET_WM_STRUT_PARTIAL (12 values) or, without it, _NET_WM_STRUT (4).
    std::vector<std::vector<std::uint32_t>> dockStruts;
    // _NET_WORKAREA: x, y, width, height per desktop.
    std::vector<std::uint32_t> netWorkArea;

    bool operator==(const WorkAreaFacts&) const = default;
};

// How many pixels at the top of `screen` (physical pixels) panels keep for themselves, from the first source
// that knows: the per-monitor work areas, else the top struts of the docks over the screen, else, with one
// screen only, the desktop's work area. None when no source knows (the caller then asks the toolkit).
// EWMH measures a top strut from the top of the root window, not of a monitor.
std::optional<int> topStrip(const QRect& screen, int screenCount, const WorkAreaFacts& facts);

} // namespace tolvenmark
