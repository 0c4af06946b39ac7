/*
 * Tests the header pieces of the panel. A ScrubHeader swaps its line for a one-line read-out
 * during a scrub without changing its height, and it reaches a screen reader as a single element.
 * A BreathingDot's halo runs once per showing, only while the panel is shown. firstGlowTint picks
 * the first card tint, and PanelGlow has its own geometry, easing and reduced-transparency
 * behaviour. A parameter table maps each reminder signal and its readings to the miniature shape
 * that miniSignalShape draws.
 */
#include "panel/PanelTesting.h"
#include "panel/header/BreathingDot.h"
#include "panel/header/GlowTint.h"
#include "panel/header/MiniSignal.h"
#include "panel/header/PanelGlow.h"
#include "panel/header/ScrubHeader.h"
#include "panel/header/ScrubLine.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Surface.h"

#include <QAccessible>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using testing::looksLike;
using testing::paintBlack;
using testing::pixelAt;

// Seconds in a day, so that uptime, awake time and thresholds read in days.
constexpr double day = 86400;
// Bytes in a GiB, used for swap sizes and the swap threshold.
constexpr std::uint64_t gib = 1024ULL * 1024 * 1024;

TEST(ScrubHeader, AReadoutTakesTheLinesPlaceWithoutChangingTheHeight) {
    Surface surface;
    ScrubHeader header(surface, QStringLiteral("Memory is under pressure"), levelYellow(),
                       new ScrubLine(surface, QStringLiteral("Warning pressure for two hours.")));
    // The header is laid out at its own height for width 300 before it is shown, so the later
    // height comparison measures a laid-out widget.
    header.resize(300, header.heightForWidth(300));
    header.show();
    const int height = header.heightForWidth(300);
    // A 400-character read-out checks that length alone cannot add lines or grow the header.
    header.setScrub(Scrub{Scrub::Swap{}, QString(400, QLatin1Char('x')), levelGreen()});
    EXPECT_EQ(header.heightForWidth(300), height);
    EXPECT_FALSE(header.line()->isVisible());
    // The read-out is one line, however long.
    EXPECT_LE(header.readoutRect().height(), 20);
    // Clearing the scrub with nullopt must bring the hidden line back.
    header.setScrub(std::nullopt);
    EXPECT_TRUE(header.line()->isVisible());

    // The accessible name joins the headline and the line with ", ", and there are no children:
    // the header is exposed as one element.
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&header);
    EXPECT_EQ(interface->text(QAccessible::Name),
              QStringLiteral("Memory is under pressure, Warning pressure for two hours."));
    EXPECT_EQ(interface->childCount(), 0);
}

// The halo is armed but idle while the panel is hidden, and starts only once setPanelShown(true)
// arrives.
TEST(BreathingDot, SendsItsHalosOncePerShowingOnlyInAShownPanel) {
    Surface surface;
    surface.setPanelShown(false);
    BreathingDot dot(surface, levelGreen());
    dot.show();
    EXPECT_EQ(dot.halo().phase(), OnceAnimation::Phase::armed);
    surface.setPanelShown(true);
    ASSERT_TRUE(dot.halo().isRunning());
    // Jumping the animation to 8400 ms finishes the single run, so the halo is spent rather than
    // looping.
    dot.halo().animation().setCurrentTime(8400);
    EXPECT_EQ(dot.halo().phase(), OnceAnimation::Phase::spent);
    // Hiding and showing again counts as a new showing, so the spent halo runs once more.
    dot.hide();
    dot.show();
    EXPECT_TRUE(dot.halo().isRunning());
    // Turning on reduced motion while the halo runs ends it at once.
    surface.setReducesMotion(true);
    EXPECT_EQ(dot.halo().phase(), OnceAnimation::Phase::spent);
}

TEST(BreathingDot, TheHaloGrowsAndFadesThenRests) {
    EXPECT_EQ(haloAt(0), (Halo{1.0, 0.55}));
    EXPECT_EQ(haloAt(1.96), (Halo{2.6, 0}));
    EXPECT_EQ(haloAt(2.5), (Halo{2.6, 0}));
    EXPECT_NEAR(haloAt(0.98).scale, 1.8, 0.01);
    EXPECT_NEAR(haloAt(0.98).opacity, 0.275, 0.01);
    EXPECT_NEAR(haloAt(2.8 + 0.98).scale, 1.8, 0.01);
}

