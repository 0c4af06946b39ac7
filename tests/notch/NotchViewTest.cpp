/*
 * Tests the notch's geometry and shape functions, the window model's change signals, and a
 * NotchView built on fixed services. The fixture builds one view over the shared model, so a test
 * drives the view only by setting shape, top inset and state on that model, then reads back the
 * shape rect, the lip, the morph animation, the glow or the accessible area. The view's clock and
 * scheduler are fakes, so animations and timers move only when a test moves them.
 */
#include "notch/NotchView.h"

#include "NotchTesting.h"
#include "actions/AppQuitter.h"
#include "actions/SystemRestart.h"
#include "notch/HealthLip.h"
#include "notch/LipSpotlight.h"
#include "notch/NotchAccessibleArea.h"
#include "notch/NotchShape.h"
#include "notch/NotchTuning.h"
#include "notch/NotchWindowModel.h"
#include "notch/ReminderCard.h"
#include "panel/header/PanelGlow.h"
#include "panel/kit/Colors.h"
#include "panel/kit/TransitionLayer.h"

#include <QAccessible>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// A 200 × 32 notch, the shape most tests rest on.
const auto notch200 = NotchPlacement::Shape::notch({200, 32});

TEST(NotchGeometry, SizesAndCornersOfEachGroup) {
    const NotchGeometry resting = notchGeometry(notch200, NotchContentKind::resting, restingContentSize(notch200));
    EXPECT_EQ(resting.size, QSizeF(212, 37)); // 200 + 6 + 6; 32 + 1 + 2.5 + 1.5
    // The content starts after the 6-point flare on the left, is as wide as the notch and fills
    // the full height.
    EXPECT_EQ(resting.content, QRectF(6, 0, 200, 37));
    EXPECT_DOUBLE_EQ(resting.topCornerRadius, 6);
    EXPECT_DOUBLE_EQ(resting.bottomCornerRadius, 14);
    EXPECT_DOUBLE_EQ(resting.shadowOpacity, 0);

    // Without a notch the shape is a pill; a top radius of 11 on a 22-point height rounds both
    // ends into a capsule.
    const auto pill = NotchPlacement::Shape::pill();
    const NotchGeometry pillRest = notchGeometry(pill, NotchContentKind::resting, restingContentSize(pill));
    EXPECT_EQ(pillRest.size, QSizeF(48, 22));
    EXPECT_DOUBLE_EQ(pillRest.topCornerRadius, 11);

    const NotchGeometry card = notchGeometry(notch200, NotchContentKind::expanded, {300, 200});
    EXPECT_EQ(card.size, QSizeF(360, 247)); // 300 + 2 × 15 padding + 2 × 15 flare; 32 + 200 + 15
    // The content sits 15 of padding plus 15 of flare in from the left, and starts below the
    // 32-point notch.
    EXPECT_EQ(card.content, QRectF(30, 32, 300, 200));
    EXPECT_DOUBLE_EQ(card.topCornerRadius, 15);
    EXPECT_DOUBLE_EQ(card.bottomCornerRadius, 20);
    EXPECT_DOUBLE_EQ(card.shadowOpacity, 0.35);

    const NotchGeometry pillCard = notchGeometry(pill, NotchContentKind::expanded, {300, 200});
    // The pill card is 30 points larger than its content each way, against 60 and 47 for the notch
    // card: it has no flare and no notch height to clear.
    EXPECT_EQ(pillCard.size, QSizeF(330, 230));
    EXPECT_DOUBLE_EQ(pillCard.topCornerRadius, 20);
}

TEST(NotchShape, FlaresAtTheTopAndRoundsAtTheBottom) {
    // The rect and radii are those of the resting notch above, so the probes fall in the flare and
    // bottom corners of a real shape.
    const QPainterPath path = notchShapePath(QRectF(0, 0, 212, 37), 6, 14);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 212, 37));
    EXPECT_TRUE(path.contains(QPointF(106, 36)));
    EXPECT_FALSE(path.contains(QPointF(1, 30))); // beside the body, under the flare
    EXPECT_TRUE(path.contains(QPointF(7, 20)));
    EXPECT_FALSE(path.contains(QPointF(7, 36))); // cut off by the bottom corner
}

