/*
 * Picks the screen and shape for the notch surface and derives the panel frame from them. Unless a
 * pill is forced, make takes the first screen with a notch, else the first screen. It centres a
 * 560 × 620 frame on the notch, or on the screen's middle, flush with the screen's top.
 * windowServerFrame restates the chosen screen in the root window's physical pixels.
 */
#include "notch/NotchPlacement.h"

#include <algorithm>

namespace tolvenmark {

std::optional<NotchPlacement> NotchPlacement::make(const std::vector<ScreenGeometry>& screens, bool forcesPill) {
    if (screens.empty()) {
        return std::nullopt;
    }
    const ScreenGeometry* chosen = &screens.front();
    if (!forcesPill) {
        const auto notched = std::find_if(screens.begin(), screens.end(), [](const auto& s) { return s.notch; });
        if (notched != screens.end()) {
            chosen = &*notched;
        }
    }
    const QRectF& frame = chosen->frame;
    NotchPlacement placement;
    // A negative top strip is clamped to 0.
    placement.menuBarHeight = std::max(0.0, chosen->topStrip());
    const WindowServerFrame windowServer = windowServerFrame(*chosen);
    placement.windowServerScreenFrame = windowServer.frame;
    placement.windowServerMenuBarHeight = windowServer.topInset;
    double anchorX = frame.center().x();
    if (!forcesPill && chosen->notch) {
        placement.shape = Shape::notch(chosen->notch->size());
        anchorX = chosen->notch->center().x();
        placement.topInset = 0;
    } else {
        placement.shape = Shape::pill();
        // The pill sits below the strip: a 24-high strip gives a topInset of 30.
        placement.topInset = placement.menuBarHeight + pillGap;
    }
    // The pill shows whenever there is a placement, with or without a strip above it: a desktop may have
    // only a bottom panel, hide its panels or spread them over several screens.
    placement.isVisible = true;
    // Centred on the anchor: a notch centred at x 760 gives a frame from 480 to 1040. The top is
    // the screen's top, not below the strip.
    placement.panelFrame = QRectF(anchorX - panelWidth / 2, frame.top(), panelWidth, panelHeight);
    return placement;
}

NotchPlacement::WindowServerFrame NotchPlacement::windowServerFrame(const ScreenGeometry& screen) {
    // A ratio of zero or below is taken as 1.
    const double ratio = screen.devicePixelRatio > 0 ? screen.devicePixelRatio : 1.0;
    // A frame at (1920, 0) sized 1440 × 900 at ratio 2 gives (1920, 0) sized 2880 × 1800, and a 25
    // strip becomes 50.
    return {QRectF(screen.frame.topLeft(), screen.frame.size() * ratio), std::max(0.0, screen.topStrip()) * ratio};
}

QString describe(const NotchPlacement::Shape& shape) {
    // A pill has no size; a notch of 200 × 32 reads "notch(200 × 32)".
    if (!shape.notchSize) {
        return QStringLiteral("pill");
    }
    return QStringLiteral("notch(%1 × %2)")
        .arg(QString::number(shape.notchSize->width()), QString::number(shape.notchSize->height()));
}

} // namespace tolvenmark