// Order decides, not severity: red loses to an earlier yellow. An empty list and an all-nullopt
// list both give no tint.
TEST(PanelGlowKey, TheFirstCardWithATintWins) {
    const GlowTint yellow{levelYellow()};
    const GlowTint red{levelRed()};
    EXPECT_EQ(firstGlowTint({std::nullopt, yellow, red}), yellow);
    EXPECT_EQ(firstGlowTint({red, yellow}), red);
    EXPECT_EQ(firstGlowTint({std::nullopt, std::nullopt}), std::nullopt);
    EXPECT_EQ(firstGlowTint({}), std::nullopt);
}

// The glow is painted on black at 400×200, so any pixel the glow does not reach reads as pure
// black.
class GlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        paintBlack(glow);
        glow.resize(400, 200);
        glow.show();
    }

    Surface surface;
    PanelGlow glow{surface};
};

// For 400×200 the ellipse is centred at the middle of the top edge (200, 0), with radiusX 0.36 ×
// 1.4 × 400 = 201.6 and radiusY 0.36 × 1.24 × 200 = 89.28. So (399, 0), 199 px out, lies just
// inside the rim, and (200, 90) lies just past it.
TEST_F(GlowTest, FallsFromTheMiddleOfTheTopEdge) {
    const GlowGeometry geometry = glowGeometry(QSizeF(400, 200));
    EXPECT_EQ(geometry.centre, QPointF(200, 0));
    EXPECT_NEAR(geometry.radiusX, 0.36 * 1.4 * 400, 1e-9);
    EXPECT_NEAR(geometry.radiusY, 0.36 * 1.24 * 200, 1e-9);

    glow.setTint(GlowTint{levelGreen()});
    // Advancing the transition to 320 ms brings the green fully in before sampling.
    glow.transition().animation().setCurrentTime(320);
    const QColor centre = pixelAt(glow, {200, 0});
    const QColor edge = pixelAt(glow, {399, 0});
    const QColor below = pixelAt(glow, {200, 90});
    EXPECT_TRUE(looksLike(centre, levelGreen()));
    // Fading toward the rim of the ellipse, and nothing past it.
    EXPECT_LT(edge.green(), 10);
    EXPECT_EQ(below, QColor(Qt::black));
    // (200, 40) lies between the centre and the lower rim, so its green must fall strictly between
    // the two.
    const QColor between = pixelAt(glow, {200, 40});
    EXPECT_GT(between.green(), edge.green());
    EXPECT_LT(between.green(), centre.green());
}

// With a linear 1-second timing, the colour at 500 ms already has the red channel and only half
// the alpha: the fade runs on opacity, not on hue.
TEST_F(GlowTest, EasesToANewTintOrChangesAtOnceUnderReduceMotion) {
    glow.setTint(GlowTint{levelRed(), Timing{Curve::linear, 1.0}});
    glow.transition().animation().setCurrentTime(500);
    EXPECT_NEAR(glow.shownColor().alphaF(), 0.5, 0.01);
    EXPECT_EQ(glow.shownColor().red(), levelRed().red());

    // Under reduced motion, setTint jumps straight to the new colour, and clearing the tint drops
    // alpha to 0 at once.
    surface.setReducesMotion(true);
    glow.setTint(GlowTint{levelGreen()});
    EXPECT_EQ(glow.shownColor(), levelGreen());
    glow.setTint(std::nullopt);
    EXPECT_EQ(glow.shownColor().alpha(), 0);
}

// Reduced motion is also set so that no transition timing affects the sample; with reduced
// transparency the centre stays black.
TEST_F(GlowTest, DrawsNothingUnderReduceTransparency) {
    surface.setReducesTransparency(true);
    surface.setReducesMotion(true);
    glow.setTint(GlowTint{levelGreen()});
    EXPECT_TRUE(looksLike(pixelAt(glow, {200, 0}), Qt::black));
}

