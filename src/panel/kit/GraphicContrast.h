#pragma once

namespace tolvenmark {

// Whether the graphics draw their tracks and faded parts stronger: increased contrast or reduced
// transparency is on.
struct GraphicContrast {
    bool isIncreased = false;

    bool operator==(const GraphicContrast&) const = default;
};

} // namespace tolvenmark
