/*
 * Tests how ReminderState is encoded, saved to and loaded from UserDefaults under the
 * "ReminderState" key, and how ReminderEngine::noteBoot tells a new boot from the same one.
 * everyFieldSet is the reference state with every field filled. The StoredState fixture writes raw
 * bytes to a defaults file in a temporary directory and loads them through a fresh UserDefaults.
 * Input that cannot be decoded loads as an empty state, while unknown keys are ignored. A
 * parameter table lists the boot cases and their expected states.
 */
#include "reminders/ReminderState.h"

#include "fakes/LogCapture.h"
#include "fakes/TempDir.h"
#include "platform/defaults/UserDefaults.h"
#include "reminders/ReminderEngine.h"

#include <gtest/gtest.h>
#include <limits>

namespace tolvenmark {
namespace {

// The fractional parts in the dates check that times survive encoding unrounded.
ReminderState everyFieldSet() {
    ReminderState state;
    state.bootedAt = Date{700000000.25};
    state.bootID = "3f0c8a2e-5d7b-4f1e-9a6c-2b8d4e6f0a1c";
    state.lastShownAt = Date{700100000.5};
    state.cooldownUntil = Date{700114400.5};
    state.lastLevel = HealthLevel::yellow;
    state.streak = 2;
    state.snooze = Snooze{Date{700100100}, Date{700150000}, Date{700120000}};
    state.quitWatch = QuitWatch{QStringLiteral("Gräfin Browser"), Date{700100200.75}};
    state.knownBugWarned = 3456000;
    state.scheduleReminded = 604800;
    state.afterSleepReminded = Date{700090000};
    return state;
}

class StoredState : public ::testing::Test {
protected:
    // Writes the bytes as a data value, flushes them, and then loads through a new UserDefaults on
    // the same file, so the load reads what is on disk.
    ReminderState loadStored(const QByteArray& bytes) {
        UserDefaults defaults(m_dir.file(QStringLiteral("Defaults.json")));
        defaults.setData("ReminderState", bytes);
        EXPECT_TRUE(defaults.flush());
        return loadReminderState(UserDefaults(m_dir.file(QStringLiteral("Defaults.json"))));
    }

