#pragma once

#include <cstdint>

namespace tolvenmark {

// Bytes of physical memory installed, as the kernel counts pages; 0 when the kernel does not say.
std::uint64_t physicalMemoryBytes();

// The product of a page count and a page size from sysconf(3): 0 when either failed (-1) or is not
// positive, saturated when it would not fit.
std::uint64_t physicalMemoryFrom(long pages, long pageSize);

} // namespace tolvenmark
