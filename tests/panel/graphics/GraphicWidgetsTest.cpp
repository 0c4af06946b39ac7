/*
 * Builds the real graphic widgets, paints them over black and reads back pixels and scrub state.
 * It covers the pressure strip's segment colours, the timing and start conditions of its one-off
 * pulse, hover scrubbing, and the fills and tick of the swap and awake bars. Hover events are sent
 * straight to the widget, and each widget shares a ScrubState with the test so the scrub it writes
 * can be read back.
 */
#include "panel/PanelTesting.h"
#include "panel/graphics/AwakeBar.h"
#include "panel/graphics/PressureStrip.h"
#include "panel/graphics/SwapBar.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Surface.h"

#include <QApplication>
#include <QHoverEvent>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::looksLike;
using testing::paintBlack;
using testing::pixelAt;

constexpr std::uint64_t gib = 1024ULL * 1024 * 1024;

// Delivers the hover event synchronously, with the global position mapped from the local one; the
// old position is (-1, -1).
void hover(QWidget& widget, QEvent::Type type, QPointF position) {
    QHoverEvent event(type, position, widget.mapToGlobal(position), QPointF(-1, -1));
    QApplication::sendEvent(&widget, &event);
}

class StripTest : public ::testing::Test {
protected:
    // Slot 10 is empty and the last, current slot is warning, giving one case each for the track,
    // a faded slot and the full current slot.
    void SetUp() override {
        paintBlack(strip);
        PressureSlots slots(48, MemoryPressure::normal);
        slots[10] = std::nullopt;
        slots.back() = MemoryPressure::warning;
        strip.setSlots(slots);
        strip.resize(240 + 47, strip.sizeHint().height());
    }

    // Declared before the strip, which takes both by reference, so they are constructed first.
    Surface surface{PanelSurface::notch};
    ScrubState scrub;
    PressureStrip strip{surface, scrub};
};

// Stopping the pulse leaves a still frame: the current slot in full yellow, a normal slot green at
// 0.42, and the empty slot as the white track at 0.1.
TEST_F(StripTest, TheCurrentSlotIsDrawnInFullAndTheOthersFaded) {
    strip.show();
    strip.pulse().setConditions(false); // a still picture
    EXPECT_TRUE(looksLike(pixelAt(strip, strip.segmentRect(47).center()), levelYellow()));
    EXPECT_TRUE(looksLike(pixelAt(strip, strip.segmentRect(5).center()), levelGreen(), 0.42));
    EXPECT_TRUE(looksLike(pixelAt(strip, strip.segmentRect(10).center()), Qt::white, 0.1));
}

// The pixel follows the pulse curve: 0.45 at 1.2 s and full again at 2.4 s. After three cycles, at
// 7.2 s, the pulse has stopped.
TEST_F(StripTest, ThePulseIsSampledAtItsTime) {
    strip.show();
    ASSERT_TRUE(strip.pulse().isRunning());
    strip.pulse().animation().setCurrentTime(1200);
    EXPECT_TRUE(looksLike(pixelAt(strip, strip.segmentRect(47).center()), levelYellow(), 0.45));
    strip.pulse().animation().setCurrentTime(2400);
    EXPECT_TRUE(looksLike(pixelAt(strip, strip.segmentRect(47).center()), levelYellow(), 1.0));
    strip.pulse().animation().setCurrentTime(7200);
    EXPECT_FALSE(strip.pulse().isRunning());
}

// Under reduce motion the pulse waits armed and starts once reduce motion is lifted. Hiding the
// panel spends the pulse, and showing the panel again does not restart it; only showing the widget
// anew does.
TEST_F(StripTest, ThePulseWaitsForItsConditionsAndStopsForGoodWhenTheyFail) {
    surface.setReducesMotion(true);
    strip.show();
    EXPECT_EQ(strip.pulse().phase(), OnceAnimation::Phase::armed);
    surface.setReducesMotion(false);
    EXPECT_TRUE(strip.pulse().isRunning());
    surface.setPanelShown(false);
    EXPECT_EQ(strip.pulse().phase(), OnceAnimation::Phase::spent);
    surface.setPanelShown(true);
    EXPECT_EQ(strip.pulse().phase(), OnceAnimation::Phase::spent);
    // Shown anew: it pulses again.
    strip.hide();
    strip.show();
    EXPECT_TRUE(strip.pulse().isRunning());
}