    testing::TempDir m_dir;
};

// The inner scope ends the writing UserDefaults before a fresh one loads the file.
TEST_F(StoredState, RoundTripsEveryFieldThroughTheUserDefaults) {
    const QString path = m_dir.file(QStringLiteral("Defaults.json"));
    {
        UserDefaults defaults(path);
        saveReminderState(defaults, everyFieldSet());
    }
    EXPECT_EQ(loadReminderState(UserDefaults(path)), everyFieldSet());
}

// An empty state encodes to the streak alone. A level is an object with one key, and a snooze with
// no third date leaves that field out.
TEST(ReminderStateForm, LeavesAbsentFieldsOutAndAlwaysWritesTheStreak) {
    EXPECT_EQ(json::encodeText(encodeReminderState(ReminderState{})), R"({"streak":0})");

    ReminderState state;
    state.lastLevel = HealthLevel::red;
    state.snooze = Snooze{Date{10}, Date{20.5}, std::nullopt};
    state.quitWatch = QuitWatch{QStringLiteral("Editor"), Date{30}};
    state.streak = 1;
    const json::Json stored = encodeReminderState(state);
    EXPECT_EQ(stored, json::Json::parse(R"({"lastLevel":{"red":{}},"streak":1,"snooze":{"since":10.0,"until":20.5},
                                           "quitWatch":{"app":"Editor","since":30.0}})"));
}

// A missing value, a string value and a JSON value all load as the empty state. Only a data value
// is read, even when its contents would be valid.
TEST_F(StoredState, MissingOrNonDataValuesGiveAnEmptyState) {
    const QString path = m_dir.file(QStringLiteral("Defaults.json"));
    EXPECT_EQ(loadReminderState(UserDefaults(path)), ReminderState{});
    UserDefaults defaults(path);
    defaults.setString("ReminderState", R"({"streak":3})");
    EXPECT_EQ(loadReminderState(defaults), ReminderState{});
    defaults.setJson("ReminderState", json::Json::parse(R"({"streak":3})"));
    EXPECT_EQ(loadReminderState(defaults), ReminderState{});
}

struct StoredCase {
    const char* name;
    const char* text;
};

// Lets gtest print the case name instead of raw bytes.
void PrintTo(const StoredCase& c, std::ostream* out) {
    *out << c.name;
}

class UndecodableState : public StoredState, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(UndecodableState, LoadsAsAnEmptyState) {
    EXPECT_EQ(loadStored(QByteArray(GetParam().text)), ReminderState{});
}

// Each case has one flaw that makes the whole state undecodable. The case name becomes the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(
    Values, UndecodableState,
    ::testing::Values(StoredCase{"MissingStreak", R"({"bootedAt":700000000,"lastShownAt":700000100})"},
                      StoredCase{"FractionalStreak", R"({"streak":1.5})"},
                      StoredCase{"StreakAsText", R"({"streak":"1"})"},
                      StoredCase{"SnoozeWithoutUntil", R"({"streak":0,"snooze":{"since":700000000}})"},
                      StoredCase{"QuitWatchWithoutApp", R"({"streak":0,"quitWatch":{"since":700000000}})"},
                      StoredCase{"TwoLevelKeys", R"({"streak":0,"lastLevel":{"yellow":{},"red":{}}})"},
                      StoredCase{"LevelAsText", R"({"streak":0,"lastLevel":"yellow"})"},
                      StoredCase{"DateAsText", R"({"streak":0,"cooldownUntil":"700000000"})"},
                      StoredCase{"MalformedJson", R"({"streak":0,)"}, StoredCase{"NotAnObject", R"([0])"}),
    [](const auto& info) { return std::string(info.param.name); });

// One known level key next to an unknown one keeps the known level. Two known keys, as in
// TwoLevelKeys, reject the state. Unknown top-level keys are skipped.
TEST_F(StoredState, LoadsWhatItCanTellApartAndIgnoresTheRest) {
    ReminderState expected;
    expected.streak = 2;
    expected.lastLevel = HealthLevel::yellow;
    expected.snooze = Snooze{Date{700000000}, Date{700003600}, std::nullopt};
    EXPECT_EQ(loadStored(R"({"streak":2,"lastLevel":{"yellow":{},"purple":{}},"futureField":[1,2],
                              "snooze":{"since":700000000,"until":700003600}})"),
              expected);
    // A snooze with no third date is not a tonight snooze.
    EXPECT_FALSE(expected.snooze->isTonight());
}

// "bootSessionID" is ours beyond the listed keys: a value of the wrong type there is no id, not a bad state.
TEST_F(StoredState, AWrongTypedBootIdReadsAsAbsent) {
    // Each id is raw JSON text spliced in as the value of bootSessionID.
    for (const char* id : {"5", "null", "{\"a\":1}", "[\"x\"]", "true"}) {
        ReminderState expected;
        expected.streak = 2;
        expected.bootedAt = Date{700000000};
        EXPECT_EQ(loadStored(QByteArray(R"({"streak":2,"bootedAt":700000000,"bootSessionID":)") + id + "}"), expected)
            << id;
    }
}

// JSON would write such a time as null, which the next load takes for a broken state and empties.
TEST_F(StoredState, ATimeThatIsNotFiniteIsNeverStored) {
    testing::LogCapture log;
    const QString path = m_dir.file(QStringLiteral("Defaults.json"));
    UserDefaults defaults(path);
    saveReminderState(defaults, everyFieldSet());
    // Infinity and NaN are each tried in cooldownUntil and, negated, in knownBugWarned. That makes
    // four refused saves and four log lines, and the earlier good state stays stored.
    for (const double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        ReminderState state = everyFieldSet();
        state.streak = 3;
        state.cooldownUntil = Date{bad};
        saveReminderState(defaults, state);
        state.cooldownUntil = everyFieldSet().cooldownUntil;
        state.knownBugWarned = -bad;
        saveReminderState(defaults, state);
    }
    ASSERT_TRUE(defaults.flush());
    EXPECT_EQ(loadReminderState(UserDefaults(path)), everyFieldSet());
    EXPECT_FALSE(defaults.dataValue("ReminderState")->contains("null"));
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.reminders"), QStringLiteral("Could not store the reminder state")),
              4);
}

