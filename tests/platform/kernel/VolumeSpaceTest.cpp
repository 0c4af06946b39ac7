/*
 * Checks volumeSpaceFrom, which turns statvfs block counts and sizes into a VolumeSpace of byte
 * totals. The fragment size is the unit when it is nonzero, and the block size is used otherwise.
 * With both sizes zero the result is a noBlockSize error. A byte count past the largest signed
 * 64-bit value, or whose product overflows, is expected clamped to that value.
 */
#include "platform/kernel/VolumeSpace.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

struct SpaceCase {
    const char* name;
    unsigned long blocks;
    unsigned long available;
    unsigned long fragmentSize;
    unsigned long blockSize;
    std::expected<VolumeSpace, VolumeSpaceError> expected;
};

class VolumeSpaceFrom : public ::testing::TestWithParam<SpaceCase> {};
void PrintTo(const SpaceCase& c, std::ostream* os) {
    *os << c.name;
}

// Only the four fields the conversion reads are set, and the rest stay zeroed. In "Ordinary", 250
// available blocks × 4096 gives 1024000 bytes, and 1000 blocks × 4096 gives 4096000.
TEST_P(VolumeSpaceFrom, CountsBytesWithoutOverflow) {
    const SpaceCase& c = GetParam();
    struct statvfs info {};
    info.f_blocks = c.blocks;
    info.f_bavail = c.available;
    info.f_frsize = c.fragmentSize;
    info.f_bsize = c.blockSize;
    EXPECT_EQ(volumeSpaceFrom(info), c.expected);
}

// In "AboveSigned64Clamps", 2^59 × 8 = 2^62 still fits, but 2^60 × 8 = 2^63 is one past the signed
// maximum, so the total comes back as 9223372036854775807.
INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeSpaceFrom,
    ::testing::Values(SpaceCase{"Ordinary", 1000, 250, 4096, 4096, VolumeSpace{1024000, 4096000}},
                      SpaceCase{"NoFragmentSizeUsesTheBlockSize", 1000, 250, 0, 512, VolumeSpace{128000, 512000}},
                      SpaceCase{"LargestThatFits", 1ul << 50, 1ul << 49, 1ul << 12, 4096,
                                VolumeSpace{2305843009213693952, 4611686018427387904}},
                      SpaceCase{"AboveSigned64Clamps", 1ul << 60, 1ul << 59, 8, 8,
                                VolumeSpace{4611686018427387904, 9223372036854775807}},
                      SpaceCase{"ProductOverflowsClamps", ~0ul, ~0ul, 4096, 4096,
                                VolumeSpace{9223372036854775807, 9223372036854775807}},
                      SpaceCase{"NoBlockSize", 1000, 250, 0, 0,
                                std::unexpected(VolumeSpaceError{VolumeSpaceError::Kind::noBlockSize})}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
