#pragma once

#include <QImage>
#include <QPixmap>

namespace tolvenmark {

// A blur of `radius` points, used only at an end of a transition: there the view is drawn as a blurred picture
// of itself (see TransitionLayer). Alpha is blurred with the colours, so the picture is not opaque and its
// edges soften into what lies behind.
struct BlurModifier {
    double radius = 0;

    bool operator==(const BlurModifier&) const = default;

    // `image` blurred (a no-op at radius 0); the radius is in points, so it follows the image's pixel ratio,
    // and the picture keeps its size: what spreads past its edges is cut off.
    QImage apply(const QImage& image) const;
    QPixmap apply(const QPixmap& pixmap) const;
};

} // namespace tolvenmark
