/*
 * Checks how hasRealInput and microphoneUsers tell recording from a physical microphone apart from
 * recording of monitors, virtual devices or missing sources, all against one fixed source list.
 * hasRealInput is expected to follow masterDevice links down to the source a filter reads from. A
 * hardware flag or "sound" class counts as real and a monitor never does, and loops and missing
 * sources count as not real. parseProcessID is expected to take only plain positive decimal pids
 * that fit a signed 32-bit int.
 */
#include "platform/media/AudioSources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What PipeWire's pulse server lists on a laptop with a headset, a virtual cable and an echo canceller.
const std::vector<AudioSource> sources{
    {.index = 1, .name = "alsa_input.pci.analog-stereo", .isHardware = true, .deviceClass = "sound"},
    {.index = 2, .name = "alsa_output.pci.analog-stereo.monitor", .isMonitor = true, .deviceClass = "monitor"},
    {.index = 3, .name = "virtual_cable", .deviceClass = "abstract"},
    {.index = 4, .name = "echo_cancel.source", .deviceClass = "filter", .masterDevice = "alsa_input.pci.analog-stereo"},
    {.index = 5, .name = "cable_filter", .deviceClass = "filter", .masterDevice = "virtual_cable"},
    {.index = 6, .name = "bluez_input.headset", .deviceClass = "sound"},
    {.index = 7, .name = "filter_of_filter", .masterDevice = "echo_cancel.source"},
    {.index = 8, .name = "loop_a", .masterDevice = "loop_b"},
    {.index = 9, .name = "loop_b", .masterDevice = "loop_a"},
    {.index = 10, .name = "monitor_flagged_hardware", .isMonitor = true, .isHardware = true},
    {.index = 11, .name = "filter_of_monitor", .masterDevice = "alsa_output.pci.analog-stereo.monitor"},
    {.index = 12, .name = "filter_of_nothing", .masterDevice = "gone"},
};

// One row pairs a source index with whether recording from it should count as a real microphone.
struct InputCase {
    const char* name;
    std::uint32_t index;
    bool real;
};

void PrintTo(const InputCase& c, std::ostream* out) {
    *out << c.name;
}

class RealInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(RealInput, FollowsFiltersToTheDeviceTheyReadFrom) {
    EXPECT_EQ(hasRealInput(sources, GetParam().index), GetParam().real);
}

// In "FiltersInALoop", loop_a's master loop_b names loop_a back, so the walk must stop and answer
// false rather than run forever. Index 99 matches no source at all.
INSTANTIATE_TEST_SUITE_P(
    Sources, RealInput,
    ::testing::Values(InputCase{"HardwareFlag", 1, true}, InputCase{"Monitor", 2, false},
                      InputCase{"Virtual", 3, false}, InputCase{"FilterOfHardware", 4, true},
                      InputCase{"FilterOfVirtual", 5, false}, InputCase{"SoundClassWithoutFlag", 6, true},
                      InputCase{"FilterOfFilterOfHardware", 7, true}, InputCase{"FiltersInALoop", 8, false},
                      InputCase{"MonitorEvenWhenFlaggedHardware", 10, false}, InputCase{"FilterOfMonitor", 11, false},
                      InputCase{"FilterOfAMissingSource", 12, false}, InputCase{"UnknownIndex", 99, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MicrophoneUsers, RunningRecordersOfRealInputEachOnceInOrder) {
    // Only uncorked outputs that name a pid and read a real input count. Pid 200 appears twice but
    // is listed once, at its first place, which puts it before 150.
    const std::vector<SourceOutput> outputs{
        {.source = 3, .pid = 100},                 // a virtual device only
        {.source = 4, .pid = 200},                 // through the echo canceller
        {.source = 1, .corked = true, .pid = 300}, // paused
        {.source = 1, .pid = std::nullopt},        // names no process
        {.source = 6, .pid = 150},
        {.source = 1, .pid = 200}, // the same app again
        {.source = 2, .pid = 400}, // recording what is played
    };
    EXPECT_THAT(microphoneUsers(sources, outputs), ElementsAre(200, 150));
    // Empty outputs give no users, and with no sources no output's source can be real.
    EXPECT_THAT(microphoneUsers(sources, {}), IsEmpty());
    EXPECT_THAT(microphoneUsers({}, outputs), IsEmpty());
}

TEST(MicrophoneUsers, TakesOnlyAPlainPositivePid) {
    // 2147483647, the signed 32-bit maximum, is accepted, and 2147483648 is refused. Zero, signs,
    // spaces, trailing letters and a hex prefix are refused too.
    EXPECT_EQ(parseProcessID("4242"), 4242);
    EXPECT_EQ(parseProcessID("2147483647"), 2147483647);
    for (const char* bad : {"", "0", "-5", "+5", " 5", "5 ", "5x", "2147483648", "0x10"}) {
        EXPECT_EQ(parseProcessID(bad), std::nullopt) << '"' << bad << '"';
    }
    // A null pointer gives no value, just like malformed text.
    EXPECT_EQ(parseProcessID(nullptr), std::nullopt);
}

} // namespace
} // namespace tolvenmark
