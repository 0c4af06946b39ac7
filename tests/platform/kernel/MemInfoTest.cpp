/*
 * Parameterised test of parseMemInfo. Each case gives meminfo text and the expected four sizes in
 * bytes, or none when the text must be rejected. PrintTo and the name generator label each case by
 * its name.
 */
#include "platform/kernel/MemInfo.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

struct MemInfoCase {
    const char* name;
    const char* text;
    std::optional<MemInfo> expected; // none: malformed
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const MemInfoCase& c, std::ostream* out) {
    *out << c.name;
}

class ParseMemInfo : public ::testing::TestWithParam<MemInfoCase> {};

TEST_P(ParseMemInfo, ReadsTheFourSizesInBytes) {
    const MemInfoCase& c = GetParam();
    const auto parsed = parseMemInfo(c.text);
    if (c.expected) {
        ASSERT_TRUE(parsed.has_value()) << parsed.error().reason;
        EXPECT_EQ(*parsed, *c.expected);
    } else {
        EXPECT_FALSE(parsed.has_value());
    }
}

// Sizes are kB times 1024, e.g. 16318540 kB gives 16710184960 bytes, and missing swap lines give
// 0. Lines the parser does not use, such as MemFree or HugePages_Total, are skipped. The input is
// rejected when it is empty or binary, has no MemAvailable, has a zero MemTotal, lacks the unit,
// has a non-number or a negative value, or repeats a key. It is also rejected when a size
// overflows 64 bits: 18014398509481984 kB is 2^54, and times 1024 that is 2^64.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseMemInfo,
    ::testing::Values(
        MemInfoCase{"Typical",
                    "MemTotal:       16318540 kB\nMemFree:          512000 kB\nMemAvailable:    8000000 kB\n"
                    "SwapCached:         100 kB\nSwapTotal:       2097148 kB\nSwapFree:        1048576 kB\n"
                    "HugePages_Total:       0\n",
                    MemInfo{16710184960ULL, 8192000000ULL, 2147479552ULL, 1073741824ULL}},
        MemInfoCase{"NoSwapLines", "MemTotal: 1000 kB\nMemAvailable: 10 kB\n", MemInfo{1024000, 10240, 0, 0}},
        MemInfoCase{"Empty", "", std::nullopt}, MemInfoCase{"Garbage", "\x7f\x45LF binary junk", std::nullopt},
        MemInfoCase{"NoMemAvailable", "MemTotal: 1000 kB\nMemFree: 10 kB\n", std::nullopt},
        MemInfoCase{"ZeroMemTotal", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", std::nullopt},
        MemInfoCase{"NoUnit", "MemTotal: 1000\nMemAvailable: 10 kB\n", std::nullopt},
        MemInfoCase{"NotANumber", "MemTotal: many kB\nMemAvailable: 10 kB\n", std::nullopt},
        MemInfoCase{"Negative", "MemTotal: 1000 kB\nMemAvailable: -10 kB\n", std::nullopt},
        MemInfoCase{"TooLargeForBytes", "MemTotal: 18014398509481984 kB\nMemAvailable: 10 kB\n", std::nullopt},
        MemInfoCase{"Repeated", "MemTotal: 1000 kB\nMemTotal: 2000 kB\nMemAvailable: 10 kB\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
