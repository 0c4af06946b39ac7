#pragma once

#include <QColor>
#include <string_view>

class QPalette;

namespace tolvenmark {

// Where a panel view is drawn: on the notch's black shape or inside the menu-bar popover. Hosts set it on
// their `Surface`; views never choose colours of their own from anything else.
enum class PanelSurface { notch, popover };

std::string_view name(PanelSurface surface);

// Text and strokes: white on the notch, the palette's window text in the popover. A Part's opacity for a
// text or stroke applies to this ink.
QColor ink(PanelSurface surface, const QPalette& palette, double opacity = 1.0);

// A button's fill: white on the notch (1.0 / 0.86 prominent, 0.13 / 0.21 plain); in the popover the accent
// (1.0 / 0.85) or the window text (0.1 / 0.16).
QColor buttonFill(PanelSurface surface, bool isProminent, bool isHovering, const QPalette& palette);

} // namespace tolvenmark
