/*
 * Multiplies the kernel's page count by its page size, mapping failure to 0 and overflow to the
 * largest value.
 */
#include "platform/kernel/PhysicalMemory.h"

#include <limits>
#include <unistd.h>

namespace tolvenmark {

std::uint64_t physicalMemoryFrom(long pages, long pageSize) {
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    std::uint64_t bytes = 0;
    // The product is formed in 64 bits; when it overflows, the largest value is returned instead
    // of a wrapped one.
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(pages), static_cast<std::uint64_t>(pageSize), &bytes)) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return bytes;
}

std::uint64_t physicalMemoryBytes() {
    return physicalMemoryFrom(sysconf(_SC_PHYS_PAGES), sysconf(_SC_PAGESIZE));
}

} // namespace tolvenmark
