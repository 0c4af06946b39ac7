/*
 * Checks compareDebianVersions against a table of version pairs, in both directions. The table
 * covers epochs, revisions, digit runs compared by value, and where tilde and plus sort relative
 * to the end of a string.
 */
#include "platform/updates/DebianVersion.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

struct VersionOrderCase {
    const char* name;
    const char* a;
    const char* b;
    std::strong_ordering expected;
};

void PrintTo(const VersionOrderCase& c, std::ostream* os) {
    *os << c.name;
}

class CompareDebianVersions : public ::testing::TestWithParam<VersionOrderCase> {};

TEST_P(CompareDebianVersions, OrdersAsDpkgDoes) {
    const VersionOrderCase& c = GetParam();
    EXPECT_EQ(compareDebianVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // 0 <=> x flips an ordering, greater to less and equal to equal, so swapping the arguments
    // must give the opposite result.
    const std::strong_ordering reversed = 0 <=> compareDebianVersions(c.a, c.b);
    EXPECT_EQ(compareDebianVersions(c.b, c.a), reversed);
}

using O = std::strong_ordering;

// In HyphenInUpstream, the revision follows the last hyphen, so both upstreams are "1.2-3" and
// revision 4 beats 3. In TildeBeforeTheEnd, "~" sorts before even the end of the string, so
// 1~bpo11+1 is less than 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareDebianVersions,
    ::testing::Values(VersionOrderCase{"SecurityUpload", "6.1.123-1", "6.1.119-1", O::greater},
                      VersionOrderCase{"NumbersByValue", "6.1.9-1", "6.1.10-1", O::less},
                      VersionOrderCase{"Equal", "6.1.119-1", "6.1.119-1", O::equal},
                      VersionOrderCase{"LeadingZeros", "6.01-1", "6.1-1", O::equal},
                      VersionOrderCase{"RevisionDecidesLast", "6.1.119-2", "6.1.119-1", O::greater},
                      VersionOrderCase{"TildeBeforeTheEnd", "6.1.119-1~bpo11+1", "6.1.119-1", O::less},
                      VersionOrderCase{"TildeBeforeTildeTilde", "1.0~~", "1.0~", O::less},
                      VersionOrderCase{"PlusAfterTheEnd", "6.1.119-1+deb12u1", "6.1.119-1", O::greater},
                      VersionOrderCase{"LettersBeforeOtherCharacters", "1.0a", "1.0+", O::less},
                      VersionOrderCase{"EpochFirst", "1:1.0-1", "9.9-9", O::greater},
                      VersionOrderCase{"NoEpochIsZero", "0:2.0", "2.0", O::equal},
                      VersionOrderCase{"NoRevisionIsZero", "2.0", "2.0-0", O::equal},
                      VersionOrderCase{"HyphenInUpstream", "1.2-3-4", "1.2-3-3", O::greater}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
