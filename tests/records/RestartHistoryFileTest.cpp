/*
 * Tests decoding and encoding of the restart history file. Text builders make one-record files
 * with a chosen kind, after-state or before-reading field. A table lists files that must fail as a
 * whole, some with their exact error message. Other tests check that unknown keys are ignored and
 * null optionals read as absent, and that encoding is compact with absent optionals left out. They
 * also check round trips of every case and extreme value, and that 60 loaded records survive until
 * a new boot trims them.
 */
#include "records/RestartHistoryFile.h"

#include "RecordValues.h"

#include <QString>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tolvenmark {
namespace {

using namespace testing;

std::expected<RestartHistory, std::string> decode(const std::string& text) {
    return json::decodeText(text, decodeRestartHistory);
}

// Has no freeDisk key, so it decodes with freeDisk absent, matching r below.
const std::string reading = R"({"at":1000.5,"uptime":5000,"pressure":1,"swapUsed":7})";
const std::string boot = R"({"id":"b","date":900})";

// Splices raw JSON text into a file of exactly one record; before defaults to the plain reading.
std::string withRecord(const std::string& kind, const std::string& after, const std::string& before = reading) {
    return R"({"records":[{"boot":)" + boot + R"(,"kind":)" + kind + R"(,"before":)" + before + R"(,"after":)" + after +
           "}]}";
}

// Round-trips through a parsed object so one key can be added or replaced; this is used both to
// add unknown keys and to break a field's type.
std::string readingWith(const std::string& key, const std::string& value) {
    json::Json object = json::Json::parse(reading);
    object[key] = json::Json::parse(value);
    return object.dump();
}

// A file of one record whose before-reading has `value` under `key`.
std::string beforeWith(const std::string& key, const std::string& value) {
    // Uses a restarted kind and a pending after, which decode on their own, so only the changed
    // field can cause a failure.
    return withRecord(R"({"restarted":{}})", R"({"pending":{}})", readingWith(key, value));
}

struct RejectCase {
    std::string name;
    std::string text;
    std::string error; // the exact message, where it matters
};

void PrintTo(const RejectCase& c, std::ostream* out) {
    *out << c.name;
}

class RejectedFile : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RejectedFile, FailsAsAWhole) {
    const RejectCase& c = GetParam();
    const auto decoded = decode(c.text);
    ASSERT_FALSE(decoded.has_value());
    // An empty expected message accepts any failure; otherwise the message must match exactly.
    if (!c.error.empty()) {
        EXPECT_EQ(decoded.error(), c.error);
    }
}

// Returned when a kind or after object does not hold exactly one known case key. An unknown key
// alone counts as none.
const std::string oneKey = "Invalid number of keys found, expected one.";

// Records are required even beside a valid latest. A read after carries its reading under "_0",
// and a choice needs its bootID.
INSTANTIATE_TEST_SUITE_P(
    Files, RejectedFile,
    ::testing::Values(
        RejectCase{"NoRecords", R"({"latest":{"boot":)" + boot + R"(,"reading":)" + reading + "}}",
                   R"(No value associated with key "records".)"},
        RejectCase{"RecordsNotAnArray", R"({"records":{}})", ""},
        RejectCase{"SwapUsedNegative", beforeWith("swapUsed", "-1"), ""},
        RejectCase{"SwapUsedFraction", beforeWith("swapUsed", "1.5"), ""},
        RejectCase{"SwapUsedAString", beforeWith("swapUsed", R"("7")"), ""},
        RejectCase{"FreeDiskFraction", beforeWith("freeDisk", "2.5"), ""},
        RejectCase{"PressureThree", beforeWith("pressure", "3"),
                   "Cannot initialize MemoryPressure from invalid Int32 value 3"},
        RejectCase{"KindWithoutCase", withRecord("{}", R"({"pending":{}})"), oneKey},
        RejectCase{"KindWithOnlyAnUnknownKey", withRecord(R"({"rebooted":{}})", R"({"pending":{}})"), oneKey},
        RejectCase{"KindWithTwoCases", withRecord(R"({"restarted":{},"startedUp":{"offFor":1}})", R"({"pending":{}})"),
                   oneKey},
        RejectCase{"AfterWithTwoCases", withRecord(R"({"restarted":{}})", R"({"pending":{},"missed":{}})"), oneKey},
        RejectCase{"CaseValueNotAnObject", withRecord(R"({"restarted":1})", R"({"pending":{}})"),
                   "Expected to decode an object but found number."},
        RejectCase{"ReadWithoutItsReading", withRecord(R"({"restarted":{}})", R"({"read":{}})"),
                   R"(No value associated with key "_0".)"},
        RejectCase{"StartedUpWithoutOffFor", withRecord(R"({"startedUp":{}})", R"({"pending":{}})"), ""},
        RejectCase{"ChoiceWithoutBoot", R"({"records":[],"choice":{"at":5}})", ""},
        RejectCase{"Truncated", R"({"records":[)", ""}),
    [](const auto& info) { return info.param.name; });

// These match the boot and reading text above: pressure 1 decodes as normal and freeDisk is
// absent, so decoded values compare equal.
const Boot b{"b", Date{900}};
const RestartReading r{Date{1000.5}, 5000, MemoryPressure::normal, 7, std::nullopt};

