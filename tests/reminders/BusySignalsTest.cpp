/*
 * Tests BusySignals, which turns display-sleep assertions, microphone users and camera use into an
 * ordered list of busy reasons. The readers are replaced by lambdas over a table of cases, and app
 * lookups go to a fixed pid-to-app map. The cases pin naming, ignoring, de-duplication and order.
 * Rendezvous-based tests show that the readers run at the same time, and that one stuck past the
 * bound is dropped without holding up the others. A last test checks which raw assertions count as
 * keeping the display awake.
 */
#include "reminders/BusySignals.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>

namespace tolvenmark {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The three check flags default to on, so most rows give only the readers' outputs, the ignored
// names and the expected descriptions.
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

std::vector<std::string> descriptionsOf(const std::vector<BusyReason>& reasons) {
    std::vector<std::string> descriptions;
    for (const BusyReason& reason : reasons) {
        descriptions.push_back(reason.description());
    }
    return descriptions;
}

class BusyReasons : public ::testing::TestWithParam<ReasonsCase> {};

TEST_P(BusyReasons, ListsWhatCountsInOrderEachOnce) {
    const ReasonsCase& c = GetParam();
    BusySignals signals;
    signals.ignoredApps = c.ignored;
    signals.checksDisplayAwake = c.checksDisplay;
    signals.checksMicrophone = c.checksMicrophone;
    signals.checksCamera = c.checksCamera;
    // The readers, in order: display assertions, microphone pids, camera, app lookup, then the
    // bound on how long to wait for them.
    signals.readers = BusySignals::Readers{[&c] { return c.assertions; }, [&c] { return c.microphone; },
                                           [&c] { return c.camera; }, appOf, std::chrono::seconds(10)};

    EXPECT_EQ(descriptionsOf(signals.reasons()), c.expected);
}

const DisplayAssertion totem{10, "totem"};
const DisplayAssertion caffeinated{20, "caffeinate"};

// A display assertion is named by its owning app, else by its process name. Ignored names match
// the process name or the app's id, but never apply to microphone users. Several pids of one app,
// or one pid listed twice, give one reason. A microphone pid without an app reads as "Process N".
// Reasons come display, then microphone, then camera, each only when its flag is on.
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

// Readers that wait for one another, up to ten seconds (a bound for a broken test only): a gate that read them one
// after another would hear from each only once it gave up.
struct Rendezvous {
    std::mutex mutex;
    std::condition_variable changed;
    // Counts calls to meet, across all threads sharing this rendezvous.
    int arrived = 0;
    bool released = false;

    // Whether all `count` readers came.
    bool meet(int count) {
        // Each arrival wakes the waiters, so earlier callers see the new count.
        std::unique_lock lock(mutex);
        ++arrived;
        changed.notify_all();
        // With a predicate, wait_for returns false only when ten seconds pass with fewer than
        // count arrivals.
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return arrived >= count; });
    }
    // Waits until released, as a reader stuck on a server that stopped answering.
    void hang() {
        std::unique_lock lock(mutex);
        // Bounded, so a broken test still ends; whether release came is not reported.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
    }
    void release() {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// Each reader returns its finding only if all three met within ten seconds. Read one after
// another, the first would wait out its ten seconds alone and return nothing. The 30-second bound
// exceeds one such wait, so only readers running together pass.
TEST(BusySignals, TheReadersRunAtOnce) {
    auto meeting = std::make_shared<Rendezvous>();
    BusySignals signals;
    signals.readers = BusySignals::Readers{
        [meeting] { return meeting->meet(3) ? std::vector<DisplayAssertion>{totem} : std::vector<DisplayAssertion>{}; },
        [meeting] { return meeting->meet(3) ? std::vector<std::int32_t>{50} : std::vector<std::int32_t>{}; },
        [meeting] { return meeting->meet(3); }, appOf, std::chrono::seconds(30)};

    EXPECT_THAT(descriptionsOf(signals.reasons()),
                ElementsAre("Videos keeps the display awake", "Meeting is using the mic", "a camera is on"));
}

// The microphone reader hangs up to ten seconds while the gate waits two. Its reason is missing,
// but the display and camera reasons still arrive.
TEST(BusySignals, AReaderStuckPastTheBoundFindsNothingAndHoldsUpNoOther) {
    auto stuck = std::make_shared<Rendezvous>();
    BusySignals signals;
    signals.readers = BusySignals::Readers{[] { return std::vector<DisplayAssertion>{totem}; },
                                           [stuck] {
                                               stuck->hang();
                                               return std::vector<std::int32_t>{50};
                                           },
                                           [] { return true; },
                                           [stuck](std::int32_t pid) {
                                               const auto app = appOf(pid);
                                               if (pid == 50) {
                                                   stuck->meet(2); // the late reader is through with the apps
                                               }
                                               return app;
                                           },
                                           std::chrono::seconds(2)};

    EXPECT_THAT(descriptionsOf(signals.reasons()), ElementsAre("Videos keeps the display awake", "a camera is on"));
    // Lets the hung reader return pid 50 and go on to look up its app.
    stuck->release();
    // Its thread must not look up the apps once they are gone at exit.
    EXPECT_TRUE(stuck->meet(2));
}

TEST(BusySignals, ReadersLeftUnsetReadNothing) {
    BusySignals signals;
    // With every reader left unset, reasons must still come back, and empty.
    signals.readers = {};
    EXPECT_THAT(signals.reasons(), IsEmpty());
}

TEST(DisplayAssertions, KeepsHeldDisplayAssertionsByPid) {
    const QString display = QStringLiteral("PreventUserIdleDisplaySleep");
    const QString noDisplaySleep = QStringLiteral("NoDisplaySleepAssertion");
    const QString system = QStringLiteral("PreventUserIdleSystemSleep");
    // PreventUserIdleDisplaySleep and NoDisplaySleepAssertion are kept; the system-sleep type is
    // dropped. An assertion whose third field is 0 is dropped, while nullopt, 1 and 255 are kept,
    // so pid 7 appears twice and pid 8 not at all. Each entry takes its name from the last field,
    // even when empty.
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
