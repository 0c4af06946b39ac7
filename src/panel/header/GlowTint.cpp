/*
 * Picks a surface's glow tint: the first card in view order that has one. The result is none when
 * the list is empty or no card has a tint.
 */
#include "panel/header/GlowTint.h"

#include <algorithm>

namespace tolvenmark {

std::optional<GlowTint> firstGlowTint(const std::vector<std::optional<GlowTint>>& inViewOrder) {
    const auto found = std::find_if(inViewOrder.begin(), inViewOrder.end(),
                                    [](const std::optional<GlowTint>& tint) { return tint.has_value(); });
    return found != inViewOrder.end() ? *found : std::nullopt;
}

} // namespace tolvenmark
