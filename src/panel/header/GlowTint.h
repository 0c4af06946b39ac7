#pragma once

#include "panel/kit/Motion.h"

#include <QColor>
#include <optional>
#include <vector>

namespace tolvenmark {

// The colour a card asks its surface's glow to take, and how the glow moves there.
struct GlowTint {
    QColor color;
    Motion animation = Timing{Curve::easeOut, 0.32};

    bool operator==(const GlowTint&) const = default;
};

// The glow key over the cards on a surface, in view order: the first card that sets a tint wins; a card
// without one leaves the choice to the next.
std::optional<GlowTint> firstGlowTint(const std::vector<std::optional<GlowTint>>& inViewOrder);

} // namespace tolvenmark
