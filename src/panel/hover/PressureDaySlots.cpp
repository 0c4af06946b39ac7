/*
 * Builds the day's pressure slots from the recorder's timeline with current included, or a blank
 * day that ends in current.
 */
#include "panel/hover/PressureDaySlots.h"

#include "records/PressureDayRecorder.h"

namespace tolvenmark {

PressureSlots pressureDaySlots(const PressureDayRecorder* recorder, std::optional<MemoryPressure> current) {
    if (recorder != nullptr) {
        const PressureDay::Timeline timeline = recorder->timeline(current);
        return PressureSlots(timeline.begin(), timeline.end());
    }
    PressureSlots slots(PressureDay::cellCount, std::nullopt);
    // current may itself be empty, which leaves every slot empty.
    slots.back() = current;
    return slots;
}

} // namespace tolvenmark