// Unknown keys at any depth are ignored, null optionals and a note beside pending are dropped, and
// a suggestion or choice may lack its reason. The braced histories list records, latest, choice
// and payoffShown in that order.
TEST(RestartHistoryFile, ReadsOnlyTheKeysItKnowsAndNullAsAbsent) {
    const struct {
        const char* name;
        std::string text;
        RestartHistory expected;
    } cases[] = {
        {"UnknownKeys",
         R"({"records":[],"version":3,"latest":{"boot":{"id":"b","date":900,"x":1},"reading":)" +
             readingWith("extra", R"("y")") + "}}",
         RestartHistory{{}, RestartHistory::Latest{b, r}, {}, {}}},
        {"NullOptionals", R"({"records":[],"latest":null,"choice":null,"payoffShown":null})", RestartHistory{}},
        {"NullFreeDisk", beforeWith("freeDisk", "null"),
         RestartHistory{{RestartRecord{b, restarted, r, pending}}, {}, {}, {}}},
        {"PendingWithANote", withRecord(R"({"restarted":{}})", R"({"pending":{},"note":1})"),
         RestartHistory{{RestartRecord{b, restarted, r, pending}}, {}, {}, {}}},
        {"SuggestedWithoutReason", withRecord(R"({"suggested":{}})", R"({"missed":{}})"),
         RestartHistory{{RestartRecord{b, suggested(std::nullopt), r, missed}}, {}, {}, {}}},
        {"ChoiceWithoutReason", R"({"records":[],"choice":{"bootID":"b","at":5}})",
         RestartHistory{{}, {}, RestartHistory::Choice{"b", Date{5}, std::nullopt}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decode(c.text);
        ASSERT_TRUE(decoded.has_value()) << decoded.error();
        EXPECT_EQ(*decoded, c.expected);
    }
}

TEST(RestartHistoryFile, IsWrittenCompactWithAbsentOptionalsLeftOut) {
    RestartHistory history;
    history.records = {RestartRecord{b, suggested(QStringLiteral("Swap growing")), r,
                                     read(RestartReading{Date{2000}, 1000, MemoryPressure::critical, 0, -5})}};
    history.latest = RestartHistory::Latest{b, r};

    // Keys come out sorted, and whole-valued times and uptimes gain ".0" while pressure and
    // swapUsed stay integers. freeDisk appears only when set, critical writes as 4, and an empty
    // history writes just its records array.
    EXPECT_EQ(
        json::encodeText(encodeRestartHistory(history)),
        R"({"latest":{"boot":{"date":900.0,"id":"b"},"reading":{"at":1000.5,"pressure":1,"swapUsed":7,"uptime":5000.0}},)"
        R"("records":[{"after":{"read":{"_0":{"at":2000.0,"freeDisk":-5,"pressure":4,"swapUsed":0,"uptime":1000.0}}},)"
        R"("before":{"at":1000.5,"pressure":1,"swapUsed":7,"uptime":5000.0},"boot":{"date":900.0,"id":"b"},)"
        R"("kind":{"suggested":{"reason":"Swap growing"}}}]})");
    EXPECT_EQ(json::encodeText(encodeRestartHistory(RestartHistory{})), R"({"records":[]})");
}

TEST(RestartHistoryFile, EveryCaseAndTheExtremesSurviveARoundTrip) {
    constexpr auto maxSwap = std::numeric_limits<std::uint64_t>::max();
    // These are the extremes: the largest uint64 swap, both int64 ends for free disk, a sub-second
    // uptime and non-ASCII reason text.
    const RestartReading high{Date{1e9 + 0.25}, 1e-3, MemoryPressure::critical, maxSwap,
                              std::numeric_limits<std::int64_t>::max()};
    const RestartReading low{Date{-5.5}, 0, MemoryPressure::warning, 0, std::numeric_limits<std::int64_t>::min()};
    RestartHistory history;
    history.records = {
        RestartRecord{Boot{"d", Date{4}}, suggested(QStringLiteral("Swap at 5.3\u00a0GB ✓")), high, read(low)},
        RestartRecord{Boot{"c", Date{3}}, suggested(std::nullopt), low, pending},
        RestartRecord{Boot{"b", Date{2}}, startedUp(600.5), r, missed},
        RestartRecord{Boot{"a", Date{1}}, restarted, r, read(high)},
    };
    history.latest = RestartHistory::Latest{Boot{"d", Date{4}}, high};
    history.choice = RestartHistory::Choice{"d", Date{7.75}, QStringLiteral("Scheduled restart")};
    history.payoffShown = "d";

    const std::string text = json::encodeText(encodeRestartHistory(history));
    const auto decoded = decode(text);

    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(*decoded, history);
    // Absent optionals are left out entirely, so the text never holds null, and the largest swap
    // is written as an exact integer.
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("swapUsed":18446744073709551615)"), std::string::npos) << text;
}

TEST(RestartHistoryFile, AFileOfSixtyRecordsIsKeptWholeUntilTheNextNewBoot) {
    json::Json file{{"records", json::Json::array()}};
    for (int i = 0; i < 60; ++i) {
        // Each copy is the one record built by withRecord, renamed so the records can be told
        // apart.
        file["records"].push_back(
            json::Json::parse(withRecord(R"({"restarted":{}})", R"({"missed":{}})"))["records"][0]);
        file["records"].back()["boot"]["id"] = "old-" + std::to_string(i);
    }
    file["latest"] = json::Json{{"boot", json::Json::parse(boot)}, {"reading", json::Json::parse(reading)}};
    auto decoded = decode(file.dump());
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(decoded->records.size(), 60U);

    // A reading from the latest boot adds no record, so nothing is trimmed.
    decoded->record(readingOf(b, 6000), b);
    EXPECT_EQ(decoded->records.size(), 60U);
    const Boot next{"next", Date{100'000}};
    // A new boot trims to 50. With old-48 last, one record joined the front and old-49 through
    // old-59 were dropped, since records run newest first.
    decoded->record(readingOf(next, 100), next);
    ASSERT_EQ(decoded->records.size(), 50U);
    EXPECT_EQ(decoded->records.back().boot.id, "old-48");
}

} // namespace
} // namespace tolvenmark