TEST(NotchWindowModel, NotifiesOnlyOnAChange) {
    NotchWindowModel model;
    QSignalSpy shape(&model, &NotchWindowModel::shapeChanged);
    QSignalSpy inset(&model, &NotchWindowModel::topInsetChanged);
    QSignalSpy state(&model, &NotchWindowModel::stateChanged);
    // The counts below imply the model starts as a pill with a zero inset: only the switch to the
    // notch and to 30 signal, and each state set twice signals once. Assigning shapeFrame, a plain
    // field, signals nothing.
    model.setShape(NotchPlacement::Shape::pill());
    model.setShape(notch200);
    model.setShape(NotchPlacement::Shape::notch({200, 32}));
    model.setTopInset(0);
    model.setTopInset(30);
    Reminder reminder;
    reminder.headline = QStringLiteral("Swap at 6 GB");
    model.setState(NotchState{NotchState::Banner{reminder}}, Spring{0.4, 0.8});
    model.setState(NotchState{NotchState::Banner{reminder}});
    model.setState(NotchState{NotchState::HelloCard{Hello{WelcomePlace::pill}}});
    model.setState(NotchState{NotchState::HelloCard{Hello{WelcomePlace::pill}}});
    model.shapeFrame = QRectF(1, 2, 3, 4);
    EXPECT_EQ(shape.count(), 1);
    EXPECT_EQ(inset.count(), 1);
    EXPECT_EQ(state.count(), 2);
    EXPECT_FALSE(model.animation()); // the last change came without one
}

class NotchViewTest : public ::testing::Test {
protected:
    NotchViewTest() {
        // The open callback only counts its calls, so a test can check that an accessible press
        // reached it. The fixed size makes positions computable: a shape is centred in the
        // 560-point width.
        view = std::make_unique<NotchView>(
            model, fixed.services(), NotchActions{}, [this] { ++opened; }, environment());
        view->resize(560, 620);
    }

    static PanelEnvironment environment() {
        PanelEnvironment environment;
        environment.now = testing::FakeClock().clock();
        environment.scheduling = scheduler.scheduling();
        return environment;
    }

    // Static so the static environment() can hand out its scheduling; being inline, it is one
    // object that every test shares.
    static inline testing::FakeScheduler scheduler;
    testing::NotchServices fixed;
    // References into the fixed services, so tests change exactly the tuning, spotlight and model
    // the view reads.
    NotchTuning& tuning = fixed.tuning;
    LipSpotlight& spotlight = fixed.spotlight;
    NotchWindowModel& model = fixed.model;
    int opened = 0;
    std::unique_ptr<NotchView> view;
};

TEST_F(NotchViewTest, RestingOnANotchHugsItWithTheLineUnderneath) {
    model.setShape(notch200);
    // A 212-wide shape centred in 560 starts at (560 − 212) / 2 = 174; the view writes the same
    // frame back into the model.
    EXPECT_EQ(view->shapeRect(), QRectF(174, 0, 212, 37));
    EXPECT_EQ(model.shapeFrame, QRectF(174, 0, 212, 37));
    ASSERT_TRUE(view->content()->lip());
    EXPECT_EQ(view->content()->lip()->lineSize(), QSizeF(44, 2.5));
    // The lip line is 44 by the default thickness of 2.5.
    EXPECT_EQ(view->content()->lip()->geometry().top(), 32); // its row starts under the notch
}

TEST_F(NotchViewTest, RestingPillIsACapsuleBelowTheStrip) {
    QSignalSpy reported(view.get(), &NotchView::shapeChanged);
    model.setTopInset(30);
    // The pill centres the same way, (560 − 48) / 2 = 256, and hangs at the 30-point inset.
    EXPECT_EQ(view->shapeRect(), QRectF(256, 30, 48, 22));
    // On a pill the line is 24 wide instead of the notch's 44.
    EXPECT_EQ(view->content()->lip()->lineSize(), QSizeF(24, 2.5));
    EXPECT_DOUBLE_EQ(view->shownGeometry().topCornerRadius, 11);
    // At least once, as the inset change may reach the view through more than one report.
    EXPECT_GE(reported.count(), 1);
}

