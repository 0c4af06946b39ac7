/*
 * Tests the HoverPanel widget, built on a fake clock and scheduler, a Surface, and actions that
 * record each URL the panel opens. The cases cover an empty panel before any reading, and
 * scrubbing that tints the glow and clears on re-showing. The known-bug sentence is opened by
 * mouse and by a screen reader's press action. The action row keeps its mode when new inputs
 * arrive.
 */
#include "panel/hover/HoverPanel.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeScheduler.h"
#include "fakes/TextPrinter.h"
#include "fakes/WaitUntil.h"
#include "panel/PanelTesting.h"
#include "panel/actions/NotchActionRow.h"
#include "panel/graphics/Scrub.h"
#include "panel/header/BreathingDot.h"
#include "panel/header/ScrubHeader.h"
#include "panel/header/ScrubLine.h"
#include "panel/hover/KnownBugEvidence.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Surface.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

constexpr double day = 86400;
constexpr std::uint64_t gib = 1024ULL * 1024 * 1024;

// The fixture shares one Surface and one list of opened URLs across the panels it makes.
class HoverPanelTest : public ::testing::Test {
protected:
    testing::FakeClock clock;
    testing::FakeScheduler scheduler{clock};
    Surface surface;
    QList<QUrl> opened;

    // The fixed environment is given a version so that the known-bug sentence names one.
    PanelEnvironment environment() {
        PanelEnvironment environment = testing::fixedEnvironment(clock, scheduler);
        environment.macOS = MacOSVersion{26, 3, 0}; // made up: Linux has none
        return environment;
    }

    // The panel is sized to its hint and shown, so that its width, layout and mouse clicks behave
    // as on screen.
    std::unique_ptr<HoverPanel> makePanel(HoverPanelInputs inputs) {
        NotchActions actions;
        actions.openWriteUp = [this](const QUrl& url) { opened.append(url); };
        auto panel = std::make_unique<HoverPanel>(surface, std::move(inputs), actions, environment());
        panel->resize(panel->sizeHint());
        panel->show();
        return panel;
    }

    // A reading with 2 days of uptime and 48 normal slots, so the evidence follows the reason and
    // not the history gate.
    static HoverPanelInputs reading(std::optional<HealthReason> reason, HealthLevel level) {
        HoverPanelInputs inputs;
        inputs.snapshot = HealthSnapshot{};
        inputs.snapshot->uptime = 2 * day;
        inputs.thresholds = {7 * day, 4 * gib, true};
        inputs.reason = std::move(reason);
        inputs.level = level;
        inputs.pressureDay = PressureSlots(48, MemoryPressure::normal);
        return inputs;
    }
};

// The headline prefix "Checking…" is nine characters, counting the ellipsis as one.
TEST_F(HoverPanelTest, BeforeTheFirstReadingItChecksWithABlankLineAndNoGlow) {
    auto panel = makePanel({});
    EXPECT_EQ(panel->header().accessibleName().left(9), QStringLiteral("Checking…"));
    auto* line = qobject_cast<ScrubLine*>(panel->evidence());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral(" "));
    // The blank line keeps a line's height.
    EXPECT_EQ(line->height(), ScrubLine(surface, QStringLiteral("Nothing to do.")).heightForWidth(line->width()));
    EXPECT_EQ(panel->glowTint(), std::nullopt);
    EXPECT_EQ(panel->width(), 300);
}

