/*
 * Maps a drawing surface to its colours: the notch uses white at fixed opacities, the popover the
 * palette's window text or accent.
 */
#include "panel/kit/PanelSurface.h"

#include "panel/kit/Colors.h"

#include <QPalette>

namespace tolvenmark {

std::string_view name(PanelSurface surface) {
    switch (surface) {
    case PanelSurface::notch:
        return "notch";
    case PanelSurface::popover:
        return "popover";
    }
    // Only for a value outside the enum.
    return "unknown";
}

QColor ink(PanelSurface surface, const QPalette& palette, double opacity) {
    const QColor base = surface == PanelSurface::notch ? QColor(Qt::white) : palette.color(QPalette::WindowText);
    return withOpacity(base, opacity);
}

QColor buttonFill(PanelSurface surface, bool isProminent, bool isHovering, const QPalette& palette) {
    if (surface == PanelSurface::notch) {
        if (isProminent) {
            return withOpacity(Qt::white, isHovering ? 0.86 : 1.0);
        }
        return withOpacity(Qt::white, isHovering ? 0.21 : 0.13);
    }
    if (isProminent) {
        return withOpacity(accentColor(palette), isHovering ? 0.85 : 1.0);
    }
    // The plain popover fill is the window-text ink, so it follows the palette's light or dark
    // text.
    return ink(surface, palette, isHovering ? 0.16 : 0.1);
}

} // namespace tolvenmark
