/*
 * Checks the reminder's two presentations: the glance, which sits on both sides of the notch or on
 * one line in a pill, and the banner and panel cards built from the same inputs. The glance cases
 * trace how a side's width follows from the topic and state widths. The card cases check which
 * parts each card has, the action-row inputs both cards derive, and how the glow tint follows the
 * scrub. Cards take their time and timers from a fake clock and scheduler, so nothing depends on
 * the real desktop.
 */
#include "NotchTesting.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeScheduler.h"
#include "notch/ReminderCard.h"
#include "notch/ReminderGlance.h"
#include "panel/actions/NotchActionRow.h"
#include "panel/graphics/Scrub.h"
#include "panel/header/ScrubHeader.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Surface.h"
#include "panel/stats/ScrubStat.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// One width case: the topic and state text widths given, and the side width expected from them.
struct SideCase {
    const char* name;
    double topic;
    double state;
    double side;
};

class GlanceSideWidth : public ::testing::TestWithParam<SideCase> {};

TEST_P(GlanceSideWidth, FitsTheWiderOfTopicAndState) {
    EXPECT_DOUBLE_EQ(glanceSideWidth(GetParam().topic, GetParam().state), GetParam().side);
}

// Traced from the cases, a side is the larger of topic + 48 and the state (cut at 130) + 20,
// rounded up. So 30 and 40 give max(78, 60) = 78; a 400 state is cut to 130, giving 150; a 140
// topic gives 188, beating that 150; and 30.2 gives 78.2, which rounds up to 79.
INSTANTIATE_TEST_SUITE_P(Widths, GlanceSideWidth,
                         ::testing::Values(SideCase{"ShortTopicAndState", 30, 40, 78}, // 30 + 48
                                           SideCase{"StateWins", 30, 100, 120},        // 100 + 20
                                           SideCase{"StateCutAt130", 30, 400, 150},    // 130 + 20
                                           SideCase{"LongTopicWins", 140, 400, 188},   // 140 + 48
                                           SideCase{"FractionRoundsUp", 30.2, 0, 79}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReminderGlance, SidesOfTheNotchOrOneLineInThePill) {
    // With a 200×32 notch the glance runs side, notch, side. Its width is therefore 2 × side +
    // 200, and the topic and state both stay clear of the notch.
    ReminderGlance onNotch(testing::sampleSwapReminder(), std::nullopt, {}, {}, QSizeF(200, 32));
    const double side = *onNotch.sideWidth();
    EXPECT_EQ(onNotch.sizeHint(), QSizeF(2 * side + 200, 32).toSize());
    EXPECT_GE(onNotch.stateRect().left(), side + 200); // nothing over the notch
    EXPECT_LE(onNotch.topicRect().right(), side);

    // Without a notch size there are no sides. The pill is 22 tall, with a 10-point inset before
    // the topic and after the state.
    ReminderGlance inPill(testing::sampleSwapReminder(), std::nullopt, {}, {}, std::nullopt);
    EXPECT_FALSE(inPill.sideWidth());
    EXPECT_EQ(inPill.topicRect().left(), 10);
    EXPECT_EQ(inPill.sizeHint().height(), 22);
    EXPECT_DOUBLE_EQ(inPill.sizeHint().width(), inPill.stateRect().right() + 10);
    EXPECT_EQ(inPill.accessibleName(), testing::sampleSwapReminder().accessibilityLabel());

    // A state too long for the 130 cut is shortened with an ellipsis, so the side still reaches at
    // least 130 + 20.
    Reminder wordy = testing::sampleSwapReminder();
    wordy.summary.state = QStringLiteral("Growing faster than anything else on this machine today");
    ReminderGlance cut(wordy, std::nullopt, {}, {}, QSizeF(200, 32));
    EXPECT_TRUE(cut.shownState().contains(QChar(0x2026)));
    EXPECT_GE(*cut.sideWidth(), 150);
}

class ReminderCardTest : public ::testing::Test {
protected:
    // Inputs for a yellow swap reminder: 6 GiB of swap used (6 << 30 bytes) and 48 pressure slots,
    // all normal.
    ReminderCardInputs inputs() {
        HealthSnapshot snapshot;
        snapshot.swapUsed = 6ULL << 30;
        return {testing::sampleSwapReminder(),
                HealthLevel::yellow,
                snapshot,
                {7 * 86400.0, 4ULL << 30, true},
                PressureSlots(48, MemoryPressure::normal)};
    }
    // Ties the card's time and timers to the fixture's fake clock and scheduler.
    PanelEnvironment environment() {
        PanelEnvironment environment;
        environment.now = clock.clock();
        environment.scheduling = scheduler.scheduling();
        return environment;
    }

    testing::FakeClock clock;
    testing::FakeScheduler scheduler{clock};
    Surface surface;
};

TEST_F(ReminderCardTest, BannerHasOneReadingAndNoFooterThePanelAllAndTheFooter) {
    ReminderBanner banner(surface, inputs(), {}, environment());
    EXPECT_EQ(banner.QWidget::width(), 350);
    EXPECT_TRUE(banner.stat());
    EXPECT_EQ(banner.stat()->signal(), ReminderSignal::swap);
    EXPECT_FALSE(banner.stats());
    EXPECT_FALSE(banner.footer());

    ReminderPanel panel(surface, inputs(), {}, environment());
    EXPECT_EQ(panel.QWidget::width(), 300);
    EXPECT_TRUE(panel.stats());
    EXPECT_TRUE(panel.footer());

    // Both cards must build their action row from the same inputs: restart prominent, the row
    // about memory, no snooze or problem, and the update offered as "instead".
    for (const ReminderCard* card : {static_cast<ReminderCard*>(&banner), static_cast<ReminderCard*>(&panel)}) {
        const ActionRowInputs& row = card->actionRow().inputs();
        EXPECT_TRUE(row.restartIsProminent);
        EXPECT_TRUE(row.isAboutMemory);
        EXPECT_FALSE(row.snooze);
        EXPECT_FALSE(row.stuckQuit);
        EXPECT_FALSE(row.restartProblem);
        EXPECT_FALSE(row.restartsBesideUpdate);
        EXPECT_EQ(row.update, UpdateOffer::instead(QStringLiteral("Debian 12.9")));
    }
}

TEST_F(ReminderCardTest, GlowFollowsTheScrubAndReturnsToTheLevel) {
    ReminderBanner banner(surface, inputs(), {}, environment());
    ASSERT_TRUE(banner.glowTint());
    EXPECT_EQ(banner.glowTint()->color, levelYellow());
    EXPECT_EQ(banner.glowTint()->animation, Motion(Timing{Curve::easeOut, 0.32}));
    // Setting a scrub gives the tint the scrub's colour and puts its readout in the header.
    // Clearing the scrub with nullopt brings back the level's yellow.
    banner.scrub().set(Scrub{Scrub::Swap{}, QStringLiteral("6 GB"), levelRed()});
    EXPECT_EQ(banner.glowTint()->color, levelRed());
    EXPECT_EQ(banner.header().scrub()->readout, QStringLiteral("6 GB"));
    banner.scrub().set(std::nullopt);
    EXPECT_EQ(banner.glowTint()->color, levelYellow());
}

} // namespace
} // namespace tolvenmark
