#include "reminders/BusySignals.h"

#include <QString>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace tolvenmark {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct ReasonsCase {
    const char* name;
    std::vector<DisplayAssertion> assertions;
    std::vector<std::int32_t> microphone;
    bool camera;
    std::set<std::string> ignored;
    std::vector<std::string> expected; // descriptions, in order
    bool checksDisplay = true;
    bool checksMicrophone = true;
    bool checksCamera = true;
};

void PrintTo(const ReasonsCase& c, std::ostream* out) {
    *out << c.name;
}

// The apps behind the processes of the table.
const std::map<std::int32_t, OwningApp> apps{
    {10, {"Videos", "org.gnome.Totem"}}, {20, {"Terminal", "org.gnome.Terminal"}}, {30, {"Chromium", "chromium"}},
    {31, {"Chromium", "chromium"}},      {50, {"Meeting", std::nullopt}},
};

std::optional<OwningApp> appOf(std::int32_t pid) {
    const auto found = apps.find(pid);
    return found == apps.end() ? std::nullopt : std::optional(found->second);
}

class BusyReasons : public ::testing::TestWithParam<ReasonsCase> {};

TEST_P(BusyReasons, ListsWhatCountsInOrderEachOnce) {
    const ReasonsCase& c = GetParam();
    BusySignals signals;
    signals.ignoredApps = c.ignored;
    signals.checksDisplayAwake = c.checksDisplay;
    signals.checksMicrophone = c.checksMicrophone;
    signals.checksCamera = c.checksCamera;
    signals.readers = BusySignals::Readers{[&c] { return c.assertions; }, [&c] { return c.microphone; },
                                           [&c] { return c.camera; }, appOf};

    std::vector<std::string> descriptions;
    for (const BusyReason& reason : signals.reasons()) {
        descriptions.push_back(reason.description());
    }
    EXPECT_EQ(descriptions, c.expected);
}

const DisplayAssertion totem{10, "totem"};
const DisplayAssertion caffeinated{20, "caffeinate"};

INSTANTIATE_TEST_SUITE_P(
    Signals, BusyReasons,
    ::testing::Values(
        ReasonsCase{"Nothing", {}, {}, false, {}, {}},
        ReasonsCase{"DisplayByTheOwningAppsName", {totem}, {}, false, {}, {"Videos keeps the display awake"}},
        ReasonsCase{"NoOwningAppGivesTheProcessName",
                    {{40, "systemd-inhibit"}, {0, "org.example.Player"}},
                    {},
                    false,
                    {},
                    {"systemd-inhibit keeps the display awake", "org.example.Player keeps the display awake"}},
        ReasonsCase{
            "IgnoredByProcessNameWhateverTheApp", {caffeinated, {10, "caffeinate"}}, {}, false, {"caffeinate"}, {}},
        ReasonsCase{"IgnoredByTheOwningAppsID",
                    {totem, caffeinated},
                    {},
                    false,
                    {"org.gnome.Totem"},
                    {"Terminal keeps the display awake"}},
        ReasonsCase{"TwoProcessesOfOneAppGiveOneReason",
                    {{30, "chromium"}, {31, "chromium"}},
                    {},
                    false,
                    {},
                    {"Chromium keeps the display awake"}},
        ReasonsCase{"MicrophoneByAppOrProcess",
                    {},
                    {50, 42, 50},
                    false,
                    {},
                    {"Meeting is using the mic", "Process 42 is using the mic"}},
        ReasonsCase{"IgnoredAppsDoNotApplyToTheMicrophone",
                    {},
                    {10},
                    false,
                    {"org.gnome.Totem", "totem"},
                    {"Videos is using the mic"}},
        ReasonsCase{"DisplayThenMicrophoneThenCamera",
                    {totem},
                    {50},
                    true,
                    {},
                    {"Videos keeps the display awake", "Meeting is using the mic", "a camera is on"}},
        ReasonsCase{"FlagsOff", {totem}, {50}, true, {}, {}, false, false, false},
        ReasonsCase{"OnlyTheCameraCounts", {totem}, {50}, true, {}, {"a camera is on"}, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BusySignals, ReadersLeftUnsetReadNothing) {
    BusySignals signals;
    signals.readers = {};
    EXPECT_THAT(signals.reasons(), IsEmpty());
}

TEST(DisplayAssertions, KeepsHeldDisplayAssertionsByPid) {
    const QString display = QStringLiteral("PreventUserIdleDisplaySleep");
    const QString noDisplaySleep = QStringLiteral("NoDisplaySleepAssertion");
    const QString system = QStringLiteral("PreventUserIdleSystemSleep");
    const AssertionsByProcess assertions{
        {0, {{display, QStringLiteral("Playing"), std::nullopt, QStringLiteral("org.example.Player")}}},
        {7,
         {{display, QStringLiteral("film"), 1, QStringLiteral("player")},
          {system, QStringLiteral("film"), 1, QStringLiteral("player")},
          {noDisplaySleep, QStringLiteral("slides"), std::nullopt, QStringLiteral("player")}}},
        {8, {{display, QStringLiteral("released"), 0, QStringLiteral("old")}}},
        {9, {{display, QStringLiteral(""), 255, QString()}}},
    };
    EXPECT_THAT(BusySignals::displayAssertionsIn(assertions),
                ElementsAre(DisplayAssertion{0, "org.example.Player"}, DisplayAssertion{7, "player"},
                            DisplayAssertion{7, "player"}, DisplayAssertion{9, ""}));
}

} // namespace
} // namespace tolvenmark
