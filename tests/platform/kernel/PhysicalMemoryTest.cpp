/*
 * Checks physicalMemoryFrom, which multiplies a page count by a page size. 4194304 pages of 4096
 * bytes give 17179869184 bytes. A negative or zero input gives 0, and a product too large for 64
 * bits gives the largest uint64.
 */
#include "platform/kernel/PhysicalMemory.h"

#include <gtest/gtest.h>
#include <limits>

namespace tolvenmark {
namespace {

TEST(PhysicalMemory, MultipliesPagesWithoutWrappingOrTrustingFailures) {
    EXPECT_EQ(physicalMemoryFrom(4194304, 4096), 17179869184u);
    EXPECT_EQ(physicalMemoryFrom(-1, 4096), 0u);
    EXPECT_EQ(physicalMemoryFrom(4194304, -1), 0u);
    EXPECT_EQ(physicalMemoryFrom(0, 4096), 0u);
    EXPECT_EQ(physicalMemoryFrom(std::numeric_limits<long>::max(), 65536), std::numeric_limits<std::uint64_t>::max());
}

} // namespace
} // namespace tolvenmark
