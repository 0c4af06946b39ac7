/*
 * Checks how NotchPlacement::make picks a screen and sizes the notch panel on it, driven by a
 * table of screen layouts built as ScreenGeometry values. Each row gives the screens in order,
 * whether a pill is forced, and the expected shape, panel frame and top inset, along with the
 * chosen screen's frame and strip in physical pixels. In every row the panel is 560 × 620,
 * centered horizontally on the chosen screen and flush with its top. Further tests cover
 * notchBetween, the describe strings, and the live screen and panel on the offscreen platform.
 */
#include "notch/NotchPlacement.h"

#include "notch/NotchPanel.h"
#include "platform/x11/WorkAreaStrip.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// A screen in logical pixels with `strip` kept at its top.
ScreenGeometry screen(QRectF frame, double strip, std::optional<QRectF> notch = {}, double ratio = 1) {
    // Only the visible frame's top moves down, so frame keeps the whole screen and the strip is
    // the gap between the two tops.
    QRectF visible = frame;
    visible.setTop(frame.top() + strip);
    return ScreenGeometry{frame, visible, notch, ratio};
}

// A made-up built-in screen 1512 × 982 whose notch lies between two top areas 660 wide, 32 deep.
const QRectF builtIn(0, 0, 1512, 982);
// Depth 32 with 660 on each side of a frame 1512 wide leaves a notch 1512 − 660 − 660 = 192 wide,
// starting at x 660.
const std::optional<QRectF> builtInNotch = ScreenGeometry::notchBetween(builtIn, 32, 660, 660);

// One row of the placement table; the last two fields are the chosen screen's frame and strip as
// the window server sees them, in physical pixels.
struct PlacementCase {
    const char* name;
    std::vector<ScreenGeometry> screens;
    bool forcesPill;
    NotchPlacement::Shape shape;
    QRectF panelFrame;
    double topInset;
    QRectF windowServerFrame;
    double windowServerInset;
};

class NotchPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(NotchPlacementTest, PlacesTheShape) {
    const PlacementCase& row = GetParam();
    // The rows show a notched screen chosen over an earlier plain one unless a pill is forced,
    // with the panel at x (1512 − 560) / 2 = 476 and no inset for a notch shape. A forced pill on
    // the notched screen sits 24 + 6 = 30 down. With both screens and the pill forced, the first
    // screen is used: −1920 + 680 = −1240, inset 25 + 6 = 31.
    const auto placement = NotchPlacement::make(row.screens, row.forcesPill);
    ASSERT_TRUE(placement);
    // Streaming describe makes a failure print the actual value in readable form.
    EXPECT_EQ(placement->shape, row.shape) << describe(placement->shape).toStdString();
    EXPECT_EQ(placement->panelFrame, row.panelFrame) << describe(placement->panelFrame).toStdString();
    EXPECT_DOUBLE_EQ(placement->topInset, row.topInset);
    EXPECT_TRUE(placement->isVisible);
    EXPECT_EQ(placement->windowServerScreenFrame, row.windowServerFrame)
        << describe(placement->windowServerScreenFrame).toStdString();
    EXPECT_DOUBLE_EQ(placement->windowServerMenuBarHeight, row.windowServerInset);
}

// TopStrip shows the centering: x = (1920 − 560) / 2 = 680, and the inset is the 32 strip plus 6.
// BottomPanelOnly trims the visible frame at the bottom only, so its strip is 0 and the inset is a
// bare 6. TwoScreens: 1920 + (2560 − 560) / 2 = 2920, with inset 28 + 6 = 34. With ratio 2 the
// panel sits at 3000 + (1440 − 560) / 2 = 3440 logical, while the window server frame doubles to
// 2880 × 1800 and its strip to 16 × 2 = 32.
INSTANTIATE_TEST_SUITE_P(
    Screens, NotchPlacementTest,
    ::testing::Values(PlacementCase{"TopStrip",
                                    {screen({0, 0, 1920, 1080}, 32)},
                                    false,
                                    NotchPlacement::Shape::pill(),
                                    {680, 0, 560, 620},
                                    38,
                                    {0, 0, 1920, 1080},
                                    32},
                      // The pill shows without a strip too, 6 below the screen's top.
                      PlacementCase{"NoStrip",
                                    {screen({0, 0, 1920, 1080}, 0)},
                                    false,
                                    NotchPlacement::Shape::pill(),
                                    {680, 0, 560, 620},
                                    6,
                                    {0, 0, 1920, 1080},
                                    0},
                      PlacementCase{"BottomPanelOnly",
                                    {ScreenGeometry{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {}, 1}},
                                    false,
                                    NotchPlacement::Shape::pill(),
                                    {680, 0, 560, 620},
                                    6,
                                    {0, 0, 1920, 1080},
                                    0},
                      // The pill goes to the first screen; the second sits right of it and lower.
                      PlacementCase{"TwoScreens",
                                    {screen({1920, 200, 2560, 1440}, 28), screen({0, 0, 1920, 1080}, 0)},
                                    false,
                                    NotchPlacement::Shape::pill(),
                                    {2920, 200, 560, 620},
                                    34,
                                    {1920, 200, 2560, 1440},
                                    28},
                      // Ratio 2: a 2880 × 1800 panel at (3000, 0) is 1440 × 900 logical with its top-left kept; the
                      // gate compares in physical pixels.
                      PlacementCase{"DevicePixelRatio2",
                                    {screen({3000, 0, 1440, 900}, 16, {}, 2)},
                                    false,
                                    NotchPlacement::Shape::pill(),
                                    {3440, 0, 560, 620},
                                    22,
                                    {3000, 0, 2880, 1800},
                                    32},
                      PlacementCase{"MadeUpNotch",
                                    {screen(builtIn, 24, builtInNotch)},
                                    false,
                                    NotchPlacement::Shape::notch({192, 32}),
                                    {476, 0, 560, 620},
                                    0,
                                    {0, 0, 1512, 982},
                                    24},
                      PlacementCase{"MadeUpNotchForced",
                                    {screen(builtIn, 24, builtInNotch)},
                                    true,
                                    NotchPlacement::Shape::pill(),
                                    {476, 0, 560, 620},
                                    30,
                                    {0, 0, 1512, 982},
                                    24},
                      // An external screen first and the notched one second.
                      PlacementCase{"NotchOnTheSecondScreen",
                                    {screen({-1920, -98, 1920, 1080}, 25), screen(builtIn, 24, builtInNotch)},
                                    false,
                                    NotchPlacement::Shape::notch({192, 32}),
                                    {476, 0, 560, 620},
                                    0,
                                    {0, 0, 1512, 982},
                                    24},
                      PlacementCase{"NotchOnTheSecondScreenForced",
                                    {screen({-1920, -98, 1920, 1080}, 25), screen(builtIn, 24, builtInNotch)},
                                    true,
                                    NotchPlacement::Shape::pill(),
                                    {-1240, -98, 560, 620},
                                    31,
                                    {-1920, -98, 1920, 1080},
                                    25}),
    [](const auto& info) { return std::string(info.param.name); });

