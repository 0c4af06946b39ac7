/*
 * Pins the stored JSON forms of HealthLevel and MemoryPressure and the order of their values. A
 * HealthLevel is written as an object with one key, the level's name, over an empty object.
 * Decoding accepts any object with exactly one known key. A MemoryPressure is written as its bare
 * raw number, and only the raw values 1, 2 and 4 decode. Error texts are compared word for word,
 * so changing a message breaks these tests.
 */
#include "health/HealthLevel.h"
#include "health/MemoryPressure.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

TEST(HealthLevel, IsWrittenAsOneKeyOverAnEmptyObject) {
    EXPECT_EQ(json::encodeText(encodeHealthLevel(HealthLevel::green)), R"({"green":{}})");
    EXPECT_EQ(json::encodeText(encodeHealthLevel(HealthLevel::yellow)), R"({"yellow":{}})");
    EXPECT_EQ(json::encodeText(encodeHealthLevel(HealthLevel::red)), R"({"red":{}})");
    // Levels compare in rising severity.
    EXPECT_LT(HealthLevel::green, HealthLevel::yellow);
    EXPECT_LT(HealthLevel::yellow, HealthLevel::red);
}

struct LevelDecodeCase {
    const char* name;
    const char* text;
    std::optional<HealthLevel> level;
    // Left empty when the case decodes.
    const char* error; // when level is none
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const LevelDecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class DecodeHealthLevel : public ::testing::TestWithParam<LevelDecodeCase> {};

TEST_P(DecodeHealthLevel, KeepsOnlyCaseKeysAndNeedsExactlyOne) {
    const LevelDecodeCase& c = GetParam();
    const auto decoded = json::decodeText(c.text, decodeHealthLevel);
    if (c.level) {
        ASSERT_TRUE(decoded.has_value()) << decoded.error();
        EXPECT_EQ(*decoded, *c.level);
    } else {
        ASSERT_FALSE(decoded.has_value());
        EXPECT_EQ(decoded.error(), c.error);
    }
}

// Unknown keys are skipped before the count, so an object with only unknown keys fails like an
// empty one, and two known keys fail too. The value under the key only has to be an object, and
// its contents are not read. A bare string or number fails because the value must be an object.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeHealthLevel,
    ::testing::Values(LevelDecodeCase{"Green", R"({"green":{}})", HealthLevel::green, ""},
                      LevelDecodeCase{"Red", R"({"red":{}})", HealthLevel::red, ""},
                      LevelDecodeCase{"UnknownKeyIgnored", R"({"green":{},"blue":{}})", HealthLevel::green, ""},
                      LevelDecodeCase{"PayloadNotRead", R"({"yellow":{"x":1}})", HealthLevel::yellow, ""},
                      LevelDecodeCase{"NoKey", R"({})", std::nullopt, "Invalid number of keys found, expected one."},
                      LevelDecodeCase{"OnlyUnknownKeys", R"({"blue":{}})", std::nullopt,
                                      "Invalid number of keys found, expected one."},
                      LevelDecodeCase{"TwoCases", R"({"green":{},"red":{}})", std::nullopt,
                                      "Invalid number of keys found, expected one."},
                      LevelDecodeCase{"ValueNotAnObject", R"({"red":1})", std::nullopt,
                                      "Expected to decode an object but found number."},
                      LevelDecodeCase{"BareName", R"("green")", std::nullopt,
                                      "Expected to decode an object but found string."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryPressure, RawValuesNameExactlyThreeLevels) {
    EXPECT_EQ(memoryPressureFromRaw(1), MemoryPressure::normal);
    EXPECT_EQ(memoryPressureFromRaw(2), MemoryPressure::warning);
    EXPECT_EQ(memoryPressureFromRaw(4), MemoryPressure::critical);
    // Zero, the gaps between the valid values and negatives all give no level.
    for (const std::int32_t raw : {0, 3, 5, 8, -1, -4}) {
        EXPECT_EQ(memoryPressureFromRaw(raw), std::nullopt) << raw;
    }
    EXPECT_LT(MemoryPressure::normal, MemoryPressure::warning);
    EXPECT_LT(MemoryPressure::warning, MemoryPressure::critical);
    EXPECT_EQ(localizedName(MemoryPressure::critical), QStringLiteral("Critical"));
}

TEST(MemoryPressure, IsStoredAsTheBareRawNumber) {
    EXPECT_EQ(json::encodeText(encodeMemoryPressure(MemoryPressure::normal)), "1");
    EXPECT_EQ(json::encodeText(encodeMemoryPressure(MemoryPressure::warning)), "2");
    EXPECT_EQ(json::encodeText(encodeMemoryPressure(MemoryPressure::critical)), "4");
    // Decoding a valid number gives back the encoded level.
    EXPECT_EQ(json::decodeText("4", decodeMemoryPressure), MemoryPressure::critical);

    // The messages show the text is read as an Int64 first and then checked as an Int32 raw value,
    // so a fraction or a string fails at the first step.
    const struct {
        const char* text;
        const char* error;
    } failures[] = {
        {"3", "Cannot initialize MemoryPressure from invalid Int32 value 3"},
        {"0", "Cannot initialize MemoryPressure from invalid Int32 value 0"},
        {"-1", "Cannot initialize MemoryPressure from invalid Int32 value -1"},
        {"2.5", "Number 2.5 is not representable in Int64."},
        {"\"2\"", "Expected to decode Int64 but found string."},
    };
    for (const auto& failure : failures) {
        const auto decoded = json::decodeText(failure.text, decodeMemoryPressure);
        ASSERT_FALSE(decoded.has_value()) << failure.text;
        EXPECT_EQ(decoded.error(), failure.error);
    }
}

} // namespace
} // namespace tolvenmark