// One row of the shape table. Its name labels the test, and the remaining fields are the expected
// kind, height, per-cell colours, bar fraction and bar fill.
struct MiniCase {
    const char* name;
    ReminderSignal signal;
    std::optional<HealthSnapshot> snapshot;
    PressureSlots pressureDay;
    MiniSignalShape::Kind kind;
    double height;
    std::vector<QColor> parts;
    double fraction;
    QColor fill;
    // gtest prints only the row name in failure messages, instead of dumping every field.
    friend void PrintTo(const MiniCase& row, std::ostream* out) { *out << row.name; }
};

class MiniSignalShapes : public ::testing::TestWithParam<MiniCase> {};

TEST_P(MiniSignalShapes, DrawsTheStatisticInMiniature) {
    const MiniCase& c = GetParam();
    // Thresholds are 7 days of uptime and 4 GiB of swap; every row is judged against these.
    const HealthThresholds thresholds{7 * day, 4 * gib, false};
    const MiniSignalShape shape = miniSignalShape(c.signal, c.snapshot, thresholds, c.pressureDay);
    EXPECT_EQ(shape.kind, c.kind);
    EXPECT_EQ(shape.height, c.height);
    EXPECT_EQ(shape.parts, c.parts);
    EXPECT_DOUBLE_EQ(shape.fraction, c.fraction);
    EXPECT_EQ(shape.fill, c.fill);
}

// The snapshot has only uptime, swap and awake time set, and everything else left at its default.
HealthSnapshot snapshotWith(double uptime, std::uint64_t swap, double awake = 0) {
    HealthSnapshot snapshot;
    snapshot.uptime = uptime;
    snapshot.swapUsed = swap;
    snapshot.awake = awake;
    return snapshot;
}

// White at the given opacity, as the empty and neutral parts are drawn.
QColor white(double opacity) {
    return withOpacity(Qt::white, opacity);
}

// Kept as a value so that the rows compare against the same yellow.
const QColor yellow = levelYellow();

// Pressure rows draw one cell per slot: normal is green at 0.75, a missing slot is white at 0.18,
// and critical is red. No slots gives no cells. A swap bar without a snapshot is empty and white
// at 0.82. 6 GiB of swap gives fraction 0.75 in yellow, and 3.5 awake days give fraction 0.5 in
// yellow. Uptime draws seven dashes, which turn yellow at 8 days but not at 7.5.
INSTANTIATE_TEST_SUITE_P(
    Header, MiniSignalShapes,
    ::testing::Values(
        MiniCase{"FewerThanSixSlots",
                 ReminderSignal::pressure,
                 std::nullopt,
                 {MemoryPressure::normal, std::nullopt, MemoryPressure::critical},
                 MiniSignalShape::Kind::cells,
                 10,
                 {withOpacity(levelGreen(), 0.75), white(0.18), levelRed()},
                 0,
                 {}},
        MiniCase{"NoSlots", ReminderSignal::pressure, std::nullopt, {}, MiniSignalShape::Kind::cells, 10, {}, 0, {}},
        MiniCase{"SwapWithoutASnapshot",
                 ReminderSignal::swap,
                 std::nullopt,
                 {},
                 MiniSignalShape::Kind::bar,
                 5,
                 {},
                 0,
                 white(0.82)},
        MiniCase{"SwapOver",
                 ReminderSignal::swap,
                 snapshotWith(0, 6 * gib),
                 {},
                 MiniSignalShape::Kind::bar,
                 5,
                 {},
                 0.75,
                 yellow},
        // The miniature turns yellow only past the number of dashes: 7.5 days of a 7-day threshold is not.
        MiniCase{"UptimeJustPastTheThreshold",
                 ReminderSignal::uptime,
                 snapshotWith(7.5 * day, 0),
                 {},
                 MiniSignalShape::Kind::dashes,
                 4,
                 std::vector<QColor>(7, white(0.82)),
                 0,
                 {}},
        MiniCase{"UptimeEightDays",
                 ReminderSignal::uptime,
                 snapshotWith(8 * day, 0),
                 {},
                 MiniSignalShape::Kind::dashes,
                 4,
                 std::vector<QColor>(7, yellow),
                 0,
                 {}},
        MiniCase{"AwakeAgainstTheUptimeThreshold",
                 ReminderSignal::awake,
                 snapshotWith(0, 0, 3.5 * day),
                 {},
                 MiniSignalShape::Kind::bar,
                 5,
                 {},
                 0.5,
                 yellow}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