// Boot times in seconds; ids are the kernel's random boot ids.
struct BootCase {
    const char* name;
    // Stored boot fields before noteBoot, then the boot time and the id read now.
    std::optional<double> storedBootedAt;
    std::optional<std::string> storedID;
    double bootTime;
    std::optional<std::string> currentID;
    bool resets;
    double bootedAt;               // afterwards
    std::optional<std::string> id; // afterwards
};

void PrintTo(const BootCase& c, std::ostream* out) {
    *out << c.name;
}

class NoteBoot : public ::testing::TestWithParam<BootCase> {};

// Starts from a full state. A reset must leave only the new boot fields, and keeping must change
// nothing but them.
TEST_P(NoteBoot, ResetsOnlyAtANewBoot) {
    const BootCase& c = GetParam();
    ReminderEngine engine;
    engine.state = everyFieldSet();
    engine.state.bootedAt = c.storedBootedAt ? std::optional<Date>(Date{*c.storedBootedAt}) : std::nullopt;
    engine.state.bootID = c.storedID;

    engine.noteBoot(Date{c.bootTime}, c.currentID);

    ReminderState expected = c.resets ? ReminderState{} : everyFieldSet();
    expected.bootedAt = Date{c.bootedAt};
    expected.bootID = c.id;
    EXPECT_EQ(engine.state, expected);
}

const std::string bootA = "1b2c3d4e-0000-4000-8000-00000000000a";
const std::string bootB = "1b2c3d4e-0000-4000-8000-00000000000b";

// A matching id keeps the state even when the time jumps 3600 s, and a differing id resets it even
// 10 s later. Without both ids, the time decides: 30 s later or an earlier time keeps, and 61 s
// later resets. An unreadable current id keeps the stored id on a keep and clears it on a reset.
INSTANTIATE_TEST_SUITE_P(
    Boots, NoteBoot,
    ::testing::Values(
        BootCase{"FirstNoteOnlySetsTheBoot", std::nullopt, std::nullopt, 5000, bootA, false, 5000, bootA},
        BootCase{"ThirtySecondsLaterIsJitter", 5000, std::nullopt, 5030, std::nullopt, false, 5000, std::nullopt},
        BootCase{"SixtyOneSecondsLaterIsANewBoot", 5000, std::nullopt, 5061, std::nullopt, true, 5061, std::nullopt},
        BootCase{"AnEarlierBootTimeKeeps", 5000, std::nullopt, 4880, std::nullopt, false, 5000, std::nullopt},
        BootCase{"SameIdAfterTheClockWasStepped", 5000, bootA, 8600, bootA, false, 5000, bootA},
        BootCase{"OtherIdWithinTheJitterIsANewBoot", 5000, bootA, 5010, bootB, true, 5010, bootB},
        BootCase{"UnreadableIdFallsBackToTheTimeAndKeeps", 5000, bootA, 5030, std::nullopt, false, 5000, bootA},
        BootCase{"UnreadableIdFallsBackToTheTimeAndResets", 5000, bootA, 5061, std::nullopt, true, 5061, std::nullopt},
        BootCase{"IdSeenFirstOnTheSameBootIsKept", 5000, std::nullopt, 5030, bootA, false, 5000, bootA},
        BootCase{"IdSeenFirstOnANewBoot", 5000, std::nullopt, 5061, bootB, true, 5061, bootB}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