// A scrub retints the glow but not the dot, which keeps the level's yellow, and it fires
// glowTintChanged exactly once.
TEST_F(HoverPanelTest, ScrubbingTintsTheGlowButNotTheDotAndANewShowingStartsWithoutIt) {
    auto panel = makePanel(reading(HealthReason{HealthReason::HeavySwap{5 * gib}}, HealthLevel::yellow));
    int changes = 0;
    QObject::connect(panel.get(), &HoverPanel::glowTintChanged, [&changes] { ++changes; });
    ASSERT_TRUE(panel->glowTint());
    EXPECT_EQ(panel->glowTint()->color, levelYellow());

    panel->scrub().set(Scrub{Scrub::Swap{}, QStringLiteral("Swap 5 GB"), levelRed()});
    EXPECT_EQ(panel->glowTint()->color, levelRed());
    EXPECT_EQ(panel->header().dot().color(), levelYellow());
    EXPECT_EQ(panel->header().scrub()->readout, QStringLiteral("Swap 5 GB"));
    EXPECT_EQ(changes, 1);

    // A new showing drops the scrub, and the glow returns to the level's colour.
    panel->hide();
    panel->show();
    EXPECT_EQ(panel->scrub().value(), std::nullopt);
    EXPECT_EQ(panel->glowTint()->color, levelYellow());
}

// With a known-bug reason, the evidence widget becomes a KnownBugEvidence, and a click anywhere in
// it opens the write-up.
TEST_F(HoverPanelTest, TheWholeKnownBugSentenceOpensTheWriteUp) {
    const KnownBug bug{
        KnownBug::ID::tcpClockWrap, {}, 50 * day, {30 * day}, QUrl(QStringLiteral("https://example.org/b"))};
    HoverPanelInputs inputs = reading(HealthReason{HealthReason::KnownBug{bug, 45 * day}}, HealthLevel::yellow);
    inputs.snapshot->knownBug = bug;
    auto panel = makePanel(inputs);
    auto* evidence = qobject_cast<KnownBugEvidence*>(panel->evidence());
    ASSERT_NE(evidence, nullptr);
    EXPECT_EQ(evidence->accessibleName(),
              QStringLiteral("macOS 26.3 stops opening new connections at about 50 days awake."));
    EXPECT_EQ(evidence->accessibleDescription(), QStringLiteral("Opens the write-up in your browser"));
    // A click on the sentence's first word, far from "Read more".
    QTest::mouseClick(evidence, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened, QList<QUrl>{bug.writeUp});

    // A screen reader reaches the sentence as the header's child, with its hint and its press action.
    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(&panel->header());
    EXPECT_FALSE(header->text(QAccessible::Name).contains(QStringLiteral("stops opening")));
    ASSERT_EQ(header->childCount(), 1);
    QAccessibleInterface* link = header->child(0);
    EXPECT_EQ(link->object(), evidence);
    EXPECT_EQ(link->text(QAccessible::Name), evidence->accessibleName());
    EXPECT_EQ(link->text(QAccessible::Description), QStringLiteral("Opens the write-up in your browser"));
    ASSERT_NE(link->actionInterface(), nullptr);
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press action's URL is awaited, not checked at once, until a second URL has been
    // recorded.
    EXPECT_TRUE(testing::waitUntil([&] { return opened.size() == 2; }));

    // The line goes back to a sentence when the reason changes.
    panel->setInputs(reading(HealthReason{HealthReason::LongUptime{9 * day}}, HealthLevel::yellow));
    auto* line = qobject_cast<ScrubLine*>(panel->evidence());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("A restart usually helps after 7 days."));
}

// setInputs with a red, larger swap reading updates the row's inputs but leaves the snoozeOptions
// mode the user picked.
TEST_F(HoverPanelTest, TheRowKeepsItsModeWhileTheInputsChange) {
    auto panel = makePanel(reading(HealthReason{HealthReason::HeavySwap{5 * gib}}, HealthLevel::yellow));
    panel->actionRow().setMode(ActionRowMode::snoozeOptions);
    panel->setInputs(reading(HealthReason{HealthReason::HeavySwap{6 * gib}}, HealthLevel::red));
    EXPECT_EQ(panel->actionRow().mode(), ActionRowMode::snoozeOptions);
    EXPECT_TRUE(panel->actionRow().inputs().restartIsProminent);
    EXPECT_TRUE(panel->actionRow().inputs().isAboutMemory);
    EXPECT_EQ(HoverPanel::headline(std::nullopt, std::nullopt), QStringLiteral("Checking…"));
}

} // namespace
} // namespace tolvenmark