TEST_F(NotchViewTest, OpeningTheHoverPanelMorphsCornersAndShadowInOneAnimation) {
    model.setShape(notch200);
    view->show();
    model.setState(NotchState{NotchState::HoverPanel{}}, tuning.openAnimation());
    ASSERT_TRUE(view->morph().isRunning());
    // While the morph runs the shown geometry still has the resting values; setting the animation
    // to its end reads the card values without waiting.
    EXPECT_DOUBLE_EQ(view->shownGeometry().topCornerRadius, 6);
    EXPECT_DOUBLE_EQ(view->shownGeometry().shadowOpacity, 0);
    view->morph().animation().setCurrentTime(view->morph().animation().duration());
    EXPECT_NEAR(view->shownGeometry().topCornerRadius, 15, 0.01);
    EXPECT_NEAR(view->shownGeometry().bottomCornerRadius, 20, 0.01);
    EXPECT_NEAR(view->shownGeometry().shadowOpacity, 0.35, 0.01);
}

TEST_F(NotchViewTest, ReduceMotionCrossFadesTheWholeViewBetweenGroups) {
    // Resting and glance belong to different groups, so with reduced motion the whole view
    // cross-fades, with one TransitionLayer for the old content and one for the new, and the shape
    // jumps at once.
    view->surface().setReducesMotion(true);
    view->show();
    model.setState(NotchState{NotchState::Glance{testing::sampleSwapReminder()}}, reducedMotion);
    EXPECT_FALSE(view->morph().isRunning()); // no morph: the shape is at once where it goes
    const auto layers = view->findChildren<TransitionLayer*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(layers.size(), 2U);
    // Inside the expanded group nothing is forced to cross-fade.
    model.setState(NotchState{NotchState::HoverPanel{}}, reducedMotion);
    // The layers are finished so the next change starts from a settled view.
    for (auto* layer : view->findChildren<TransitionLayer*>(QString(), Qt::FindDirectChildrenOnly)) {
        layer->finish();
    }
    // Hover panel to banner stays inside the expanded group, so the morph runs even under reduced
    // motion.
    model.setState(NotchState{NotchState::Banner{testing::sampleSwapReminder()}}, reducedMotion);
    EXPECT_TRUE(view->morph().isRunning());
}

TEST_F(NotchViewTest, RestingIsOneButtonThatOpensThePanel) {
    // Resting exposes a single accessible button with no children, and pressing it runs the open
    // callback once.
    auto* area = view->content()->accessibleArea();
    ASSERT_TRUE(area);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(area);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Tolvenmark"));
    // Before any readings the value says it is still checking; an empty override and a refresh
    // give a healthy one.
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("Checking…"));
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("Shows uptime, memory and swap."));
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->childCount(), 0);
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, 1);

    tuning.setReadingsOverride(HealthSnapshot{});
    view->refresh();
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("All good"));
}

TEST_F(NotchViewTest, TheGlowTakesTheCardsTint) {
    HealthSnapshot critical;
    critical.memoryPressure = MemoryPressure::critical;
    // A critical override makes the level red, so the banner's glow takes the red tint at the
    // tuning's glow strength of 0.35.
    tuning.setReadingsOverride(critical);
    view->refresh();
    model.setState(NotchState{NotchState::Banner{testing::sampleSwapReminder()}});
    ASSERT_TRUE(view->glow().tint());
    EXPECT_EQ(view->glow().tint()->color, levelRed());
    EXPECT_DOUBLE_EQ(view->glow().strength(), 0.35);

    // The hello card carries no level, and its glow has no tint.
    model.setState(NotchState{NotchState::HelloCard{Hello{WelcomePlace::pill}}});
    EXPECT_FALSE(view->glow().tint());
}

TEST_F(NotchViewTest, SpotlightMakesTheLinePulseAtFullStrength) {
    view->show();
    // With the spotlight on, the line pulses; its colour stays green because no override is set
    // and the inert monitor reads nothing.
    spotlight.setOn(true);
    view->refresh();
    HealthLip* lip = view->content()->lip();
    EXPECT_TRUE(lip->pulse().isRunning());
    EXPECT_EQ(lip->targetColor(), levelGreen());
}

} // namespace
} // namespace tolvenmark