// With no screens there is nothing to place, whether or not a pill is forced, and make returns an
// empty result.
TEST(NotchPlacement, NoScreensNoPlacement) {
    EXPECT_FALSE(NotchPlacement::make({}, false));
    EXPECT_FALSE(NotchPlacement::make({}, true));
}

TEST(ScreenGeometry, NotchLiesBetweenTheTwoTopAreas) {
    EXPECT_EQ(builtInNotch, QRectF(660, 0, 192, 32));
    // The notch starts at the frame's left plus the left width, 100 + 660 = 760, sits at the
    // frame's top, 50, and is 1512 − 660 − 600 = 252 wide. A missing width on either side, or a
    // zero depth, gives no notch.
    EXPECT_EQ(ScreenGeometry::notchBetween({100, 50, 1512, 982}, 32, 660, 600), QRectF(760, 50, 252, 32));
    EXPECT_FALSE(ScreenGeometry::notchBetween(builtIn, 32, 660, std::nullopt));
    EXPECT_FALSE(ScreenGeometry::notchBetween(builtIn, 32, std::nullopt, 660));
    EXPECT_FALSE(ScreenGeometry::notchBetween(builtIn, 0, 660, 660));
}

// A notch shape is written with its width × height, and a screen's line carries a notch part only
// when the screen has one.
TEST(NotchPlacement, DescribesWhatItPlaced) {
    EXPECT_EQ(describe(NotchPlacement::Shape::pill()), QStringLiteral("pill"));
    EXPECT_EQ(describe(NotchPlacement::Shape::notch({192, 32})), QStringLiteral("notch(192 × 32)"));
    // A screen without a notch, as every screen here: the line says nothing of one.
    EXPECT_EQ(describe(std::vector{screen({0, 0, 1920, 1080}, 32)}),
              QStringLiteral("[ScreenGeometry(frame: (0, 0, 1920, 1080), visibleFrame: (0, 32, 1920, 1048), "
                             "ratio: 1)]"));
    EXPECT_EQ(describe(screen({0, 0, 1512, 982}, 32, QRectF(660, 0, 192, 32))),
              QStringLiteral("ScreenGeometry(frame: (0, 0, 1512, 982), visibleFrame: (0, 32, 1512, "
                             "950), notch: (660, 0, 192, 32), ratio: 1)"));
}

} // namespace
} // namespace tolvenmark

namespace tolvenmark {
namespace {

// The offscreen platform's one screen, 800 wide at the origin: its top strip comes from the window
// manager's facts when they know it, else from the toolkit.
TEST(ScreenGeometry, TopStripFromTheWindowManagersFacts) {
    // The facts hold a single dock strut, and currentScreens is expected to report it as a top
    // strip of 30 on the offscreen platform's one screen.
    WorkAreaFacts facts;
    facts.dockStruts = {{0, 0, 30, 0, 0, 0, 0, 0, 0, 799, 0, 0}};
    const auto screens = currentScreens(facts);
    ASSERT_EQ(screens.size(), 1U);
    EXPECT_EQ(screens.front().frame.topLeft(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(screens.front().topStrip(), 30);
    EXPECT_FALSE(screens.front().notch);
    // With no facts the toolkit alone decides, and the offscreen screen reports no top strip.
    EXPECT_DOUBLE_EQ(currentScreens(std::nullopt).front().topStrip(), 0);
}

// The 560 × 620 size matches the panel frame in every placement row. The panel starts out refusing
// keys and carries WindowDoesNotAcceptFocus; setAcceptsKey is checked here only through
// acceptsKey.
TEST(NotchPanel, TakesTheKeyboardOnlyWhenTold) {
    NotchPanel panel;
    EXPECT_FALSE(panel.acceptsKey());
    EXPECT_EQ(panel.size(), QSize(560, 620));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    panel.setAcceptsKey(true);
    EXPECT_TRUE(panel.acceptsKey());
    EXPECT_FALSE(NotchPanel::canShow()); // offscreen
}

} // namespace
} // namespace tolvenmark
