/*
 * Checks parsePressureStall against texts in the kernel's pressure stall format. Each row pairs a
 * text with the PressureStall it should yield, or with no value when the text must be refused. A
 * "some" line is required and a "full" line is optional. Unknown lines and extra fields are
 * skipped, while a missing, repeated or out-of-range field rejects the whole text.
 */
#include "platform/kernel/PressureStall.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

struct StallCase {
    const char* name;
    const char* text;
    std::optional<PressureStall> expected; // none: malformed
};

// Prints only the row's name, so a failing row is reported by name instead of as its raw text.
void PrintTo(const StallCase& c, std::ostream* out) {
    *out << c.name;
}

class ParsePressureStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(ParsePressureStall, ReadsBothLinesOrRejectsTheText) {
    const StallCase& c = GetParam();
    const auto parsed = parsePressureStall(c.text);
    if (c.expected) {
        // ASSERT stops the test before an empty result is dereferenced, and the streamed reason
        // shows why a text that should parse was refused.
        ASSERT_TRUE(parsed.has_value()) << parsed.error().reason;
        EXPECT_EQ(*parsed, *c.expected);
    } else {
        // Only the refusal itself is checked, not which reason the error carries.
        EXPECT_FALSE(parsed.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParsePressureStall,
    ::testing::Values(
        StallCase{"Busy",
                  "some avg10=38.12 avg60=22.47 avg300=7.90 total=91538211\n"
                  "full avg10=21.40 avg60=11.02 avg300=3.61 total=48119027\n",
                  PressureStall{{38.12, 22.47, 7.90, 91538211}, StallAverages{21.40, 11.02, 3.61, 48119027}}},
        StallCase{"NoFullLine", "some avg10=1.50 avg60=0.25 avg300=0.00 total=1200\n",
                  PressureStall{{1.50, 0.25, 0.0, 1200}, std::nullopt}},
        StallCase{"NoTrailingNewline", "some avg10=0.00 avg60=0.00 avg300=0.00 total=0",
                  PressureStall{{0, 0, 0, 0}, std::nullopt}},
        StallCase{"UnknownLineAndFieldIgnored",
                  "some avg10=1.00 avg60=2.00 avg300=3.00 total=4 avg900=5.00\nspare avg10=9.00\n",
                  PressureStall{{1, 2, 3, 4}, std::nullopt}},
        StallCase{"Hundred", "some avg10=100.00 avg60=100.00 avg300=100.00 total=18446744073709551615\n",
                  PressureStall{{100, 100, 100, 18446744073709551615ULL}, std::nullopt}},
        StallCase{"Empty", "", std::nullopt},
        StallCase{"OnlyFull", "full avg10=0.00 avg60=0.00 avg300=0.00 total=0\n", std::nullopt},
        StallCase{"Garbage", "\x01\x02 not pressure at all\n", std::nullopt},
        StallCase{"MissingTotal", "some avg10=0.00 avg60=0.00 avg300=0.00\n", std::nullopt},
        StallCase{"RepeatedFieldInPlaceOfAnother", "some avg10=1.00 avg10=1.00 avg60=0.00 total=0\n", std::nullopt},
        StallCase{"FieldWithoutValue", "some avg10 avg60=0.00 avg300=0.00 total=0\n", std::nullopt},
        StallCase{"NotANumber", "some avg10=abc avg60=0.00 avg300=0.00 total=0\n", std::nullopt},
        StallCase{"NegativeAverage", "some avg10=-1.00 avg60=0.00 avg300=0.00 total=0\n", std::nullopt},
        StallCase{"AboveHundred", "some avg10=100.01 avg60=0.00 avg300=0.00 total=0\n", std::nullopt},
        StallCase{"TotalOverflows", "some avg10=0.00 avg60=0.00 avg300=0.00 total=18446744073709551616\n",
                  std::nullopt},
        StallCase{"BadFullLine", "some avg10=0.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0.00 total=0\n",
                  std::nullopt},
        StallCase{"RepeatedSome",
                  "some avg10=0.00 avg60=0.00 avg300=0.00 total=0\nsome avg10=9.00 avg60=0.00 avg300=0.00 total=0\n",
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
