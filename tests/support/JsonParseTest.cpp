#include "support/JsonCodec.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace tolvenmark {
namespace {

using namespace json;

// How a stored number reads where a signed or an unsigned 64-bit integer is expected; none is a rejection.
struct NumberCase {
    const char* name;
    const char* text;
    std::optional<std::int64_t> asInt64;
    std::optional<std::uint64_t> asUInt64;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name << " " << c.text;
}

class StrictNumbers : public ::testing::TestWithParam<NumberCase> {};

// An integer reading is decided by the exact written value. A whole, in-range value is accepted in
// any form (fraction digits, exponent, -0). A value with a true fraction is rejected even where a
// double would round it to a whole number.
TEST_P(StrictNumbers, AreJudgedAsWrittenNotAfterRounding) {
    const NumberCase& c = GetParam();
    const auto signedRead = decodeText(c.text, toInt64);
    const auto unsignedRead = decodeText(c.text, toUInt64);
    // Both optionals are compared, so an unexpected success fails the test as surely as an
    // unexpected rejection.
    EXPECT_EQ(signedRead ? std::optional(*signedRead) : std::nullopt, c.asInt64);
    EXPECT_EQ(unsignedRead ? std::optional(*unsignedRead) : std::nullopt, c.asUInt64);
}

constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t uint64Max = std::numeric_limits<std::uint64_t>::max();

// 12300e-2 is exactly 123 and is accepted, while 12345e-2 is 123.45 and is rejected. Above 2^52,
// doubles are spaced 1 apart, so 4503599627370497.5 would round, yet it is rejected. 1e19 exceeds
// the int64 maximum and fits only uint64.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrictNumbers,
    ::testing::Values(NumberCase{"Plain", "42", 42, 42u}, NumberCase{"Negative", "-5", -5, std::nullopt},
                      NumberCase{"WholeWithFraction", "7.0", 7, 7u}, NumberCase{"Exponent", "1e3", 1000, 1000u},
                      NumberCase{"FractionDigitsAndExponent", "1.5e1", 15, 15u},
                      NumberCase{"NegativeExponentLeavingAWhole", "12300e-2", 123, 123u},
                      NumberCase{"NegativeZero", "-0", 0, 0u}, NumberCase{"NegativeZeroWithFraction", "-0.0", 0, 0u},
                      NumberCase{"ZeroWithAHugeExponent", "0e999999999999999999999", 0, 0u},
                      NumberCase{"Int64MinWrittenWhole", "-9223372036854775808.0", int64Min, std::nullopt},
                      NumberCase{"UInt64MaxWrittenWhole", "18446744073709551615.0", std::nullopt, uint64Max},
                      NumberCase{"TenToThe19", "1e19", std::nullopt, 10000000000000000000u},
                      // A double rounds each of these to a whole number.
                      NumberCase{"HalfAbove2To52", "4503599627370497.5", std::nullopt, std::nullopt},
                      NumberCase{"HalfAbove10To16", "10000000000000000.5", std::nullopt, std::nullopt},
                      NumberCase{"TinyFraction", "1.0000000000000001", std::nullopt, std::nullopt},
                      NumberCase{"FractionByExponent", "12345e-2", std::nullopt, std::nullopt},
                      NumberCase{"UnderflowsToZero", "1e-400", std::nullopt, std::nullopt},
                      NumberCase{"BelowInt64", "-9223372036854775809", std::nullopt, std::nullopt},
                      NumberCase{"BelowInt64WrittenWhole", "-9223372036854775809.0", std::nullopt, std::nullopt},
                      NumberCase{"AboveUInt64", "18446744073709551616", std::nullopt, std::nullopt},
                      NumberCase{"AboveUInt64ByExponent", "1.8446744073709551616e19", std::nullopt, std::nullopt},
                      NumberCase{"Overflows", "1e400", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a double is expected, a fraction is fine and is rounded only there.
TEST(StrictNumbers, DoublesKeepTheirFraction) {
    // Both sides are double literals, so the check is that the text rounds to the same double the
    // compiler gives, not that the .5 survives.
    EXPECT_EQ(decodeText("4503599627370497.5", toDouble), 4503599627370497.5);
    EXPECT_EQ(decodeText("-9223372036854775809", toDouble), -9223372036854775809.0);
    EXPECT_EQ(decodeText("7.0", toDouble), 7.0);
}

// Builds depth opening brackets followed by as many closing ones: arrays nested depth levels deep.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

std::expected<Json, std::string> whole(std::string_view text) {
    return decodeText(text, [](const Json& value) { return value; });
}

// The enclosing object counts as a level, so 63 arrays inside it pass and 64 fail. Depth 100000
// must give the same depth error as 65.
TEST(StoredText, IsNestedAtMost64Deep) {
    EXPECT_TRUE(whole(nested(64)));
    EXPECT_TRUE(whole(R"({"a":)" + nested(63) + "}"));
    EXPECT_FALSE(whole(R"({"a":)" + nested(64) + "}"));
    for (const int depth : {65, 100000}) {
        const auto decoded = whole(nested(depth));
        ASSERT_FALSE(decoded) << depth;
        EXPECT_EQ(decoded.error(), "The value is nested deeper than 64 levels.");
    }
}

TEST(StoredText, IsOneValueAndNothingElse) {
    EXPECT_EQ(whole(R"({"a":1})"), Json({{"a", 1}}));
    // The lengths include the NUL bytes: 15 is the 7-byte object, the NUL and 7 bytes of garbage.
    // Offset 7 is the NUL's zero-based position.
    const auto afterNul = whole(std::string_view("{\"a\":1}\0garbage", 15));
    ASSERT_FALSE(afterNul);
    EXPECT_EQ(afterNul.error(), "Unexpected NUL byte at offset 7.");
    // A NUL fails even at the very end or start, and so do two values in a row and empty text.
    EXPECT_FALSE(whole(std::string_view("{\"a\":1}\0", 8)));
    EXPECT_FALSE(whole(std::string_view("\0{\"a\":1}", 8)));
    EXPECT_FALSE(whole(R"({"a":1} {"b":2})"));
    EXPECT_FALSE(whole(""));
}

} // namespace
} // namespace tolvenmark