// With no reading in the current slot there is nothing to pulse, so the pulse stays armed.
TEST_F(StripTest, AnEmptyCurrentSlotNeverPulses) {
    PressureSlots slots(48, MemoryPressure::normal);
    slots.back() = std::nullopt;
    strip.setSlots(slots);
    strip.show();
    EXPECT_EQ(strip.pulse().phase(), OnceAnimation::Phase::armed);
}

// Hovering 3.5 pt above the row's right end scrubs the last segment, and the far left scrubs
// segment 0. Moving 8 pt below the row clears the scrub, and leaving clears the one the strip
// wrote.
TEST_F(StripTest, HoveringWritesTheSegmentAndLeavingClearsIt) {
    strip.show();
    const QRectF row = strip.rowRect();
    // 4 pt above the row still scrubs; the caption below does not.
    hover(strip, QEvent::HoverEnter, QPointF(row.right(), row.top() - 3.5));
    ASSERT_TRUE(scrub.value().has_value());
    EXPECT_EQ(scrub.value()->target, Scrub::Target(Scrub::Segment{47}));
    hover(strip, QEvent::HoverMove, QPointF(row.left() + 1, row.center().y()));
    EXPECT_EQ(scrub.value()->target, Scrub::Target(Scrub::Segment{0}));
    hover(strip, QEvent::HoverMove, QPointF(row.left() + 1, row.bottom() + 8));
    EXPECT_EQ(scrub.value(), std::nullopt);
    hover(strip, QEvent::HoverMove, QPointF(row.left() + 1, row.center().y()));
    hover(strip, QEvent::HoverLeave, QPointF(-1, -1));
    EXPECT_EQ(scrub.value(), std::nullopt);
}

// The scrub belongs to the swap bar, so the strip's leave event must not clear it.
TEST_F(StripTest, LeavingTheStripKeepsAnotherGraphicsScrub) {
    strip.show();
    const Scrub swap{Scrub::Swap{}, QStringLiteral("Swap"), levelGreen()};
    scrub.set(swap);
    hover(strip, QEvent::HoverLeave, QPointF(-1, -1));
    EXPECT_EQ(scrub.value(), swap);
}

// 1 GiB of a 4 GiB threshold fills an eighth of the 8 GiB span. With a width of 201 the threshold
// tick is at x = 100, and x = 90 at the same height is background.
TEST(SwapBarWidget, TheTickMarksTheThresholdInTheMiddle) {
    Surface surface;
    ScrubState scrub;
    SwapBar bar(surface, scrub);
    paintBlack(bar);
    bar.setValues(gib, 4 * gib);
    bar.resize(201, bar.sizeHint().height());
    bar.show();
    // The bar is 6 pt high in the middle of its 7-pt hover margins; the tick stands 3 pt above it at x = 100.
    const double aboveBar = 7 - 2;
    EXPECT_TRUE(looksLike(pixelAt(bar, {100, aboveBar}), Qt::white, 0.45));
    EXPECT_TRUE(looksLike(pixelAt(bar, {90, aboveBar}), Qt::black));
    // An eighth filled with the neutral fill (0.82, over the track's 0.1), then the track alone.
    EXPECT_TRUE(looksLike(pixelAt(bar, {12, 10}), Qt::white, 0.82 + 0.1 * 0.18));
    EXPECT_TRUE(looksLike(pixelAt(bar, {75, 10}), Qt::white, 0.1));
}

// 4 GiB + 1 is over the threshold, so a single extra byte makes the fill yellow; x = 50 lies
// within the fill, which ends just past the middle.
TEST(SwapBarWidget, OneByteOverTheThresholdTurnsTheFillYellow) {
    Surface surface;
    ScrubState scrub;
    SwapBar bar(surface, scrub);
    paintBlack(bar);
    bar.setValues(4 * gib + 1, 4 * gib);
    bar.resize(201, bar.sizeHint().height());
    bar.show();
    EXPECT_TRUE(looksLike(pixelAt(bar, {50, 10}), levelYellow()));
}

// With no limit the fraction is 1, so the whole bar is yellow, out to x = 190 of 201.
TEST(AwakeBarWidget, ALimitOfZeroDrawsAFullYellowBar) {
    Surface surface;
    ScrubState scrub;
    AwakeBar bar(surface, scrub);
    paintBlack(bar);
    bar.setAwake(3 * 86400.0, 0);
    bar.resize(201, bar.sizeHint().height());
    bar.show();
    EXPECT_TRUE(looksLike(pixelAt(bar, {190, 10}), levelYellow()));
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 1.0);
}

} // namespace
} // namespace tolvenmark
