#pragma once

#include "health/MemoryPressure.h"
#include "panel/graphics/GraphicTexts.h"

#include <optional>

namespace tolvenmark {

class PressureDayRecorder;

// The 48 half-hour pressure slots both surfaces hand to the cards, oldest first, the last being now: the
// recorder's day with `current` recorded into a copy now; without a recorder, 47 empty slots and `current`.
PressureSlots pressureDaySlots(const PressureDayRecorder* recorder, std::optional<MemoryPressure> current);

} // namespace tolvenmark
