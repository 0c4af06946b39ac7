/*
 * Feeds SwapReader a function that fills struct sysinfo. The tests check how the reader turns the
 * kernel's counts times mem_unit into byte totals, and how it reports a failed call.
 */
#include "health/SwapReader.h"

#include <cerrno>
#include <climits>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

struct SwapCase {
    const char* name;
    unsigned long totalswap;
    unsigned long freeswap;
    unsigned int memUnit;
    SwapUsage expected;
};

class SwapReaderUnits : public ::testing::TestWithParam<SwapCase> {};
void PrintTo(const SwapCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(SwapReaderUnits, GivesBytes) {
    const SwapCase& c = GetParam();
    // The reader calls this function instead of the system call and reads only the three fields it
    // sets.
    const SwapReader reader([&](struct sysinfo& info) {
        info.totalswap = c.totalswap;
        info.freeswap = c.freeswap;
        info.mem_unit = c.memUnit;
        return 0;
    });
    const auto usage = reader.read();
    ASSERT_TRUE(usage.has_value());
    EXPECT_EQ(*usage, c.expected);
}

// Each expected pair is used, then total. In PagesOf4096, 524,288 × 4096 = 2 GiB total and 131,072
// × 4096 = 512 MiB free, so 1,610,612,736 bytes are used. Free above total clamps used to 0, a
// unit of 0 counts as 1, and a product past 64 bits saturates both values to ULLONG_MAX.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwapReaderUnits,
    ::testing::Values(SwapCase{"Bytes", 2147483648ul, 1073741824ul, 1, {1073741824ull, 2147483648ull}},
                      SwapCase{"PagesOf4096", 524288ul, 131072ul, 4096, {1610612736ull, 2147483648ull}},
                      SwapCase{"FreeAboveTotal", 1000ul, 1500ul, 1, {0, 1000}},
                      SwapCase{"FreeAboveTotalInPages", 10ul, 11ul, 4096, {0, 40960}},
                      SwapCase{"UnitZeroMeansBytes", 1000ul, 400ul, 0, {600, 1000}},
                      SwapCase{"TooLargeSaturates", ULONG_MAX, 0ul, 4096, {ULLONG_MAX, ULLONG_MAX}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwapReader, AFailedCallGivesItsErrno) {
    const SwapReader reader([](struct sysinfo&) {
        // EFAULT is errno 14 on Linux, and the error text carries that number.
        errno = EFAULT;
        return -1;
    });
    const auto usage = reader.read();
    ASSERT_FALSE(usage.has_value());
    EXPECT_EQ(usage.error().text(), "sysinfoFailed(errno: 14)");
}

} // namespace
} // namespace tolvenmark
