/*
 * Tests kernelReleaseOf, which turns a pending package of name, version and architecture into the
 * kernel release it installs. Debian and Ubuntu image packages give the release from the name
 * after linux-image- or linux-image-unsigned-. Fedora kernel packages build it from version and
 * architecture. Meta-packages, other packages, a missing version and odd characters give none. It
 * also tests compareReleases, which orders release strings.
 */
#include "platform/updates/KernelPackage.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

struct ReleaseCase {
    const char* name;
    PendingPackage package;
    std::optional<std::string> expected;
};

class KernelReleaseOf : public ::testing::TestWithParam<ReleaseCase> {};
void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(KernelReleaseOf, TellsTheKernelAPackageInstalls) {
    const ReleaseCase& c = GetParam();
    EXPECT_EQ(kernelReleaseOf(c.package), c.expected);
}

// For Fedora, 6.12.9-200.fc41 with x86_64 gives "6.12.9-200.fc41.x86_64". The epoch "1:" is
// dropped, and with no architecture the version alone remains, "6.1-1".
INSTANTIATE_TEST_SUITE_P(
    Cases, KernelReleaseOf,
    ::testing::Values(
        ReleaseCase{"Debian", {"linux-image-6.1.0-30-amd64", "", ""}, "6.1.0-30-amd64"},
        ReleaseCase{"UbuntuUnsigned", {"linux-image-unsigned-6.8.0-45-generic", "", ""}, "6.8.0-45-generic"},
        ReleaseCase{"DebianFromPackageKit", {"linux-image-6.1.0-31-amd64", "6.1.128-1", "amd64"}, "6.1.0-31-amd64"},
        ReleaseCase{"MetaPackage", {"linux-image-amd64", "", ""}, std::nullopt},
        ReleaseCase{"NotAKernel", {"linux-base", "", ""}, std::nullopt},
        ReleaseCase{"Fedora", {"kernel-core", "6.12.9-200.fc41", "x86_64"}, "6.12.9-200.fc41.x86_64"},
        ReleaseCase{"FedoraWithAnEpochAndNoArch", {"kernel", "1:6.1-1", ""}, "6.1-1"},
        ReleaseCase{"FedoraWithoutVersion", {"kernel", "", "x86_64"}, std::nullopt},
        ReleaseCase{"OddCharacters", {"linux-image-6.1 ;rm", "", ""}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct OrderCase {
    const char* name;
    const char* a;
    const char* b;
    std::strong_ordering expected;
};

class CompareReleases : public ::testing::TestWithParam<OrderCase> {};
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(CompareReleases, OrdersNumbersByValue) {
    const OrderCase& c = GetParam();
    EXPECT_TRUE(compareReleases(c.a, c.b) == c.expected);
    // <=> binds tighter than ==, so this compares compareReleases(b, a) with the reversed
    // expectation.
    EXPECT_TRUE(compareReleases(c.b, c.a) == 0 <=> c.expected);
}

// AbiNumber shows numeric comparison: 30 beats 9 although "3" sorts before "9" as text.
// HugeNumbers exceed 64 bits and must still compare by value. A release that is a prefix of
// another sorts first.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareReleases,
    ::testing::Values(OrderCase{"AbiNumber", "6.1.0-30-amd64", "6.1.0-9-amd64", std::strong_ordering::greater},
                      OrderCase{"MinorVersion", "6.10.0", "6.9.12", std::strong_ordering::greater},
                      OrderCase{"Same", "6.1.0-30-amd64", "6.1.0-30-amd64", std::strong_ordering::equal},
                      OrderCase{"APrefixIsSmaller", "6.1.0-30", "6.1.0-30-amd64", std::strong_ordering::less},
                      OrderCase{"LeadingZeros", "6.01", "6.1", std::strong_ordering::equal},
                      OrderCase{"HugeNumbers", "99999999999999999999999", "99999999999999999999998",
                                std::strong_ordering::greater}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
