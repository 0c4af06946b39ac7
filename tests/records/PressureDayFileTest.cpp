/*
 * Tests how a PressureDay is read from and written to JSON text. A table of whole files must each
 * be rejected outright. Slot keys of any sign up to the int64 maximum are read, and keys that name
 * one slot twice are merged. An encoded day is compact and decodes back to an equal day. Every
 * read goes through decode.
 */
#include "records/PressureDay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace tolvenmark {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Wraps json::decodeText with decodePressureDay, returning either the day or an error string that
// failing assertions print.
std::expected<PressureDay, std::string> decode(const std::string& text) {
    return json::decodeText(text, decodePressureDay);
}

struct FileCase {
    std::string name;
    std::string text;
};

// Lets gtest name a failing case by its label instead of dumping the raw JSON bytes.
void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

class RejectedPressureFile : public ::testing::TestWithParam<FileCase> {};

// Each case must fail as a whole, so no partially filled day is ever returned.
TEST_P(RejectedPressureFile, FailsAsAWhole) {
    EXPECT_FALSE(decode(GetParam().text).has_value());
}

// Slot keys must be plain decimal integers that fit in int64; 9223372036854775808 is one past the
// int64 maximum. Pressures are the raw numbers 1, 2 and 4 (normal, warning, critical, as the next
// test shows), so 0, 3, fractions and strings fail. The slots object is required even when a valid
// latest is present.
INSTANTIATE_TEST_SUITE_P(
    Files, RejectedPressureFile,
    ::testing::Values(
        FileCase{"NoSlots", R"({"latest":{"at":1,"pressure":1}})"}, FileCase{"SlotsNull", R"({"slots":null})"},
        FileCase{"SlotsAnArray", R"({"slots":[]})"}, FileCase{"SlotNameWithLetters", R"({"slots":{"12a":1}})"},
        FileCase{"SlotNameWithAFraction", R"({"slots":{"1.5":1}})"}, FileCase{"SlotNameEmpty", R"({"slots":{"":1}})"},
        FileCase{"SlotNameWithAPlus", R"({"slots":{"+5":1}})"}, FileCase{"SlotNameWithASpace", R"({"slots":{" 5":1}})"},
        FileCase{"SlotBeyondSixtyFourBits", R"({"slots":{"9223372036854775808":1}})"},
        FileCase{"PressureThree", R"({"slots":{"5":3}})"}, FileCase{"PressureAsText", R"({"slots":{"5":"2"}})"},
        FileCase{"PressureFraction", R"({"slots":{"5":1.5}})"},
        FileCase{"LatestWithoutPressure", R"({"slots":{},"latest":{"at":1}})"},
        FileCase{"LatestPressureZero", R"({"slots":{},"latest":{"at":1,"pressure":0}})"},
        FileCase{"NotJson", "{\"slots\":"}),
    [](const auto& info) { return info.param.name; });

TEST(PressureDayFileTest, ReadsSlotsOfAnySignAndAnOptionalLatest) {
    // The unknown "other" key is ignored. ElementsAre checks order, so the slots come back sorted
    // ascending, with -3 first.
    const auto day = decode(R"({"slots":{"-3":4,"0":1,"1000000":2,"9223372036854775807":1},"other":true})");
    ASSERT_TRUE(day.has_value()) << day.error();
    EXPECT_THAT(day->slots, ElementsAre(Pair(-3, MemoryPressure::critical), Pair(0, MemoryPressure::normal),
                                        Pair(1000000, MemoryPressure::warning),
                                        Pair(std::numeric_limits<std::int64_t>::max(), MemoryPressure::normal)));
    EXPECT_EQ(day->latest, std::nullopt);

    // A null latest counts as absent, so empty slots plus a null latest equal a default day.
    const auto withNull = decode(R"({"slots":{},"latest":null})");
    ASSERT_TRUE(withNull.has_value()) << withNull.error();
    EXPECT_EQ(*withNull, PressureDay{});
}

// A leading zero, or a sign on zero, names a slot a second time: the critical reading of either spelling stays.
TEST(PressureDayFileTest, TwoNamesOfOneSlotKeepTheWorsePressure) {
    // The two texts swap which spelling carries the higher value. In both, slot 0 ends at warning
    // (2 beats 1) and slot 5 at critical (4 beats 1), so the merge does not depend on key order.
    for (const char* text : {R"({"slots":{"05":1,"5":4,"-0":1,"0":2}})", R"({"slots":{"05":4,"5":1,"-0":2,"0":1}})"}) {
        const auto day = decode(text);
        ASSERT_TRUE(day.has_value()) << day.error();
        EXPECT_THAT(day->slots, ElementsAre(Pair(0, MemoryPressure::warning), Pair(5, MemoryPressure::critical)))
            << text;
    }
}

TEST(PressureDayFileTest, WritesCompactlyAndReadsBackTheSameDay) {
    PressureDay day;
    day.slots = {{-1, MemoryPressure::critical}, {5, MemoryPressure::normal}};
    day.latest = PressureDay::Reading{Date{800000000.25}, MemoryPressure::warning};
    const std::string text = json::encodeText(encodePressureDay(day));
    // Keys are written sorted, with "latest" before "slots", and without spaces; the fractional
    // time .25 survives the round trip exactly.
    EXPECT_EQ(text, R"({"latest":{"at":800000000.25,"pressure":2},"slots":{"-1":4,"5":1}})");
    EXPECT_EQ(decode(text), day);
    // An empty day still writes slots as an empty object and leaves latest out, which decode
    // requires (see the NoSlots case).
    EXPECT_EQ(json::encodeText(encodePressureDay(PressureDay{})), R"({"slots":{}})");
}

} // namespace
} // namespace tolvenmark
