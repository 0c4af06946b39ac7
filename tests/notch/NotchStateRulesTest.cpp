/*
 * Tables for the notch state rules. notchAnimation picks which of the tuning's four springs
 * animates a change between two NotchStates, or reducedMotion when reduced motion is requested.
 * desiredNotchState maps what is shown to a NotchState, and the first matching rule wins. The
 * sample states are built once at namespace scope from a sample swap reminder, restart payoffs and
 * hello cards, with variants that differ only in payload to test how far payloads are compared.
 */
#include "notch/NotchStateRules.h"

#include "NotchTesting.h"
#include "notch/NotchTuning.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

// Differs from the sample only in its headline, so a change between the two is a change of
// reminder content alone.
Reminder otherReminder() {
    Reminder reminder = testing::sampleSwapReminder();
    reminder.headline = QStringLiteral("Swap at 6.1 GB");
    return reminder;
}

RestartPayoff samplePayoff(std::string id) {
    RestartPayoff payoff;
    payoff.id = std::move(id);
    return payoff;
}

const NotchState resting{NotchState::Resting{}};
const NotchState hoverPanel{NotchState::HoverPanel{}};
const NotchState banner{NotchState::Banner{testing::sampleSwapReminder()}};
const NotchState otherBanner{NotchState::Banner{otherReminder()}};
const NotchState reminderPanel{NotchState::ReminderPanel{testing::sampleSwapReminder()}};
const NotchState glance{NotchState::Glance{testing::sampleSwapReminder()}};
const NotchState payoff{NotchState::Payoff{samplePayoff("boot-b")}};
const NotchState otherPayoff{NotchState::Payoff{samplePayoff("boot-c")}};
const NotchState hello{NotchState::HelloCard{Hello{WelcomePlace::pill}}};
const NotchState otherHello{NotchState::HelloCard{Hello{WelcomePlace::notch}}};

// Names the spring a row expects; the test maps each value to the matching tuning call.
enum class Expected { open, close, drop, shrink };

struct AnimationCase {
    const char* name;
    NotchState from;
    NotchState to;
    Expected animation;
};

// Lets gtest print a failing row by its name rather than by its raw bytes.
void PrintTo(const AnimationCase& c, std::ostream* out) {
    *out << c.name;
}

class NotchAnimationTable : public ::testing::TestWithParam<AnimationCase> {};

TEST_P(NotchAnimationTable, PicksTheTuningsSpring) {
    const AnimationCase& c = GetParam();
    NotchTuning tuning;
    // Four springs that differ, so that the one picked can be told.
    tuning.setOpenDuration(0.41);
    tuning.setCloseDuration(0.31);
    tuning.setDropDuration(0.42);
    tuning.setShrinkDuration(0.32);
    // The expected spring comes from the same tuning, so a row checks which spring is picked, not
    // its numbers.
    const Spring expected = c.animation == Expected::open    ? tuning.openAnimation()
                            : c.animation == Expected::close ? tuning.closeAnimation()
                            : c.animation == Expected::drop  ? tuning.dropAnimation()
                                                             : tuning.shrinkAnimation();
    EXPECT_EQ(notchAnimation(c.from, c.to, tuning, false), Motion(expected));
    // With reduced motion every row expects the same reducedMotion, whatever the change.
    EXPECT_EQ(notchAnimation(c.from, c.to, tuning, true), Motion(reducedMotion));
}

// Swapping content within one kind, a banner for another banner or one payoff for another, expects
// drop. The same reminder moving from banner to panel expects open, and two hello cards that
// differ only in place still expect open.
INSTANTIATE_TEST_SUITE_P(
    Changes, NotchAnimationTable,
    ::testing::Values(AnimationCase{"HoverPanelOpens", resting, hoverPanel, Expected::open},
                      AnimationCase{"HoverPanelCloses", hoverPanel, resting, Expected::close},
                      AnimationCase{"ReminderDropsIn", resting, banner, Expected::drop},
                      AnimationCase{"ReminderGoes", banner, resting, Expected::shrink},
                      AnimationCase{"ReminderReplacesReminder", banner, otherBanner, Expected::drop},
                      AnimationCase{"SameReminderOtherStyle", banner, reminderPanel, Expected::open},
                      AnimationCase{"GlanceOpensIntoPanel", glance, reminderPanel, Expected::open},
                      AnimationCase{"PanelFoldsBackToGlance", reminderPanel, glance, Expected::close},
                      AnimationCase{"GlanceComes", resting, glance, Expected::drop},
                      AnimationCase{"GlanceGoes", glance, resting, Expected::shrink},
                      AnimationCase{"PayoffDropsIn", resting, payoff, Expected::drop},
                      AnimationCase{"PayoffReplacesPayoff", payoff, otherPayoff, Expected::drop},
                      AnimationCase{"PayoffGoes", payoff, resting, Expected::shrink},
                      AnimationCase{"ReminderTakesPayoffsPlace", payoff, banner, Expected::drop},
                      AnimationCase{"HelloComes", resting, hello, Expected::open},
                      AnimationCase{"HelloGoes", hello, resting, Expected::close},
                      AnimationCase{"HelloPayloadIsNotCompared", hello, otherHello, Expected::open},
                      AnimationCase{"HoverPanelGivesWayToHello", hoverPanel, hello, Expected::open}),
    [](const auto& info) { return std::string(info.param.name); });

// shown is a NotchShown given in the order reminder, payoff, hello, style, expanded.
struct DesiredCase {
    const char* name;
    NotchShown shown;
    NotchState expected;
};

void PrintTo(const DesiredCase& c, std::ostream* out) {
    *out << c.name;
}

class DesiredNotchStateTable : public ::testing::TestWithParam<DesiredCase> {};

TEST_P(DesiredNotchStateTable, FirstMatchWins) {
    EXPECT_EQ(desiredNotchState(GetParam().shown), GetParam().expected);
}

const Reminder reminder = testing::sampleSwapReminder();
const std::optional<RestartPayoff> anyPayoff = samplePayoff("boot-b");
const std::optional<Hello> anyHello = Hello{WelcomePlace::pill};

// The rows fix the priority. A reminder beats payoff, hello and expanded, and its style picks
// banner, panel or glance, with expanded turning glance into the reminder panel. After that comes
// payoff, then hello, then the hover panel when expanded, and otherwise resting.
INSTANTIATE_TEST_SUITE_P(
    Shown, DesiredNotchStateTable,
    ::testing::Values(DesiredCase{"Nothing", {}, resting},
                      DesiredCase{"NothingExpanded", {{}, {}, {}, ReminderStyle::banner, true}, hoverPanel},
                      DesiredCase{"BannerStyle", {reminder, anyPayoff, anyHello, ReminderStyle::banner, true}, banner},
                      DesiredCase{"PanelStyle", {reminder, {}, {}, ReminderStyle::panel, false}, reminderPanel},
                      DesiredCase{"GlanceStyle", {reminder, {}, {}, ReminderStyle::glance, false}, glance},
                      DesiredCase{
                          "GlanceStyleExpanded", {reminder, {}, {}, ReminderStyle::glance, true}, reminderPanel},
                      DesiredCase{"PayoffBeforeHello", {{}, anyPayoff, anyHello, ReminderStyle::banner, true}, payoff},
                      DesiredCase{"HelloBeforeHoverPanel", {{}, {}, anyHello, ReminderStyle::banner, true}, hello}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
