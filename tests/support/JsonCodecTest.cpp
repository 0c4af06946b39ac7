/*
 * Exercises the json helpers by encoding and decoding a made-up Entry record through them. encode
 * writes an object whose text comes out with its keys sorted. Absent optionals are left out, and
 * enumeration cases are written as single-key objects whose value is the payload. decode reads the
 * object back strictly, and decodeText turns a failure anywhere into one error for the whole
 * value. The read table lists inputs that must be accepted, with the expected Entry, or rejected,
 * some with their exact error text.
 */
#include "support/JsonCodec.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <variant>

namespace tolvenmark {
namespace {

using namespace json;

// A made-up stored record that uses every helper: a date, unsigned and signed integers, an absent-able field,
// a plain enumeration and an enumeration whose cases carry no, an unlabelled or a labelled payload.
enum class Light { green, yellow, red };

// A case with no payload, written as an empty object under its name.
struct Calm {
    bool operator==(const Calm&) const = default;
};
// Its one field goes under the unlabelled key, which appears as _0 in the stored text.
struct Slowdown {
    std::uint64_t bytes;
    bool operator==(const Slowdown&) const = default;
};
// A labelled payload: each field is written under its own name.
struct Outage {
    std::string part;
    double seconds;
    bool operator==(const Outage&) const = default;
};
using Cause = std::variant<Calm, Slowdown, Outage>;

// The defaulted == compares every field, the variant and the optionals included, so a round trip
// must restore each one exactly.
struct Entry {
    Date at;
    std::uint64_t used = 0;
    std::optional<std::int64_t> spare;
    std::int32_t count = 0;
    Cause cause;
    std::optional<Light> light;
    bool operator==(const Entry&) const = default;
};

// Gives the case name written for each light; readLight must accept the same three names.
const char* name(Light light) {
    switch (light) {
    case Light::green:
        return "green";
    case Light::yellow:
        return "yellow";
    case Light::red:
        return "red";
    }
    return "";
}

Light readLight(const Json& value) {
    const Case c = readCase(value, {"green", "yellow", "red"});
    // readCase rejects an object with no known name, so anything that is neither green nor yellow
    // here is red.
    return c.name == "green" ? Light::green : c.name == "yellow" ? Light::yellow : Light::red;
}

Json encodeCause(const Cause& cause) {
    if (const auto* slowdown = std::get_if<Slowdown>(&cause)) {
        return caseValue("slowdown", {{std::string(unlabelled), slowdown->bytes}});
    }
    // Each alternative gets its own case name; whatever is neither Slowdown nor Outage is written
    // as calm.
    if (const auto* outage = std::get_if<Outage>(&cause)) {
        return caseValue("outage", {{"part", outage->part}, {"seconds", outage->seconds}});
    }
    return caseValue("calm");
}

// The payload is read only for the two cases that carry one. A missing or mistyped field in it
// fails the whole decode, as the nested error rows expect.
Cause readCause(const Json& value) {
    const Case c = readCase(value, {"calm", "slowdown", "outage"});
    if (c.name == "slowdown") {
        return Slowdown{readUInt64(*c.payload, unlabelled)};
    }
    if (c.name == "outage") {
        return Outage{readString(*c.payload, "part"), readDouble(*c.payload, "seconds")};
    }
    return Calm{};
}

// Keys are set in field order, yet the text comes out sorted by key, as WritesTheStoredForm shows.
Json encode(const Entry& e) {
    Json o = Json::object();
    o["at"] = fromDate(e.at);
    o["used"] = e.used;
    writeOptional(o, "spare", e.spare);
    o["count"] = e.count;
    o["cause"] = encodeCause(e.cause);
    // A light goes out as a case with no payload, {"green":{}}, not as a bare string; a bare
    // string is rejected on reading.
    writeOptional(o, "light", e.light, [](Light l) { return caseValue(name(l)); });
    return o;
}

Entry decode(const Json& o) {
    // Checked first, so a non-object such as an array fails before any field is looked up.
    requireObject(o);
    return Entry{readDate(o, "at"),
                 readUInt64(o, "used"),
                 readOptional(o, "spare", toInt64),
                 readInt32(o, "count"),
                 readCause(requireField(o, "cause")),
                 readOptional(o, "light", readLight)};
}

std::expected<Entry, std::string> decodeEntry(std::string_view text) {
    // Any parse or read failure comes back as the error branch of the expected, never as a partly
    // filled Entry.
    return decodeText(text, decode);
}

// The largest uint64_t, 2^64 - 1; it must appear in full in the text, not as a rounded double.
constexpr std::uint64_t max64 = 18446744073709551615ULL;

TEST(JsonCodec, WritesTheStoredForm) {
    // Checks uint64 max written exactly in two places, a negative int32, and a payload with no
    // label under _0.
    const Entry entry{Date{796438800.25}, max64, std::nullopt, -3, Slowdown{max64}, Light::green};
    EXPECT_EQ(encodeText(encode(entry)), R"({"at":796438800.25,"cause":{"slowdown":{"_0":18446744073709551615}},)"
                                         R"("count":-3,"light":{"green":{}},"used":18446744073709551615})");
    // A whole date is written as 0.0; the labelled payload keeps its field names.
    const Entry other{Date{0}, 0, -5, 0, Outage{"fan", 1.5}, std::nullopt};
    EXPECT_EQ(encodeText(encode(other)),
              R"({"at":0.0,"cause":{"outage":{"part":"fan","seconds":1.5}},"count":0,"spare":-5,"used":0})");
}

TEST(JsonCodec, RoundTripsExtremesAndFractionalDates) {
    // Each field is pushed to its limits: int64 and int32 minimum and maximum, a date with more
    // digits than a double holds, quotes and a non-ASCII letter in a string, and 1/3, which needs
    // enough digits to read back the same double.
    const Entry entries[] = {
        {Date{796438800.123456789}, max64, std::numeric_limits<std::int64_t>::min(),
         std::numeric_limits<std::int32_t>::max(), Slowdown{max64}, Light::red},
        {Date{-0.001}, 0, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int32_t>::min(),
         Outage{"disk \"A\" ü", 1e-9}, Light::yellow},
        {Date{1.0 / 3.0}, 1, std::nullopt, 0, Calm{}, std::nullopt},
    };
    for (const Entry& entry : entries) {
        const auto decoded = decodeEntry(encodeText(encode(entry)));
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(*decoded, entry) << encodeText(encode(entry));
    }
}

struct ReadCase {
    const char* name;
    const char* text;
    std::optional<Entry> expected; // none: the whole value is rejected
    const char* error = nullptr;   // when given, the exact error text
};

// A valid object body with only the required fields; withBase adds extra after it, so extra must
// begin with a comma.
constexpr const char* base = R"("at":5,"used":7,"count":1,"cause":{"calm":{}})";

std::string withBase(const char* extra) {
    return std::string("{") + base + extra + "}";
}

// What base decodes to; plainWith copies it and applies one change for rows that add a field.
const Entry plain{Date{5}, 7, std::nullopt, 1, Calm{}, std::nullopt};

Entry plainWith(auto change) {
    Entry e = plain;
    change(e);
    return e;
}

class JsonCodecRead : public ::testing::TestWithParam<ReadCase> {};

// With an expected Entry the decode must succeed and match it; otherwise it must fail, and the
// error text is compared only when the row gives one.
TEST_P(JsonCodecRead, ReadsStrictlyOrRejectsTheWholeValue) {
    const ReadCase& c = GetParam();
    const auto decoded = decodeEntry(c.text);
    if (c.expected) {
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(*decoded, *c.expected);
    } else {
        ASSERT_FALSE(decoded);
        if (c.error) {
            EXPECT_EQ(decoded.error(), c.error);
        }
    }
}

// Rows keep their texts alive for the whole run.
const std::string unknownKeys = withBase(R"(,"zzz":[1,2],"light":{"green":{},"note":1})");
const std::string nullOptionals = withBase(R"(,"spare":null,"light":null)");
// 7.0 and 1e0 are whole numbers written as floats, so they read as integers; the 7.5 in the next
// row is not whole.
const std::string wholeFloat = R"({"at":5,"used":7.0,"count":1e0,"cause":{"calm":{}}})";
const std::string fraction = R"({"at":5,"used":7.5,"count":1,"cause":{"calm":{}}})";
const std::string negativeUnsigned = R"({"at":5,"used":-1,"count":1,"cause":{"calm":{}}})";
// One past max64, so out of uint64 range.
const std::string twoToThe64 = R"({"at":5,"used":18446744073709551616,"count":1,"cause":{"calm":{}}})";
// 2^31, one past the int32 maximum.
const std::string int32Overflow = R"({"at":5,"used":7,"count":2147483648,"cause":{"calm":{}}})";
// 2^63, one past the int64 maximum.
const std::string int64Overflow = withBase(R"(,"spare":9223372036854775808)");
// JSON true is not read as 1.
const std::string boolAsInteger = R"({"at":5,"used":7,"count":true,"cause":{"calm":{}}})";
const std::string stringAsNumber = R"({"at":5,"used":"7","count":1,"cause":{"calm":{}}})";
const std::string dateAsString = R"({"at":"2026-03-29","used":7,"count":1,"cause":{"calm":{}}})";
const std::string requiredMissing = R"({"at":5,"count":1,"cause":{"calm":{}}})";
const std::string requiredNull = R"({"at":5,"used":null,"count":1,"cause":{"calm":{}}})";
// A case object needs exactly one known name. Unknown keys beside a known one are ignored, but no
// known key, or two known keys, gives the key-count error.
const std::string caseWithNoKey = R"({"at":5,"used":7,"count":1,"cause":{}})";
const std::string caseWithTwoKeys = R"({"at":5,"used":7,"count":1,"cause":{"calm":{},"slowdown":{"_0":1}}})";
const std::string caseWithOnlyUnknownKeys = withBase(R"(,"light":{"blue":{}})");
const std::string caseUnknownBeside = withBase(R"(,"light":{"green":{},"blue":{}})");
const std::string casePayloadNotObject = withBase(R"(,"light":{"green":1})");
const std::string caseNotObject = withBase(R"(,"light":"green")");
// _0 is the unlabelled key of the slowdown payload.
const std::string unlabelledPayload = R"({"at":5,"used":7,"count":1,"cause":{"slowdown":{"_0":42}}})";
// A string for seconds and, below, a negative for an unsigned: either error inside a payload
// rejects the whole Entry.
const std::string nestedError = R"({"at":5,"used":7,"count":1,"cause":{"outage":{"part":"fan","seconds":"x"}}})";
const std::string nestedIntegerError = R"({"at":5,"used":7,"count":1,"cause":{"slowdown":{"_0":-42}}})";
// Cut off after a comma, so not valid JSON.
const std::string notJson = R"({"at":5,)";
const std::string notAnObject = R"([5,7,1])";

INSTANTIATE_TEST_SUITE_P(
    JsonCodec, JsonCodecRead,
    ::testing::Values(
        ReadCase{"UnknownKeysIgnored", unknownKeys.c_str(), plainWith([](Entry& e) { e.light = Light::green; })},
        ReadCase{"NullReadsAsAbsent", nullOptionals.c_str(), plain},
        ReadCase{"WholeNumberWrittenAsFloat", wholeFloat.c_str(), plain},
        ReadCase{"Fraction", fraction.c_str(), std::nullopt},
        ReadCase{"NegativeUnsigned", negativeUnsigned.c_str(), std::nullopt},
        ReadCase{"TwoToThe64", twoToThe64.c_str(), std::nullopt},
        ReadCase{"Int32Overflow", int32Overflow.c_str(), std::nullopt},
        ReadCase{"Int64Overflow", int64Overflow.c_str(), std::nullopt},
        ReadCase{"BoolAsInteger", boolAsInteger.c_str(), std::nullopt},
        ReadCase{"StringAsNumber", stringAsNumber.c_str(), std::nullopt},
        ReadCase{"DateAsString", dateAsString.c_str(), std::nullopt},
        ReadCase{"RequiredMissing", requiredMissing.c_str(), std::nullopt},
        ReadCase{"RequiredNull", requiredNull.c_str(), std::nullopt},
        ReadCase{"CaseWithNoKey", caseWithNoKey.c_str(), std::nullopt, "Invalid number of keys found, expected one."},
        ReadCase{"CaseWithTwoKeys", caseWithTwoKeys.c_str(), std::nullopt,
                 "Invalid number of keys found, expected one."},
        ReadCase{"CaseWithOnlyUnknownKeys", caseWithOnlyUnknownKeys.c_str(), std::nullopt,
                 "Invalid number of keys found, expected one."},
        ReadCase{"CaseUnknownKeyBesideACase", caseUnknownBeside.c_str(),
                 plainWith([](Entry& e) { e.light = Light::green; })},
        ReadCase{"CasePayloadNotAnObject", casePayloadNotObject.c_str(), std::nullopt},
        ReadCase{"CaseNotAnObject", caseNotObject.c_str(), std::nullopt},
        ReadCase{"UnlabelledPayload", unlabelledPayload.c_str(), plainWith([](Entry& e) { e.cause = Slowdown{42}; })},
        ReadCase{"NestedErrorRejectsTheWhole", nestedError.c_str(), std::nullopt},
        ReadCase{"NestedIntegerErrorRejectsTheWhole", nestedIntegerError.c_str(), std::nullopt},
        ReadCase{"NotJson", notJson.c_str(), std::nullopt}, ReadCase{"NotAnObject", notAnObject.c_str(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The key-count error is kept for a wrong number of case keys; a one-key case whose payload is a
// number must fail with some other text.
TEST(JsonCodec, CasePayloadThatIsNotAnObjectIsNotTheKeyCountError) {
    const auto decoded = decodeEntry(casePayloadNotObject);
    ASSERT_FALSE(decoded);
    EXPECT_NE(decoded.error(), oneKeyError);
}

// An empty optional leaves its key out rather than writing null; reading takes null as absent as
// well.
TEST(JsonCodec, AbsentOptionalsAreLeftOutNeverNull) {
    Json o = Json::object();
    writeOptional(o, "a", std::optional<int>{});
    writeOptional(o, "b", std::optional<int>{2});
    EXPECT_EQ(encodeText(o), R"({"b":2})");
}

// JSON has no form for them: they would be written as null and reject the whole value at the next read.
TEST(JsonCodec, ANumberThatIsNotFiniteIsNeverWritten) {
    // Each bad value is tried both as a top-level date and nested in an array inside an object.
    // The largest finite double is still written, in the shortest form that reads back the same.
    for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(encodeText(fromDate(Date{bad})), std::exception) << bad;
        EXPECT_THROW(encodeText(Json{{"a", {{"b", Json::array({1, bad})}}}}), std::exception) << bad;
    }
    EXPECT_EQ(encodeText(fromDate(Date{std::numeric_limits<double>::max()})), "1.7976931348623157e+308");
}

// A name read from the system may hold bytes that are not UTF-8; the save must still go through.
TEST(JsonCodec, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    // The 0xFF byte cannot occur in UTF-8; it is written as U+FFFD, the three bytes EF BF BD.
    const Json o = {{"name", std::string("ab\xff")}};
    EXPECT_EQ(encodeText(o), "{\"name\":\"ab\xEF\xBF\xBD\"}");
}

} // namespace
} // namespace tolvenmark
