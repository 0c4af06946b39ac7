#pragma once

#include "health/MemoryPressure.h"
#include "support/Date.h"

#include <cstdint>

namespace tolvenmark {

// What memory looked like before a long sleep and after the wake. A pressure that was normal at sleep and is
// up after it means something grew while nobody used the machine.
struct AfterSleep {
    Date sleptAt; // when the system announced it was going to sleep
    Date wokeAt;  // when the wake was handled
    MemoryPressure pressureBefore = MemoryPressure::normal;
    std::uint64_t swapBefore = 0; // bytes in use in the snapshot current at sleep
    MemoryPressure pressureAfter = MemoryPressure::normal;
    std::uint64_t swapAfter = 0; // bytes in use in the snapshot the after values come from
    Date checkedAt;              // the wake, or the sampling time of the later snapshot

    bool operator==(const AfterSleep&) const = default;
};

} // namespace tolvenmark
